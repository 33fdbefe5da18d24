// The control's state: accessors, setters and the attribute setter.
#include "framework/core/UIControl.h"

#include <cmath>
#include <cwchar>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIResources.h"

namespace Wui {

namespace {

// Holds the state of a single control and turns attribute text into calls on its setters. Lengths
// are stored as given and scaled in the getters; setters that affect the layout ask the parent for
// a new one, and setters of the look repaint the control. Text arrives through
// ApplyAttributeString, which splits a list and passes the pairs to SetAttribute. A style leads
// from there through ApplyStyle back to ApplyAttributeString, and StyleChain, a stack kept per
// thread, stops that loop when a style comes round again.
bool IsName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

// The style names being applied on this thread, innermost last: a style
// that names itself, directly or through others, is not applied again.
class StyleChain {
public:
    // Entered is false for a style already on the stack and for one nested deeper than 32; in both
    // cases nothing is pushed, and the caller has to skip the style.
    explicit StyleChain(const wchar_t* text) : entered_(!Contains(text) && depth_ < kMaxDepth) {
        if (entered_) texts_[depth_++] = text;
    }
    ~StyleChain() {
        // Pops only what this object pushed. An object lives for one ApplyStyle call, so nested
        // ones unwind in reverse order.
        if (entered_) --depth_;
    }
    StyleChain(const StyleChain&) = delete;
    StyleChain& operator=(const StyleChain&) = delete;

    bool Entered() const { return entered_; }

private:
    static constexpr int kMaxDepth = 32;

    static bool Contains(const wchar_t* text) {
        for (int i = 0; i < depth_; ++i) {
            // Compares addresses, not characters, so the lookup of a style has to answer the same
            // pointer while that style is being applied.
            if (texts_[i] == text) return true;
        }
        return false;
    }

    static thread_local const wchar_t* texts_[kMaxDepth];
    static thread_local int depth_;
    bool entered_;
};

thread_local const wchar_t* StyleChain::texts_[StyleChain::kMaxDepth];
thread_local int StyleChain::depth_ = 0;

}  // namespace

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    // Listeners run first, while the manager and custom attributes are still there. Derived parts
    // are already destroyed, though, so a virtual call from a listener reaches this class's
    // version.
    if (destroySource.IsNotEmpty()) destroySource.Fire(this);
    RemoveAllCustomAttributes();
    if (manager_ != nullptr) manager_->ForgetControl(this);
}

CControlUI* CControlUI::CreateInstance() { return new CControlUI(); }

CUIString CControlUI::GetName() const { return name_; }
void CControlUI::SetName(const wchar_t* name) { name_.Assign(name); }
const wchar_t* CControlUI::GetClassName() const { return L"ControlUI"; }

void* CControlUI::GetInterfaceByName(const wchar_t* name) {
    // The result is a CControlUI pointer turned into a void pointer, so callers must cast it back
    // to exactly that type.
    return name != nullptr && IsName(name, L"Control") ? this : nullptr;
}

UINT CControlUI::GetInputFlags() const { return 0; }
CPaintManagerUI* CControlUI::GetManager() const { return manager_; }

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool initialize) {
    manager_ = manager;
    parent_ = parent;
    // Runs once both fields are set. A control without a parent is not initialized here, whatever
    // the flag says.
    if (initialize && parent != nullptr) Initialize();
}

CControlUI* CControlUI::GetParent() const { return parent_; }

// With the resource flag on, text_ holds a key, and it is looked up on each call.
CUIString CControlUI::GetText() const {
    return resourceText_ ? CUIResources::Get().GetText(text_.GetData()) : text_;
}

void CControlUI::SetText(const wchar_t* text) {
    // Compares with the stored text, in which marks are already line breaks, so setting the same
    // marked text twice assigns and repaints twice.
    if (text_.Equals(text)) return;
    text_.Assign(text);
    if (ConvertsLineBreakMarks()) text_.Replace(L"{\\n}", L"\n");
    Invalidate();
}

bool CControlUI::IsResourceText() const { return resourceText_; }

void CControlUI::SetResourceText(bool on) {
    if (resourceText_ == on) return;
    resourceText_ = on;
    Invalidate();
}

bool CControlUI::IsDragEnabled() const { return dragEnabled_; }
void CControlUI::SetDragEnabled(bool on) { dragEnabled_ = on; }
bool CControlUI::IsDropEnabled() const { return dropEnabled_; }
void CControlUI::SetDropEnabled(bool on) { dropEnabled_ = on; }
bool CControlUI::IsRichEvent() const { return richEvent_; }
void CControlUI::SetRichEvent(bool on) { richEvent_ = on; }

