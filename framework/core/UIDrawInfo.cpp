/*
 * Turns image attribute strings into drawing settings and converts image names to and from their
 * DPI variants. Parse takes the whole draw text as the image name, then runs the draw and modify
 * texts through the same pair reader, so a pair in the second overwrites what the first set. The
 * scale step comes last because it needs the final name and corner. Fields that no pair names keep
 * their old values, so a reused object needs Clear first.
 */
#include "framework/core/UIDrawInfo.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIDpi.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

const wchar_t* SkipBlanks(const wchar_t* p) {
    while (*p != 0 && *p <= 32) p = CharNextW(p);
    return p;
}

void ReadRect(const wchar_t* text, RECT& rect) {
    LONG values[4] = {0, 0, 0, 0};
    ReadIntegers(text, values, 4);
    rect = RECT{values[0], values[1], values[2], values[3]};
}

void ApplyPair(UIDrawInfo& info, const std::wstring& key, const std::wstring& value) {
    const wchar_t* v = value.c_str();
    if (key == L"file" || key == L"res") {
        info.imageName.Assign(v);
    } else if (key == L"restype") {
        info.resourceType.Assign(v);
    } else if (key == L"dest") {
        ReadRect(v, info.dest);
    } else if (key == L"source") {
        ReadRect(v, info.source);
    } else if (key == L"corner" || key == L"scale9") {
        ReadRect(v, info.corner);
    } else if (key == L"padding") {
        ReadRect(v, info.padding);
    } else if (key == L"mask") {
        // The digits are read as hexadecimal with or without the leading '#': "#FF00FF" and
        // "FF00FF" both give 0xFF00FF.
        info.mask = static_cast<DWORD>(std::wcstoul(v[0] == L'#' ? v + 1 : v, nullptr, 16));
    } else if (key == L"fade") {
        info.fade = static_cast<DWORD>(std::wcstoul(v, nullptr, 10));
    } else if (key == L"rotate") {
        info.rotate = static_cast<int>(std::wcstoul(v, nullptr, 10));
        // Any rotate value sets this flag, even 0; a gdiplus pair further on can overwrite it,
        // since pairs apply in text order.
        info.gdiplus = true;
    } else if (key == L"gdiplus") {
        info.gdiplus = IsTrueText(v);
    } else if (key == L"hole") {
        info.hole = IsTrueText(v);
    } else if (key == L"xtiled") {
        info.xTiled = IsTrueText(v);
    } else if (key == L"ytiled") {
        info.yTiled = IsTrueText(v);
    } else if (key == L"hsl") {
        info.hsl = IsTrueText(v);
    } else if (key == L"size") {
        LONG values[2] = {0, 0};
        ReadIntegers(v, values, 2);
        info.size = SIZE{values[0], values[1]};
    } else if (key == L"align") {
        info.align.Assign(v);
    }
}

// key='value' pairs separated by single blanks; a malformed pair ends the
// string, keeping what was read before it.
void ParsePairs(UIDrawInfo& info, const wchar_t* text) {
    const wchar_t* p = text;
    // For "file='a.png' fade='128'" the first round stores a.png and the second sets fade to 128.
    // A bare "a.png" is read to its end as a key, finds no '=' and returns, which leaves the name
    // Parse assigned beforehand.
    while (*p != 0) {
        p = SkipBlanks(p);
        std::wstring key;
        while (*p != 0 && *p != L'=' && *p > 32) key += *p++;
        p = SkipBlanks(p);
        if (*p != L'=') return;
        p = SkipBlanks(p + 1);
        if (*p != L'\'') return;
        ++p;
        std::wstring value;
        while (*p != 0 && *p != L'\'') value += *p++;
        // Without a closing quote the pair is dropped.
        if (*p == 0) return;
        ++p;
        // An empty value leaves the field as it was, and reading goes on.
        if (!value.empty()) ApplyPair(info, key, value);
        // A space with more text behind it must follow the quote; further blanks are skipped at
        // the top of the loop.
        if (p[0] != L' ' || p[1] == 0) return;
        ++p;
    }
}

}  // namespace

UIDrawInfo::UIDrawInfo() { Clear(); }

void UIDrawInfo::Clear() {
    drawText.Empty();
    modifyText.Empty();
    imageName.Empty();
    resourceType.Empty();
    align.Empty();
    dest = source = corner = padding = RECT{0, 0, 0, 0};
    mask = 0;
    fade = 255;
    rotate = 0;
    hole = xTiled = yTiled = hsl = gdiplus = false;
    size = SIZE{0, 0};
}

void UIDrawInfo::Parse(const wchar_t* draw, const wchar_t* modify, CPaintManagerUI* manager) {
    drawText.Assign(draw);
    modifyText.Assign(modify);
    imageName.Assign(draw);
    if (draw != nullptr) ParsePairs(*this, draw);
    if (modify != nullptr) ParsePairs(*this, modify);
    if (manager == nullptr) return;

    const int percent = manager->GetDpiScaler()->GetScale();
    // Without a dot the name has no place for the suffix, so name and corner both stay unscaled.
    if (percent == 100 || imageName.Find(L".", 0) < 0) return;
    imageName = MakeDpiImageName(imageName.GetData(), percent);
    // The variant image is drawn at that scale already, so its insets grow too.
    manager->GetDpiScaler()->ScaleRect(&corner);
}

CUIString MakeDpiImageName(const wchar_t* name, int scalePercent) {
    CUIString result(name);
    if (scalePercent == 100) return result;
    // 150 gives whole 1 and rest 50, hence "@1.5x."; 200 gives "@2x.".
    const int whole = scalePercent / 100;
    const int rest = scalePercent - 100 * whole;
    wchar_t number[32];
    std::swprintf(number, 32, rest == 50 ? L"%d.5" : L"%d", whole);
    wchar_t suffix[40];
    std::swprintf(suffix, 40, L"@%lsx.", number);
    result.Replace(L".", suffix);
    return result;
}

bool StripDpiSuffix(const CUIString& name, CUIString& stripped) {
    const int at = name.ReverseFind(L'@');
    const int dot = name.ReverseFind(L'.');
    if (at < 0 || dot < 0) return false;
    stripped = name.Left(at);
    stripped.AppendString(name.Mid(dot, -1));
    return true;
}

}  // namespace Wui
