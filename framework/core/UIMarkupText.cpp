// Markup text: plain text with tags for fonts, colours, links, inline
// images and paragraphs, laid out line by line with optional word wrap and
// ellipsis. When drawing, each line is laid out twice: once to measure its
// height, then again to draw every piece on the line's common bottom. A
// line whose tags cannot change its height is measured while it is drawn.
#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIRendererInternal.h"

namespace Wui {

namespace {

// Fonts the markup creates get ids from here on, one per variant, so a
// variant on the font stack is never replaced while the text is laid out.
constexpr int kFirstMarkupFontId = 30000;
// How far ahead a line's tags are read to prove its height fixed; past this
// it is measured in a pass of its own.
constexpr int kHeightScanLimit = 1024;

bool IsOpener(wchar_t c) { return c == L'<' || c == L'{'; }
bool IsCloser(wchar_t c) { return c == L'>' || c == L'}'; }
bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

const wchar_t* SkipSpaces(const wchar_t* p) {
    while (*p == L' ') ++p;
    return p;
}

// Everything the layout changes while it walks one line; saved at the start
// of a line so the drawing pass can repeat what the measuring pass did.
struct LineState {
    const wchar_t* position = nullptr;
    std::vector<UIFontRecord*> fonts;
    std::vector<DWORD> colors;
    std::vector<int> paragraphs;
    bool raw = false;
    bool selected = false;
    bool inLink = false;
    CUIString linkTarget;
    POINT linkStart{0, 0};
    int linkIndex = 0;
};

class MarkupLayout {
public:
    // Drawing keeps to `clipRect`.
    MarkupLayout(HDC dc, CPaintManagerUI* manager, const RECT& rect, const RECT& clipRect, const wchar_t* text,
                 DWORD defaultColor, RECT* linkRects, CUIString* linkTexts, int linkCapacity, int font, UINT format)
        : dc_(dc), manager_(manager), rect_(rect), clipRect_(clipRect), defaultColor_(defaultColor),
          linkRects_(linkRects), linkTexts_(linkTexts), linkCapacity_(std::max(linkCapacity, 0)), format_(format),
          measuringOnly_((format & DT_CALCRECT) != 0), baseFont_(manager->GetFontInfoById(font)),
          selectedFont_(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT))) {
        state_.position = text;
    }

    ~MarkupLayout() { CUIRenderer::EndClip(clip_); }
    MarkupLayout(const MarkupLayout&) = delete;
    MarkupLayout& operator=(const MarkupLayout&) = delete;

    // Lays out (and, without DT_CALCRECT, draws) the whole text; answers the
    // number of links written.
    int Run() {
        FindHoveredLink();
        penY_ = rect_.top;
        maxX_ = rect_.left;
        lowestImageBottom_ = rect_.top;
        bool more = *state_.position != 0;
        lineHeight_ = ParagraphTop() + ExternalLeading() + FontHeight();
        while (more) {
            if (measuringOnly_) {
                more = LayOutLine(Pass::kMeasure);
            } else if (HasFixedHeight()) {
                more = LayOutLine(Pass::kMeasureAndDraw);
            } else {
                const LineState lineStart = state_;
                LayOutLine(Pass::kMeasure);
                measuredLineHeight_ = lineHeight_;
                state_ = lineStart;
                more = LayOutLine(Pass::kDraw);
            }
            if ((format_ & DT_SINGLELINE) != 0 || !more) break;
            penY_ += lineHeight_;
            if (!measuringOnly_ && penY_ >= rect_.bottom) break;
        }
        return std::min(state_.linkIndex, linkCapacity_);
    }

    // The font the layout left selected in the dc.
    HFONT SelectedFont() const { return selectedFont_; }

    // The rectangle DT_CALCRECT answers.
    RECT MeasuredRect() const {
        RECT result = rect_;
        result.bottom = std::max(penY_ + lineHeight_, lowestImageBottom_);
        result.right = std::min<LONG>(rect_.right, maxX_);
        return result;
    }

private:
    // What a walk over a line does: measure it (and record its links), draw
    // it, both at once, or only follow its tags to see its height.
    enum class Pass { kMeasure, kDraw, kMeasureAndDraw, kHeights };