CUIRect CControlUI::GetRelativePos() const {
    // Without a parent the answer is a default rectangle, not the control's own position.
    if (parent_ == nullptr) return CUIRect();
    CUIRect relative = position_;
    const CUIRect& parent = parent_->GetPos();
    relative.Offset(-parent.left, -parent.top);
    return relative;
}

CUIRect CControlUI::GetClientPos() const { return position_; }
const CUIRect& CControlUI::GetPos() const { return position_; }
int CControlUI::GetWidth() const { return position_.GetWidth(); }
int CControlUI::GetHeight() const { return position_.GetHeight(); }
int CControlUI::GetX() const { return position_.left; }
int CControlUI::GetY() const { return position_.top; }

// Without a manager there is no DPI to scale by, so the length getters answer the stored values
// until one is set. At 144 DPI a stored 20 then becomes 30.
int CControlUI::Scale(int value) const {
    return manager_ != nullptr ? manager_->GetDpiScaler()->Scale(value) : value;
}

CUIRect CControlUI::GetPadding() const {
    return CUIRect(Scale(padding_.left), Scale(padding_.top), Scale(padding_.right), Scale(padding_.bottom));
}

// Takes unscaled lengths. Passing back what GetPadding answered would scale it twice: 10 reads as
// 15 at 144 DPI, and a stored 15 reads larger still.
void CControlUI::SetPadding(const RECT& padding) {
    padding_ = padding;
    RequestParentLayout();
}

POINT CControlUI::GetFloatPosition() const { return POINT{Scale(fixedPosition_.x), Scale(fixedPosition_.y)}; }

void CControlUI::SetFloatPosition(int x, int y) {
    fixedPosition_ = POINT{x, y};
    RequestParentLayout();
}

SIZE CControlUI::GetFixedSize() const { return SIZE{Scale(fixedSize_.cx), Scale(fixedSize_.cy)}; }
int CControlUI::GetFixedWidth() const { return Scale(fixedSize_.cx); }
int CControlUI::GetFixedHeight() const { return Scale(fixedSize_.cy); }

// A negative width leaves the old one in place, and zero is stored. The parent is asked for a
// layout even when the width is unchanged, unlike for the limits below.
void CControlUI::SetFixedWidth(int width) {
    if (width < 0) return;
    fixedSize_.cx = width;
    RequestParentLayout();
}

void CControlUI::SetFixedHeight(int height) {
    if (height < 0) return;
    fixedSize_.cy = height;
    RequestParentLayout();
}

namespace {

// The rule of the minimum and maximum sizes: a negative or unchanged value
// changes nothing.
bool StoreLength(LONG& field, int value) {
    if (value < 0 || field == value) return false;
    field = value;
    return true;
}

}  // namespace

int CControlUI::GetMinWidth() const { return Scale(minSize_.cx); }
int CControlUI::GetMaxWidth() const { return Scale(maxSize_.cx); }
int CControlUI::GetMinHeight() const { return Scale(minSize_.cy); }
int CControlUI::GetMaxHeight() const { return Scale(maxSize_.cy); }

void CControlUI::SetMinWidth(int width) {
    if (StoreLength(minSize_.cx, width)) RequestParentLayout();
}

void CControlUI::SetMaxWidth(int width) {
    if (StoreLength(maxSize_.cx, width)) RequestParentLayout();
}

void CControlUI::SetMinHeight(int height) {
    if (StoreLength(minSize_.cy, height)) RequestParentLayout();
}

void CControlUI::SetMaxHeight(int height) {
    if (StoreLength(maxSize_.cy, height)) RequestParentLayout();
}

UIFloatPercent CControlUI::GetFloatPercent() const { return floatPercent_; }

void CControlUI::SetFloatPercent(const UIFloatPercent& percent) {
    floatPercent_ = percent;
    RequestParentLayout();
}

void CControlUI::SetFloatAlign(UINT bits) {
    floatAlign_ = bits;
    RequestParentLayout();
}

UINT CControlUI::GetFloatAlign() const { return floatAlign_; }

CUIString CControlUI::GetToolTip() const {
    return resourceText_ ? CUIResources::Get().GetText(toolTip_.GetData()) : toolTip_;
}

void CControlUI::SetToolTip(const wchar_t* text) {
    toolTip_.Assign(text);
    toolTip_.Replace(L"<n>", L"\r\n");
    if (manager_ != nullptr) manager_->OnToolTipChanged(this);
}

void CControlUI::SetToolTipWidth(int width) { toolTipWidth_ = width; }
int CControlUI::GetToolTipWidth() const { return Scale(toolTipWidth_); }
WORD CControlUI::GetCursor() const { return cursor_; }

