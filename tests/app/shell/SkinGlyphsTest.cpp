// The skin's layouts draw no character their fonts lack: a character
// without a glyph shows as an empty box. Every text a layout gives (its
// elements' own and those of its tag defaults and styles) is looked up in
// every font the layout names, as the paint manager makes them on this
// system; a layout that names none draws in its window's fonts, any of the
// fonts the skin names.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIXmlDocument.h"
#include "tests/support/HostTools.h"

namespace {

using Wui::CUIXmlNode;

// The attributes whose values are drawn as text.
const wchar_t* const kTextAttributes[] = {L"text", L"tipvalue"};

struct LayoutText {
    std::wstring where;  // "file: tag attribute"
    std::wstring text;
};

struct LayoutFont {
    std::wstring name;  // "face size"
    // Made by the paint manager and not deleted here, so the manager has to outlive its use.
    HFONT font;
};

// One file's texts and fonts; an empty font list makes the test fall back on the fonts of all
// layouts.
struct Layout {
    std::wstring file;
    std::vector<LayoutText> texts;
    std::vector<LayoutFont> fonts;
};

// Walks the folder and its subfolders for .xml files. A folder that cannot be searched gives an
// empty list, not an error, so the caller has to check how many files came back.
std::vector<std::wstring> LayoutFiles(const std::wstring& folder) {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        const std::wstring name = found.cFileName;
        const std::wstring path = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Following these two entries would make the recursion endless.
            if (name == L"." || name == L"..") continue;
            for (const std::wstring& inner : LayoutFiles(path)) files.push_back(inner);
        } else if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".xml") == 0) {
            files.push_back(path);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

bool IsTextAttribute(const wchar_t* name) {
    for (const wchar_t* text : kTextAttributes) {
        if (_wcsicmp(name, text) == 0) return true;
    }
    return false;
}

// Gives an empty string for a missing attribute, so callers need no separate check. The buffer is
// one larger than the length passed, and starts zeroed.
std::wstring Attribute(const CUIXmlNode& element, const wchar_t* name) {
    wchar_t value[256] = {};
    return element.GetAttributeValueByName(name, value, 255) ? value : L"";
}

// Reads a layout's texts and makes its fonts in `manager`, under ids no
// other layout's fonts have there.
class LayoutReader {
public:
    // Keeps references only: the counter is shared by all readers, and the layout must not move
    // while the reader is in use.
    LayoutReader(Wui::CPaintManagerUI& manager, int& nextFontId, Layout& layout)
        : manager_(manager), nextFontId_(nextFontId), layout_(layout) {}

    // Takes siblings in the loop and children by recursion. A leaf's child is not valid, so its
    // loop ends at once.
    void Read(const CUIXmlNode& element) {
        for (CUIXmlNode child = element; child.IsValid(); child = child.GetSibling()) {
            const std::wstring tag = child.GetName();
            if (tag == L"Font") AddFont(child);
            for (uint32_t i = 0; i < child.GetAttributeCount(); ++i) {
                const wchar_t* name = child.GetAttributeName(i);
                const wchar_t* value = child.GetAttributeValue(i);
                if (IsTextAttribute(name)) {
                    AddText(tag + L" " + name, value);
                } else if ((tag == L"Default" || tag == L"Style") && _wcsicmp(name, L"value") == 0) {
                    // Defaults and styles pack a whole attribute list into one value, so their
                    // texts have to be unpacked first.
                    AddListTexts(tag, value);
                }
            }
            Read(child.GetChild());
        }
    }

private:
    void AddFont(const CUIXmlNode& element) {
        const std::wstring face = Attribute(element, L"name");
        const int size = _wtoi(Attribute(element, L"size").c_str());
        const bool bold = Wui::IsTrueText(Attribute(element, L"bold").c_str());
        // The id is used up even if the font fails, so none is ever given twice in this manager.
        HFONT font = manager_.AddFont(nextFontId_++, face.c_str(), size, bold, false, false);
        // A fatal assertion leaves only this function: the failure is recorded, the null font is
        // not added, and reading goes on with the next element.
        ASSERT_NE(font, nullptr) << face;
        layout_.fonts.push_back(LayoutFont{face + L" " + std::to_wstring(size), font});
    }

    // The texts of an attribute list: a tag default or a style.
    void AddListTexts(const std::wstring& tag, const wchar_t* list) {
        Wui::UIAttributeListReader reader(list);
        Wui::CUIString name, value;
        while (reader.Next(name, value)) {
            if (IsTextAttribute(name.GetData())) AddText(tag + L" value " + name.GetData(), value.GetData());
        }
    }

    void AddText(const std::wstring& where, const wchar_t* text) {
        if (text != nullptr && *text != 0) layout_.texts.push_back(LayoutText{where, text});
    }

    Wui::CPaintManagerUI& manager_;
    int& nextFontId_;
    Layout& layout_;
};

// Converts for the failure messages. With length -1 the size includes the terminator, so a text of
// two UTF-8 bytes reports 3 and gets a string of 2; a failed call reports 0 and gives an empty
// string.
std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &bytes[0], size, nullptr, nullptr);
    return bytes;
}