    UIFontRecord* CurrentFont() const { return state_.fonts.empty() ? baseFont_ : state_.fonts.back(); }
    int FontHeight() const { return CurrentFont()->metrics.tmHeight; }
    int ExternalLeading() const { return CurrentFont()->metrics.tmExternalLeading; }
    int ParagraphTop() const { return state_.paragraphs.empty() ? 0 : state_.paragraphs.back(); }
    bool AtLineStart() const { return penX_ == rect_.left; }
    DWORD CurrentColor() const { return state_.colors.empty() ? defaultColor_ : state_.colors.back(); }

    void GrowLineHeight() {
        lineHeight_ = std::max(lineHeight_, ParagraphTop() + ExternalLeading() + FontHeight());
    }

    // Fonts are selected only when text is measured or drawn, and only when
    // they change: selecting a font costs more than measuring a short run.
    void Select(const UIFontRecord* font) {
        if (font->font.Get() == selectedFont_) return;
        selectedFont_ = font->font.Get();
        SelectObject(dc_, selectedFont_);
    }

    void ApplyState() {
        SetTextColor(dc_, ToColorRef(CurrentColor()));
        SetBkMode(dc_, state_.selected && drawing_ ? OPAQUE : TRANSPARENT);
    }

    // Whether nothing on the line ahead can change its height, found by
    // following its tags without measuring any text. The state is left as
    // it was; a fixed height becomes the measured one.
    bool HasFixedHeight() {
        const LineState lineStart = state_;
        LayOutLine(Pass::kHeights);
        state_ = lineStart;
        if (!heightFixed_) return false;
        measuredLineHeight_ = lineHeight_;
        return true;
    }

    void FindHoveredLink() {
        if (linkRects_ == nullptr || linkTexts_ == nullptr) return;
        const POINT mouse = manager_->GetMousePos();
        for (int i = 0; i < linkCapacity_; ++i) {
            if (PtInRect(&linkRects_[i], mouse)) {
                hoveredLink_ = linkTexts_[i];
                return;
            }
        }
    }

    // One line; answers whether text remains after it.
    bool LayOutLine(Pass pass) {
        measuring_ = pass == Pass::kMeasure || pass == Pass::kMeasureAndDraw;
        drawing_ = pass == Pass::kDraw || pass == Pass::kMeasureAndDraw;
        followingTags_ = pass == Pass::kHeights;
        if (!followingTags_) ApplyState();
        penX_ = rect_.left;
        lineHeight_ = ParagraphTop() + ExternalLeading() + FontHeight();
        const int startHeight = lineHeight_;
        heightFixed_ = true;
        textFollowed_ = 0;
        lineEnded_ = false;
        restHidden_ = false;
        firstLinkOfLine_ = state_.linkIndex;
        if (state_.inLink) {
            state_.linkStart = POINT{penX_, penY_};
            if (measuring_) StoreLinkText();
        }
        const wchar_t*& p = state_.position;
        while (*p != 0 && !lineEnded_) {
            if (*p == L'\n') {
                ++p;
                break;
            }
            if (state_.raw) {
                if (IsRawCloser(p)) {
                    state_.raw = false;
                    p += 4;
                } else {
                    TextRun();
                }
            } else if (IsOpener(*p)) {
                Tag();
            } else {
                TextRun();
            }
            if (penX_ >= rect_.right && !restHidden_) lineEnded_ = true;
            if (followingTags_ && (lineHeight_ != startHeight || textFollowed_ > kHeightScanLimit)) {
                heightFixed_ = false;
                break;
            }
        }
        if (!followingTags_) EndLine();
        return *p != 0;
    }

    void EndLine() {
        if (state_.inLink) {
            // The link goes on at the start of the next line with the same target.
            WriteLinkRect(std::min<LONG>(penX_, rect_.right));
        }
        if (measuring_ && linkRects_ != nullptr) {
            for (int i = firstLinkOfLine_; i < std::min(state_.linkIndex, linkCapacity_); ++i) {
                linkRects_[i].bottom = penY_ + lineHeight_;
            }
        }
    }