void CControlUI::SetCursor(WORD cursor) {
    cursor_ = cursor;
    Invalidate();
}

wchar_t CControlUI::GetShortcut() const { return shortcut_; }
void CControlUI::SetShortcut(wchar_t shortcut) { shortcut_ = shortcut; }
bool CControlUI::IsMenuEnabled() const { return menuEnabled_; }
void CControlUI::SetMenuEnabled(bool on) { menuEnabled_ = on; }
const CUIString& CControlUI::GetUserData() const { return userData_; }
void CControlUI::SetUserData(const wchar_t* text) { userData_.Assign(text); }
uint64_t CControlUI::GetTag() const { return tag_; }
void CControlUI::SetTag(uint64_t tag) { tag_ = tag; }

// The two flags are kept apart so that a control hidden by itself stays hidden when its parents
// are shown again.
bool CControlUI::IsVisible() const { return visible_ && parentVisible_; }
bool CControlUI::IsEnabled() const { return enabled_; }

void CControlUI::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Invalidate();
}

bool CControlUI::IsMouseEnabled() const { return mouseEnabled_; }
void CControlUI::SetMouseEnabled(bool enabled) { mouseEnabled_ = enabled; }
bool CControlUI::IsKeyboardEnabled() const { return keyboardEnabled_; }
void CControlUI::SetKeyboardEnabled(bool enabled) { keyboardEnabled_ = enabled; }
bool CControlUI::IsFocused() const { return focused_; }
bool CControlUI::IsFloat() const { return float_; }

void CControlUI::SetFloat(bool on) {
    if (float_ == on) return;
    float_ = on;
    RequestParentLayout();
}

SIZE CControlUI::GetDesiredSize(SIZE) { return GetFixedSize(); }

void CControlUI::AddCustomAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr || name[0] == 0 || value == nullptr || value[0] == 0) return;
    // The first value stays: adding a name with 1 and later with 2 keeps 1, until
    // RemoveAllCustomAttributes runs.
    if (customAttributes_.Find(name, false) != nullptr) return;
    auto* copy = new CUIString(value);
    // The map holds an untyped pointer to this copy, which the control owns. When the insert
    // fails, nothing else would free it.
    if (!customAttributes_.Insert(name, copy)) delete copy;
}

// The pointer leads into the stored string, so it ends with RemoveAllCustomAttributes or the
// control. Null means the name is absent.
const wchar_t* CControlUI::GetCustomAttribute(const wchar_t* name) {
    const auto* value = static_cast<CUIString*>(customAttributes_.Find(name));
    return value != nullptr ? value->GetData() : nullptr;
}

void CControlUI::RemoveAllCustomAttributes() {
    for (int i = 0; i < customAttributes_.GetSize(); ++i) {
        // The map knows the strings only as void pointers and cannot run their destructors; they
        // are deleted while the keys can still be read, before the resize.
        delete static_cast<CUIString*>(customAttributes_.Find(customAttributes_.GetKeyAt(i), false));
    }
    customAttributes_.Resize(CUIStringMap::kDefaultBuckets);
}

void CControlUI::SetColor(DWORD& field, DWORD color) {
    if (field == color) return;
    field = color;
    Invalidate();
}

void CControlUI::SetBackgroundColor(DWORD color) { SetColor(backColor_, color); }
void CControlUI::SetBorderColor(DWORD color) { SetColor(borderColor_, color); }
int CControlUI::GetBorderSize() const { return Scale(borderSize_); }

void CControlUI::SetBorderSize(int size) {
    if (borderSize_ == size) return;
    borderSize_ = size;
    Invalidate();
}

SIZE CControlUI::GetBorderRound() const { return SIZE{Scale(borderRound_.cx), Scale(borderRound_.cy)}; }

namespace {

bool AssignIfChanged(CUIString& field, const wchar_t* text) {
    if (field.Equals(text)) return false;
    field.Assign(text);
    return true;
}

}  // namespace

void CControlUI::SetBackgroundImage(const wchar_t* image) {
    if (AssignIfChanged(backImage_, image)) Invalidate();
}

void CControlUI::SetForegroundImage(const wchar_t* image) {
    if (AssignIfChanged(foreImage_, image)) Invalidate();
}

void CControlUI::SetGradient(const wchar_t* direction) {
    if (AssignIfChanged(gradient_, direction)) Invalidate();
}