// The characters of the text the font has no glyph for ("▾ U+25BE").
std::wstring MissingGlyphs(HDC dc, HFONT font, const std::wstring& text) {
    // The font stays selected on return; the next call replaces it.
    SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    // The flag makes GDI report 0xFFFF for a character without a glyph, instead of the font's
    // default glyph.
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    std::wstring missing;
    for (size_t i = 0; i < text.size(); ++i) {
        // Control characters such as line breaks are passed over, as they are not expected to have
        // glyphs.
        if (glyphs[i] != 0xFFFF || text[i] < L' ') continue;
        wchar_t code[16] = {};
        std::swprintf(code, 16, L" U+%04X ", static_cast<unsigned>(text[i]));
        missing += text[i] + std::wstring(code);
    }
    return missing;
}

// Works in two passes, because a layout without fonts is checked against those of every layout,
// which are known only once all files are read.
TEST(SkinGlyphs, EveryLayoutTextHasItsGlyphsInTheLayoutsFonts) {
    // One manager makes the fonts of all layouts and lives to the end of the test, so the handles
    // stay usable in the second pass.
    Wui::CPaintManagerUI manager;
    int nextFontId = 0;
    std::vector<Layout> layouts;
    for (const std::wstring& file : LayoutFiles(QelixTest::SourcePath("skin"))) {
        std::ifstream in(file.c_str(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Wui::CUIXmlDocument document;
        ASSERT_TRUE(document.LoadFromMemory(reinterpret_cast<const BYTE*>(bytes.data()),
                                            static_cast<DWORD>(bytes.size())))
            << Utf8(file);
        layouts.push_back(Layout{file.substr(file.find_last_of(L'\\') + 1), {}, {}});
        // The reader is a temporary that ends with this statement, before another push_back can
        // move the layout it refers to.
        LayoutReader(manager, nextFontId, layouts.back()).Read(document.GetRoot());
    }
    // Guards against passing on nothing: a wrong or unreadable skin folder gives an empty list,
    // and the loops below would then check no text.
    ASSERT_GT(layouts.size(), 10u);
    std::vector<LayoutFont> skinFonts;
    for (const Layout& layout : layouts) skinFonts.insert(skinFonts.end(), layout.fonts.begin(), layout.fonts.end());
    ASSERT_FALSE(skinFonts.empty());

    Wui::UIMemoryDc dc(nullptr);
    size_t checked = 0;
    for (const Layout& layout : layouts) {
        const std::vector<LayoutFont>& fonts = layout.fonts.empty() ? skinFonts : layout.fonts;
        for (const LayoutText& text : layout.texts) {
            for (const LayoutFont& font : fonts) {
                const std::wstring missing = MissingGlyphs(dc.Get(), font.font, text.text);
                EXPECT_TRUE(missing.empty()) << Utf8(layout.file + L": " + text.where + L" \"" + text.text + L"\" in " +
                                                     font.name + L" lacks " + missing);
                ++checked;
            }
        }
    }
    // Counts text and font pairs, so two texts in three fonts add 6; a reader that stopped finding
    // texts would fail here.
    EXPECT_GT(checked, 100u);
}

}  // namespace