    static bool IsRawCloser(const wchar_t* p) {
        return IsOpener(p[0]) && p[1] == L'/' && p[2] == L'r' && IsCloser(p[3]);
    }

    // The run of text at `text`, at most `limit` characters: up to a line
    // feed or a tag opener (in raw mode, up to the raw closer).
    int RunLength(const wchar_t* text, int limit) const {
        int length = 0;
        for (; length < limit && text[length] != 0 && text[length] != L'\n'; ++length) {
            if (state_.raw ? IsRawCloser(text + length) : IsOpener(text[length])) break;
        }
        return length;
    }

    void TextRun() {
        // An opener that starts no tag prints as text: a piece is never empty.
        if (!SkipsText()) {
            DrawPiece(state_.position, INT_MAX, true);
            return;
        }
        const int length = std::max(1, RunLength(state_.position, followingTags_ ? kHeightScanLimit : INT_MAX));
        state_.position += length;
        textFollowed_ += length;
    }

    struct PieceFit {
        int count;    // characters that fit before the right edge
        SIZE extent;  // of the whole piece when it fits
        bool overflows;
    };

    // How much of the piece at `text` (the text run there, at most
    // `maxLength` characters) fits before the right edge. Widths are
    // estimated from the font's widest character and measured only as far
    // as that estimate reaches the edge, widening while everything fits, so
    // a long run costs what one line of it costs.
    PieceFit FitPiece(const wchar_t* text, int maxLength) const {
        const int available = std::max<int>(rect_.right - penX_, 0);
        const int widest = std::max<int>(CurrentFont()->metrics.tmMaxCharWidth, 1);
        for (int window = available / widest + 1;; window *= 2) {
            const int length = std::max(1, RunLength(text, std::min(window, maxLength)));
            PieceFit fit{length, SIZE{0, 0}, false};
            INT fitted = 0;
            GetTextExtentExPointW(dc_, text, length, available, &fitted, nullptr, &fit.extent);
            if (fitted < length) return PieceFit{fitted, fit.extent, true};
            if (length < window || length == maxLength) return fit;
        }
    }

    // After an ellipsis, or while only following tags.
    bool SkipsText() const { return restHidden_ || followingTags_; }

    // Lays out the piece at `text` (see FitPiece) at the pen and answers how
    // many characters were taken; `advance` false leaves the text position
    // alone.
    int DrawPiece(const wchar_t* text, int maxLength, bool advance) {
        Select(CurrentFont());
        const PieceFit piece = FitPiece(text, maxLength);
        int fit = piece.count;
        SIZE extent = piece.extent;
        bool ellipsis = false;
        if (piece.overflows) {
            if (fit == 0 && AtLineStart()) fit = 1;  // a line takes at least one character
            if ((format_ & DT_WORDBREAK) != 0) {
                for (int i = fit - 1; i >= 0; --i) {
                    if (!IsAsciiLetter(text[i])) {
                        fit = i + 1;
                        break;
                    }
                }
            }
            if ((format_ & DT_END_ELLIPSIS) != 0) {
                fit = std::max(0, fit - (fit > 1 ? 2 : 1));
                ellipsis = true;
            }
            // After an ellipsis the rest of the line is hidden, but its tags
            // still take effect; otherwise the text goes on on the next line.
            (ellipsis ? restHidden_ : lineEnded_) = true;
            GetTextExtentPoint32W(dc_, text, fit, &extent);
        }
        if (drawing_ && fit > 0) {
            int x = penX_;
            if ((format_ & DT_SINGLELINE) == 0) {
                if ((format_ & DT_CENTER) != 0) {
                    x += (rect_.right - rect_.left - extent.cx) / 2;
                } else if ((format_ & DT_RIGHT) != 0) {
                    x += rect_.right - rect_.left - extent.cx;
                }
            }
            DrawText(x, TextTop(), text, fit);
            if (ellipsis) DrawText(x + extent.cx, penY_, L"...", 3);
        } else if (drawing_ && ellipsis) {
            DrawText(penX_, penY_, L"...", 3);
        }
        penX_ = ellipsis ? static_cast<int>(rect_.right) : penX_ + extent.cx;
        maxX_ = std::max(maxX_, penX_);
        if (advance) state_.position += fit;
        return fit;
    }