// Climbs the parents recursively until one has a name, so a name set on a container holds for the
// controls below that set none. If no parent has one, the answer is empty.
CUIString CControlUI::GetVirtualWindowName() const {
    if (!virtualWindow_.IsEmpty()) return virtualWindow_;
    return parent_ != nullptr ? parent_->GetVirtualWindowName() : CUIString();
}

DWORD CControlUI::AdjustColorByHsl(DWORD color) const {
    if (!colorHsl_) return color;
    short hue = 180, saturation = 100, lightness = 100;
    CPaintManagerUI::GetHsl(&hue, &saturation, &lightness);
    return CUIRenderer::AdjustColorHsl(color, hue, saturation, lightness);
}

void CControlUI::SetBorderSides(const RECT& sides) {
    borderSides_ = sides;
    Invalidate();
}

void CControlUI::ApplyStyle(const wchar_t* styleName) {
    const wchar_t* style = manager_ != nullptr ? manager_->GetStyle(styleName) : nullptr;
    StyleChain chain(style);
    // Without this check a style that names itself would recurse without end: its second turn
    // finds the same pointer on the stack and is dropped. An unknown style is null, on which
    // ApplyAttributeString returns at once.
    if (chain.Entered()) ApplyAttributeString(style);
}

void CControlUI::ApplyAttributeString(const wchar_t* list) {
    if (list == nullptr) return;
    // The whole string is tried as a style name first, and read as a list of attributes only when
    // no style bears it.
    if (manager_ != nullptr && manager_->GetStyle(list) != nullptr) {
        ApplyStyle(list);
        return;
    }
    // The pairs are applied in the order they stand, which matters for attributes that reset
    // others, such as bordersize. SetAttribute is virtual, so an override in a derived class gets
    // them first.
    UIAttributeListReader reader(list);
    CUIString name;
    CUIString value;
    while (reader.Next(name, value)) SetAttribute(name.GetData(), value.GetData());
}

// Names are compared without regard to case, and the first match ends the search. A null value
// becomes an empty string, so the branches can read it without a check of their own.
void CControlUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    // A style the manager does not know fails this test, matches no later name and ends up as a
    // custom attribute.
    if (IsName(name, L"style") && manager_ != nullptr && manager_->GetStyle(value) != nullptr) {
        ApplyStyle(value);
    } else if (IsName(name, L"innerstyle")) {
        ApplyAttributeString(value);
    } else if (IsName(name, L"pos")) {
        LONG pos[4] = {0, 0, 0, 0};
        ReadIntegers(value, pos, 4);
        // The numbers are left, top, right and bottom: 10,20,110,60 gives position 10,20 and size
        // 100 by 40. A negative left or top is replaced by right or bottom as the position, yet
        // still counts in the size: left -50 and right 30 give x 30 and width 80.
        SetFloatPosition(pos[0] >= 0 ? pos[0] : pos[2], pos[1] >= 0 ? pos[1] : pos[3]);
        SetFixedWidth(std::abs(pos[2] - pos[0]));
        SetFixedHeight(std::abs(pos[3] - pos[1]));
    } else if (IsName(name, L"float")) {
        // A comma marks the form with four numbers, which also switches floating on; without one
        // the value is a plain yes or no and the stored percentages stay.
        if (std::wcschr(value, L',') != nullptr) {
            double percent[4] = {0, 0, 0, 0};
            ReadDecimals(value, percent, 4);
            SetFloatPercent(UIFloatPercent{percent[0], percent[1], percent[2], percent[3]});
            SetFloat(true);
        } else {
            SetFloat(IsTrueText(value));
        }
    } else if (IsName(name, L"floatalign")) {
        SetFloatAlign(ApplyFloatAlignWords(value, floatAlign_));
    } else if (IsName(name, L"padding")) {
        LONG padding[4] = {0, 0, 0, 0};
        ReadIntegers(value, padding, 4);
        SetPadding(RECT{padding[0], padding[1], padding[2], padding[3]});
    } else if (IsName(name, L"gradient")) {
        SetGradient(value);
    } else if (IsName(name, L"bkcolor") || IsName(name, L"bkcolor1")) {
        SetColor(backColor_, ParseColorText(value));
    } else if (IsName(name, L"bkcolor2")) {
        SetColor(backColor2_, ParseColorText(value));
    } else if (IsName(name, L"bkcolor3")) {
        SetColor(backColor3_, ParseColorText(value));
    } else if (IsName(name, L"forecolor")) {
        SetColor(foreColor_, ParseColorText(value));
    } else if (IsName(name, L"bordercolor")) {
        SetColor(borderColor_, ParseColorText(value));
    } else if (IsName(name, L"focusbordercolor")) {
        SetColor(focusBorderColor_, ParseColorText(value));
    } else if (IsName(name, L"colorhsl")) {
        if (colorHsl_ != IsTrueText(value)) {
            colorHsl_ = !colorHsl_;
            Invalidate();
        }
    } else if (IsName(name, L"bordersize")) {
        // Four numbers set the sides and leave borderSize_ alone. One number sets the common size
        // and clears the sides, so a side given earlier in the list, say by leftbordersize, is
        // lost; it has to follow bordersize.
        if (std::wcschr(value, L',') != nullptr) {
            LONG sides[4] = {0, 0, 0, 0};
            ReadIntegers(value, sides, 4);
            SetBorderSides(RECT{sides[0], sides[1], sides[2], sides[3]});
        } else {
            SetBorderSize(static_cast<int>(std::wcstol(value, nullptr, 10)));
            SetBorderSides(RECT{0, 0, 0, 0});
        }
    } else if (IsName(name, L"leftbordersize")) {
        SetBorderSides(RECT{std::wcstol(value, nullptr, 10), borderSides_.top, borderSides_.right, borderSides_.bottom});
    } else if (IsName(name, L"topbordersize")) {
        SetBorderSides(RECT{borderSides_.left, std::wcstol(value, nullptr, 10), borderSides_.right, borderSides_.bottom});
    } else if (IsName(name, L"rightbordersize")) {
        SetBorderSides(RECT{borderSides_.left, borderSides_.top, std::wcstol(value, nullptr, 10), borderSides_.bottom});
    } else if (IsName(name, L"bottombordersize")) {
        SetBorderSides(RECT{borderSides_.left, borderSides_.top, borderSides_.right, std::wcstol(value, nullptr, 10)});
    } else if (IsName(name, L"borderstyle")) {
        borderStyle_ = static_cast<int>(std::wcstol(value, nullptr, 10));
        Invalidate();
    } else if (IsName(name, L"borderround")) {
        LONG round[2] = {0, 0};
        ReadIntegers(value, round, 2);
        borderRound_ = SIZE{round[0], round[1]};
        Invalidate();
    } else if (IsName(name, L"bkimage")) {
        SetBackgroundImage(value);
    } else if (IsName(name, L"foreimage")) {
        SetForegroundImage(value);
    } else if (IsName(name, L"width")) {
        // wcstol reads as far as the digits go: 120px gives 120, and text without a number gives
        // 0, which is stored. The setter ignores a negative result.
        SetFixedWidth(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else if (IsName(name, L"height")) {
        SetFixedHeight(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else if (IsName(name, L"minwidth")) {
        SetMinWidth(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else if (IsName(name, L"minheight")) {
        SetMinHeight(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else if (IsName(name, L"maxwidth")) {
        SetMaxWidth(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else if (IsName(name, L"maxheight")) {
        SetMaxHeight(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else if (IsName(name, L"name")) {
        SetName(value);
    } else if (IsName(name, L"drag")) {
        SetDragEnabled(IsTrueText(value));
    } else if (IsName(name, L"drop")) {
        SetDropEnabled(IsTrueText(value));
    } else if (IsName(name, L"resourcetext")) {
        // May stand before or after text in a list, because the key is resolved when it is read.
        SetResourceText(IsTrueText(value));
    } else if (IsName(name, L"richevent")) {
        SetRichEvent(IsTrueText(value));
    } else if (IsName(name, L"text")) {
        SetText(value);
    } else if (IsName(name, L"tooltip")) {
        SetToolTip(value);
    } else if (IsName(name, L"userdata")) {
        SetUserData(value);
    } else if (IsName(name, L"enabled")) {
        SetEnabled(IsTrueText(value));
    } else if (IsName(name, L"mouse")) {
        SetMouseEnabled(IsTrueText(value));
    } else if (IsName(name, L"keyboard")) {
        SetKeyboardEnabled(IsTrueText(value));
    } else if (IsName(name, L"visible")) {
        SetVisible(IsTrueText(value));
    } else if (IsName(name, L"shortcut")) {
        SetShortcut(value[0]);
    } else if (IsName(name, L"menu")) {
        SetMenuEnabled(IsTrueText(value));
    } else if (IsName(name, L"cursor")) {
        if (const WORD cursor = CursorIdFromName(value)) SetCursor(cursor);
    } else if (IsName(name, L"virtualwnd")) {
        virtualWindow_.Assign(value);
        if (manager_ != nullptr) manager_->SetUseVirtualWindow(true);
    } else {
        // Names no branch knows are kept for GetCustomAttribute, so a misspelled one raises no
        // error.
        AddCustomAttribute(name, value);
    }
}

}  // namespace Wui