    // Text keeps to the clip rect on its own; the dc is clipped only for
    // images, as changing its clip costs more than drawing a short run.
    void DrawText(int x, int y, const wchar_t* text, int count) {
        ExtTextOutW(dc_, x, y, ETO_CLIPPED, &clipRect_, text, static_cast<UINT>(count), nullptr);
    }

    int TextTop() const { return penY_ + measuredLineHeight_ - ExternalLeading() - FontHeight(); }

    void Tag() {
        const wchar_t* p = state_.position;
        // Escapes: "<{>" "<}>" print a brace, "{<}" "{>}" an angle bracket.
        if ((p[0] == L'<' && (p[1] == L'{' || p[1] == L'}') && p[2] == L'>') ||
            (p[0] == L'{' && (p[1] == L'<' || p[1] == L'>') && p[2] == L'}')) {
            if (SkipsText() || DrawPiece(p + 1, 1, false) == 1) state_.position = p + 3;
            return;
        }
        if (p[1] == L'/' && std::iswalpha(p[2])) {
            if (followingTags_ && p[2] == L'p') {  // a paragraph's end may break the line
                StopFollowing();
                return;
            }
            const wchar_t* closer = FindCloser(p + 2);
            if (CloseTag(p[2])) state_.position = *closer != 0 ? closer + 1 : closer;
            return;
        }
        if (p[1] >= L'a' && p[1] <= L'z' && (p[2] == L' ' || IsCloser(p[2]))) {
            const wchar_t* closer = FindCloser(p + 2);
            const std::wstring argument(SkipSpaces(p + 2), closer);
            if (followingTags_ && MovesPenOrSetsHeight(p[1], !argument.empty())) {
                StopFollowing();
                return;
            }
            if (OpenTag(p[1], argument, p + 2)) state_.position = *closer != 0 ? closer + 1 : closer;
            return;
        }
        TextRun();
    }

    // Tags whose effect on the line depends on where the pen is, or that set
    // its height other than through a font: a line holding one is measured
    // in a pass of its own.
    static bool MovesPenOrSetsHeight(wchar_t tag, bool hasArgument) {
        return tag == L'p' || tag == L'x' || tag == L'y' || (tag == L'i' && hasArgument);
    }

    void StopFollowing() {
        heightFixed_ = false;
        lineEnded_ = true;
    }

    static const wchar_t* FindCloser(const wchar_t* p) {
        while (*p != 0 && !IsCloser(*p)) ++p;
        return p;
    }

    // Answers false when the tag must be read again on the next line.
    bool OpenTag(wchar_t tag, const std::wstring& argument, const wchar_t* rest) {
        switch (tag) {
            case L'a': OpenLink(argument); return true;
            case L'b': PushVariant(true, false, false); return true;
            case L'u': PushVariant(false, true, false); return true;
            case L'i':
                if (argument.empty()) {
                    PushVariant(false, false, true);
                    return true;
                }
                return InlineImage(argument, rest);
            case L'c': {
                const wchar_t* digits = argument.c_str();
                if (*digits == L'#') ++digits;
                state_.colors.push_back(static_cast<DWORD>(std::wcstoul(digits, nullptr, 16)));
                SetTextColor(dc_, ToColorRef(CurrentColor()));
                return true;
            }
            case L'f': PushFont(argument); return true;
            case L'n':
                if ((format_ & DT_SINGLELINE) == 0) lineEnded_ = true;
                return true;
            case L'p':
                if (!AtLineStart()) {
                    lineEnded_ = true;
                    return false;
                }
                state_.paragraphs.push_back(std::wcstol(argument.c_str(), nullptr, 10));
                GrowLineHeight();
                return true;
            case L'r': state_.raw = true; return true;
            case L's': ToggleSelected(); return true;
            case L'x': penX_ += std::wcstol(argument.c_str(), nullptr, 10); return true;
            case L'y': lineHeight_ = std::wcstol(argument.c_str(), nullptr, 10); return true;
            default: return true;  // unknown tags are skipped
        }
    }

    bool CloseTag(wchar_t tag) {
        switch (tag) {
            case L'a':
                CloseLink();
                PopFont();
                return true;
            case L'b':
            case L'i':
            case L'u':
            case L'f':
                PopFont();
                return true;
            case L'c':
                if (!state_.colors.empty()) state_.colors.pop_back();
                SetTextColor(dc_, ToColorRef(CurrentColor()));
                return true;
            case L'p':
                if (!AtLineStart()) {
                    lineEnded_ = true;
                    return false;
                }
                if (!state_.paragraphs.empty()) state_.paragraphs.pop_back();
                lineHeight_ = ParagraphTop() + ExternalLeading() + FontHeight();
                return true;
            case L's': ToggleSelected(); return true;
            default: return true;
        }
    }

    void ToggleSelected() {
        state_.selected = !state_.selected;
        if (drawing_) {
            SetBkColor(dc_, ToColorRef(manager_->GetDefaultSelectedBkColor()));
            SetBkMode(dc_, state_.selected ? OPAQUE : TRANSPARENT);
        }
    }

    void StoreLinkText() {
        if (linkTexts_ != nullptr && state_.linkIndex < linkCapacity_) linkTexts_[state_.linkIndex] = state_.linkTarget;
    }

    void WriteLinkRect(LONG right) {
        if (measuring_ && linkRects_ != nullptr && state_.linkIndex < linkCapacity_) {
            linkRects_[state_.linkIndex] =
                RECT{state_.linkStart.x, state_.linkStart.y, right, penY_ + FontHeight() + ExternalLeading()};
        }
        ++state_.linkIndex;
    }

    void OpenLink(const std::wstring& target) {
        state_.linkTarget.Assign(target.c_str());
        if (measuring_) StoreLinkText();
        DWORD color = defaultColor_ != 0 ? defaultColor_ : manager_->GetDefaultLinkFontColor();
        if (!hoveredLink_.IsEmpty() && hoveredLink_.Equals(target.c_str())) {
            color = manager_->GetDefaultLinkHoverFontColor();
        }
        state_.colors.push_back(color);
        SetTextColor(dc_, ToColorRef(color));
        PushVariant(false, true, false);
        state_.linkStart = POINT{penX_, penY_};
        state_.inLink = true;
    }

    void CloseLink() {
        if (!state_.inLink) return;
        WriteLinkRect(penX_);
        state_.inLink = false;
        if (!state_.colors.empty()) state_.colors.pop_back();
        SetTextColor(dc_, ToColorRef(CurrentColor()));
    }

    // Pushes the current font with a style added. A font that has the style
    // already is pushed again, so every closing tag pops what its opening
    // tag pushed.
    void PushVariant(bool bold, bool underline, bool italic) {
        const UIFontRecord* current = CurrentFont();
        PushFontRecord(FindOrAddFont(current->faceName.GetData(), current->size, current->bold || bold,
                                     current->underline || underline, current->italic || italic));
    }

    UIFontRecord* FindOrAddFont(const wchar_t* face, int size, bool bold, bool underline, bool italic) {
        const UIFontRecord* current = CurrentFont();
        if (current->faceName.Equals(face) && current->size == size && current->bold == bold &&
            current->underline == underline && current->italic == italic) {
            return const_cast<UIFontRecord*>(current);
        }
        HFONT font = manager_->FindFont(face, size, bold, underline, italic);
        if (font == nullptr) {
            int id = kFirstMarkupFontId;
            while (manager_->GetFontInfoById(id) != manager_->GetDefaultFontInfo()) ++id;
            font = manager_->AddFont(id, face, size, bold, underline, italic);
        }
        return font != nullptr ? manager_->GetFontInfoByHandle(font) : const_cast<UIFontRecord*>(current);
    }

    void PushFont(const std::wstring& argument) {
        const wchar_t* text = argument.c_str();
        if (std::iswdigit(*text)) {
            PushFontRecord(manager_->GetFontInfoById(std::wcstol(text, nullptr, 10)));
            return;
        }
        // A face name, an optional size and style words.
        const wchar_t* p = text;
        std::wstring face;
        while (*p != 0 && *p != L' ') face += *p++;
        p = SkipSpaces(p);
        int size = 10;
        if (std::iswdigit(*p)) size = static_cast<int>(std::wcstol(p, const_cast<wchar_t**>(&p), 10));
        std::wstring words(p);
        for (wchar_t& c : words) c = static_cast<wchar_t>(std::towlower(c));
        PushFontRecord(FindOrAddFont(face.c_str(), size, words.find(L"bold") != std::wstring::npos,
                                     words.find(L"underline") != std::wstring::npos,
                                     words.find(L"italic") != std::wstring::npos));
    }

    void PushFontRecord(UIFontRecord* record) {
        state_.fonts.push_back(record);
        GrowLineHeight();
    }

    void PopFont() {
        if (state_.fonts.empty()) return;
        const UIFontRecord* leaving = state_.fonts.back();
        state_.fonts.pop_back();
        if (leaving->italic && !CurrentFont()->italic && !followingTags_) {
            // Leave room for the overhang of the slanted text.
            Select(leaving);
            ABC blank{};
            if (GetCharABCWidthsW(dc_, L' ', L' ', &blank)) penX_ += static_cast<int>(blank.abcC) / 2;
        }
    }

    // <i name [count] [index]> or <i file='...' restype='...'>.
    bool InlineImage(const std::wstring& argument, const wchar_t* rest) {
        if (restHidden_) return true;
        CUIString name, type;
        int frames = 1, frame = 0;
        if (std::wcsstr(rest, L"file='") != nullptr || std::wcsstr(rest, L"res='") != nullptr) {
            ReadImagePairs(argument, name, type);
        } else {
            const wchar_t* p = argument.c_str();
            const wchar_t* nameEnd = p;
            while (*nameEnd != 0 && *nameEnd != L' ') ++nameEnd;
            name.AssignChars(p, static_cast<int>(nameEnd - p));
            wchar_t* next = nullptr;
            frames = std::max(1, static_cast<int>(std::wcstol(nameEnd, &next, 10)));
            frame = static_cast<int>(std::wcstol(next, nullptr, 10));
            if (frame < 0 || frame >= frames) frame = 0;
        }
        UIImageRecord* image = manager_->FindOrLoadImage(name.GetData(), type.IsEmpty() ? nullptr : type.GetData(), 0,
                                                         false, false);
        if (image == nullptr) return true;
        const int frameWidth = image->width / frames;
        const bool fits = penX_ + frameWidth <= rect_.right || AtLineStart() || (format_ & DT_SINGLELINE) != 0;
        if (!fits) {
            lineEnded_ = true;
            return false;
        }
        if (drawing_) {
            RECT dest{penX_, 0, penX_ + frameWidth, penY_ + measuredLineHeight_};
            dest.top = dest.bottom - image->height;
            if (image->height < measuredLineHeight_) OffsetRect(&dest, 0, -(measuredLineHeight_ - image->height) / 2);
            const RECT source{frame * frameWidth, 0, (frame + 1) * frameWidth, image->height};
            if (clip_.dc == nullptr) CUIRenderer::BeginRectClip(dc_, clipRect_, clip_);
            CUIRenderer::DrawBitmap(dc_, image->bitmap.Get(), dest, dest, source, RECT{0, 0, 0, 0}, image->hasAlpha);
        }
        penX_ += frameWidth;
        maxX_ = std::max(maxX_, penX_);
        lowestImageBottom_ = std::max(lowestImageBottom_, penY_ + image->height);
        lineHeight_ = std::max(lineHeight_, image->height);
        return true;
    }

    static void ReadImagePairs(const std::wstring& argument, CUIString& name, CUIString& type) {
        const wchar_t* p = argument.c_str();
        while (*p != 0) {
            const wchar_t* equals = std::wcsstr(p, L"='");
            if (equals == nullptr) return;
            const std::wstring key(p, equals);
            const wchar_t* value = equals + 2;
            const wchar_t* quote = std::wcschr(value, L'\'');
            if (quote == nullptr) return;
            if (key == L"file" || key == L"res") {
                name.AssignChars(value, static_cast<int>(quote - value));
            } else if (key == L"restype") {
                type.AssignChars(value, static_cast<int>(quote - value));
            } else {
                return;
            }
            p = quote + 1;
            if (*p != L' ') return;
            ++p;
        }
    }

    HDC dc_;
    CPaintManagerUI* manager_;
    RECT rect_;
    RECT clipRect_;
    UIClipRecord clip_;
    DWORD defaultColor_;
    RECT* linkRects_;
    CUIString* linkTexts_;
    int linkCapacity_;
    UINT format_;
    bool measuringOnly_;
    UIFontRecord* baseFont_;
    LineState state_;
    CUIString hoveredLink_;
    bool measuring_ = false;
    bool drawing_ = false;
    bool followingTags_ = false;
    bool heightFixed_ = true;
    int textFollowed_ = 0;  // characters passed over while following tags
    HFONT selectedFont_;
    bool lineEnded_ = false;
    bool restHidden_ = false;  // after an ellipsis: tags only, up to the line's end
    int firstLinkOfLine_ = 0;
    int penX_ = 0;
    int penY_ = 0;
    int lineHeight_ = 0;
    int measuredLineHeight_ = 0;
    int maxX_ = 0;
    int lowestImageBottom_ = 0;
};

// Moves the rect so an aligned text fits: measured first, then placed.
void AlignToMeasuredText(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text, DWORD color, int font,
                         UINT format) {
    RECT measured{0, 0, 9999, 100};
    int noLinks = 0;
    CUIRenderer::DrawMarkupText(dc, manager, measured, text, color, nullptr, nullptr, noLinks, font,
                                format | DT_CALCRECT);
    const int width = RectWidth(measured), height = RectHeight(measured);
    if ((format & DT_SINGLELINE) != 0) {
        if ((format & DT_CENTER) != 0) {
            rect.left = rect.left + RectWidth(rect) / 2 - width / 2;
            rect.right = rect.left + width;
        } else if ((format & DT_RIGHT) != 0) {
            rect.left = rect.right - width;
        }
    }
    if ((format & DT_VCENTER) != 0) {
        rect.top = rect.top + RectHeight(rect) / 2 - height / 2;
        rect.bottom = rect.top + height;
    } else if ((format & DT_BOTTOM) != 0) {
        rect.top = rect.bottom - height;
    }
}

}  // namespace

void CUIRenderer::DrawMarkupText(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text,
                                 DWORD defaultColor, RECT* linkRects, CUIString* linkTexts, int& linkCount, int font,
                                 UINT format) {
    if (text == nullptr || manager == nullptr || IsRectEmpty(&rect)) {
        linkCount = 0;  // the arrays hold nothing of this call
        return;
    }
    const bool drawing = (format & DT_CALCRECT) == 0;
    // Drawing keeps to the caller's rect: aligning may move the text's rect
    // past it when the text is wider or taller than the space it was given.
    const RECT clipRect = rect;
    if (drawing && (format & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM)) != 0) {
        AlignToMeasuredText(dc, manager, rect, text, defaultColor, font, format);
    }
    HGDIOBJ oldFont = GetCurrentObject(dc, OBJ_FONT);
    const int oldMode = GetBkMode(dc);
    SetBkColor(dc, ToColorRef(manager->GetDefaultSelectedBkColor()));

    MarkupLayout layout(dc, manager, rect, clipRect, text, defaultColor, linkRects, linkTexts, linkCount, font,
                        format);
    linkCount = layout.Run();
    if (!drawing) rect = layout.MeasuredRect();

    SetBkMode(dc, oldMode);
    if (layout.SelectedFont() != oldFont) SelectObject(dc, oldFont);
}

}  // namespace Wui
