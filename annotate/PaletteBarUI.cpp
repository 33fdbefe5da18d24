/*
 * Runs the settings bar of the annotation tools: it shows the panels that suit the current tool
 * type and turns control notifications into calls on the delegate. OnInitialize builds the layout,
 * looks up the controls and fills the lists; the windowinit notification then makes the first
 * selections. From there Notify routes clicks, selections, slider moves and typed text to handlers
 * that store the value and report it. Looked-up controls may be null, so they are tested before
 * use. The suppress_ flag marks changes the bar makes itself, so that they are not taken for the
 * user's.
 */
#include "annotate/PaletteBarUI.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "annotate/BarLayout.h"
#include "annotate/BaseTool.h"
#include "annotate/LineStyleComboUI.h"
#include "app/shell/AppSettings.h"
#include "app/shell/ControlLookup.h"
#include "app/shell/ScopedFlag.h"
#include "app/shell/ToolColors.h"
#include "editor/color/CustomColorUI.h"
#include "framework/controls/UICombo.h"
#include "framework/controls/UIEdit.h"
#include "framework/controls/UIListElements.h"
#include "framework/controls/UIOption.h"
#include "framework/controls/UISlider.h"
#include "framework/core/UIPaintManager.h"

namespace {

// The index after the seven presets, 0 to 6; the delegate receives it when the custom colour is
// chosen.
constexpr int kCustomColorIndex = 7;
// The delegate is given the index into this list, not the size, so reordering it changes what an
// index means. The count below has to follow its length.
constexpr int kFontSizes[] = {12, 16, 24, 36, 48, 60, 72, 96};
constexpr int kFontSizeCount = 8;

// LookUpControls pairs these with panels_ by position, so the order must match the panel indexes.
// The spelling is the search key and has to stay equal to the layout's.
const wchar_t* const kPanelNames[] = {L"text_style_panal", L"font_size_laylout", L"mosaic_pen_type_panal",
                                      L"pen_size_panal", L"color_panal", L"mosaic_level_panal",
                                      L"pen_tune_panal", L"pen_tune_gap", L"pen_tune_style_gap"};
const wchar_t* const kSizeNames[] = {L"small_option", L"middle_option", L"large_option"};
const wchar_t* const kSizeTips[] = {L"小号笔触", L"中号笔触", L"大号笔触"};
// By colour index, which is not the order of the layout.
const wchar_t* const kColorNames[] = {L"red_option", L"yellow_option", L"blue_option", L"green_option",
                                      L"black_option", L"white_option", L"gray_option"};
// Same order as kColorNames, since one index serves both.
const wchar_t* const kColorTips[] = {L"红色", L"黄色", L"蓝色", L"绿色", L"黑色", L"白色", L"灰色"};
const wchar_t* const kTextStyleNames[] = {L"text_style_normal_option", L"text_style_bg_option",
                                          L"text_style_outline_option"};
const wchar_t* const kTextStyleTips[] = {L"文字：普通", L"文字：背景色块", L"文字：描边"};
const wchar_t kExpandedTip[] = L"收起笔触设置";
const wchar_t kCollapsedTip[] = L"展开笔触设置";

Wui::COptionUI* FindOption(Wui::CControlUI& bar, const wchar_t* name) {
    return FindNamedControlAs<Wui::COptionUI>(bar, name, L"Option");
}

void SetTip(Wui::CControlUI* control, const wchar_t* tip) {
    if (control != nullptr) control->SetToolTip(tip);
}

bool IsSelected(const Wui::COptionUI* option) { return option != nullptr && option->IsSelected(); }

void Select(Wui::COptionUI* option, bool notify) {
    if (option != nullptr) option->Selected(true, notify);
}

template <size_t Count>
int IndexIn(Wui::COptionUI* const (&options)[Count], const Wui::CControlUI* control) {
    for (size_t i = 0; i < Count; ++i) {
        // An option that was not found is null in the array; without the null test a null sender
        // would match it.
        if (control != nullptr && options[i] == control) return static_cast<int>(i);
    }
    return -1;
}

// The leading decimal number of a text; 0 when it has none.
int LeadingNumber(const Wui::CUIString& text) { return static_cast<int>(std::wcstol(text.GetData(), nullptr, 10)); }

// Whatever the bar shows but its width field and sliders takes no keyboard,
// so a click on it leaves the focus where it was: a text being typed keeps
// it while its colour, size or style is chosen.
Wui::CControlUI* TakeNoKeyboard(Wui::CControlUI* control, void*) {
    if (control->GetInterfaceByName(L"Edit") == nullptr && control->GetInterfaceByName(L"Slider") == nullptr) {
        control->SetKeyboardEnabled(false);
    }
    // Null means no match, so FindControl goes on through the whole bar.
    return nullptr;
}

// These are the types SetToolType has a width range for. The two lists must change together, or
// the row could open with the range of another tool.
bool HasPenTuning(int toolType) {
    return toolType == kToolRectangle || toolType == kToolEllipse || toolType == kToolPen ||
           toolType == kToolArrow || toolType == kToolHighlighter;
}

}  // namespace

CPaletteBarUI::~CPaletteBarUI() {
    // The bridge was given a pointer to this bar, so it goes first, while the bar's members still
    // exist.
    bridge_.reset();
    if (GetManager() != nullptr) GetManager()->RemoveNotifier(this);
}

const wchar_t* CPaletteBarUI::GetClassName() const { return L"PaletteBar"; }

void* CPaletteBarUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"PaletteBar") == 0) return this;
    return CContainerUI::GetInterfaceByName(name);
}

UINT CPaletteBarUI::GetInputFlags() const { return 0; }

void CPaletteBarUI::SetVisible(bool visible) {
    // The picker is a window of its own and would otherwise stay open beside a hidden bar.
    if (!visible && bridge_) bridge_->ClosePicker();
    CContainerUI::SetVisible(visible);
}

void CPaletteBarUI::HandleEvent(Wui::UIEventRecord& event) {
    if (event.type == Wui::UIEventType::SetCursor && IsEnabled()) ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
}

// Makes the two custom tags the palette layout uses; null for any other tag means this bar has no
// control for it.
Wui::CControlUI* CPaletteBarUI::CreateControl(const wchar_t* tag) {
    if (tag == nullptr) return nullptr;
    if (std::wcscmp(tag, L"CustomColor") == 0) return new CCustomColorUI();
    if (std::wcscmp(tag, L"LineStyleCombo") == 0) return new CLineStyleComboUI();
    return nullptr;
}

void CPaletteBarUI::Show(Wui::CControlUI* control, bool visible) {
    if (control != nullptr) control->SetVisible(visible);
}

void CPaletteBarUI::OnInitialize() {
    // The lookups below find nothing until the layout is built, and everything after them works on
    // the pointers they store.
    BuildBarLayout(*this, L"palette_bar.xml", this, this);
    LookUpControls();
    // Before the lists get their items, which keep the keyboard of the drop list.
    FindControl(TakeNoKeyboard, nullptr, 0);
    Show(panels_[kPenTunePanel], false);
    Show(panels_[kPenTuneGap], false);
    if (penWidthSlider_ != nullptr) {
        // Makes the slider report while it is dragged, which Notify handles as movevaluechanged.
        penWidthSlider_->SetSendMove(true);
        penWidthSlider_->SetMinValue(minWidth_);
        penWidthSlider_->SetMaxValue(maxWidth_);
    }
    // Comes after the slider has its range, and fills both the slider and the width field. The
    // delegate is not told.
    SetPenWidth(3);
    Show(panels_[kFontSizePanel], false);

    customColor_ = LoadCustomColor();
    if (customColorOption_ != nullptr) customColorOption_->SetColor(customColor_);
    bridge_ = std::make_unique<CColorPickerBridge>(this);

    FillCombos();
    for (int i = 0; i < 3; ++i) {
        SetTip(sizeOptions_[i], kSizeTips[i]);
        SetTip(textStyleOptions_[i], kTextStyleTips[i]);
    }
    for (int i = 0; i < 7; ++i) SetTip(colorOptions_[i], kColorTips[i]);
    SetTip(fontSizeCombo_, L"字号");
    SetTip(mosaicAlgoOption_, L"马赛克");
    SetTip(glassAlgoOption_, L"毛玻璃");
    SetTip(pencilTypeOption_, L"涂抹");
    SetTip(rectTypeOption_, L"框选");
    SetTip(penTuneToggle_, penTuneExpanded_ ? kExpandedTip : kCollapsedTip);
    SetTip(customColorOption_, L"自定义颜色（点开取色卡）");
    SetTip(penWidthEdit_, L"笔触粗细（像素）");
    SetTip(lineStyleCombo_, L"线条样式");
    GiveButtonsHandCursor(*this);
}

void CPaletteBarUI::LookUpControls() {
    for (int i = 0; i < kPanelCount; ++i) panels_[i] = FindNamedControl(*this, kPanelNames[i]);
    for (int i = 0; i < 3; ++i) {
        sizeOptions_[i] = FindOption(*this, kSizeNames[i]);
        textStyleOptions_[i] = FindOption(*this, kTextStyleNames[i]);
    }
    for (int i = 0; i < 7; ++i) colorOptions_[i] = FindOption(*this, kColorNames[i]);
    mosaicAlgoOption_ = FindOption(*this, L"mosaic_algo_option");
    glassAlgoOption_ = FindOption(*this, L"glass_algo_option");
    pencilTypeOption_ = FindOption(*this, L"pencil_type_option");
    rectTypeOption_ = FindOption(*this, L"rect_type_option");
    penTuneToggle_ = FindOption(*this, L"pen_tune_toggle_option");
    customColorOption_ = FindNamedControlAs<CCustomColorUI>(*this, L"custom_color_option", L"CustomColor");
    fontSizeCombo_ = FindNamedControlAs<Wui::CComboUI>(*this, L"font_size_combo", L"Combo");
    lineStyleCombo_ = FindNamedControlAs<Wui::CComboUI>(*this, L"line_style_combo", L"Combo");
    mosaicLevelSlider_ = FindNamedControlAs<Wui::CSliderUI>(*this, L"mosaic_level_slider", L"Slider");
    penWidthSlider_ = FindNamedControlAs<Wui::CSliderUI>(*this, L"pen_width_slider", L"Slider");
    penWidthEdit_ = FindNamedControlAs<Wui::CEditUI>(*this, L"pen_width_edit", L"Edit");
}

void CPaletteBarUI::FillCombos() {
    if (fontSizeCombo_ != nullptr) {
        for (int size : kFontSizes) {
            auto* item = new Wui::CListLabelElementUI();
            item->SetText((std::to_wstring(size) + L"pt").c_str());
            fontSizeCombo_->Add(item);
        }
        fontSizeCombo_->SetDropBoxAttributes(kBarDropBoxAttributes);
    }
    if (lineStyleCombo_ != nullptr) {
        // Rows are added in style order, so a row's index is its style number; SetLineStyle and
        // Notify both rely on that.
        for (int style = 0; style < 3; ++style) lineStyleCombo_->Add(new CLineStyleElementUI(style));
        lineStyleCombo_->SetDropBoxAttributes(kBarDropBoxAttributes);
        // Only now are there rows to select.
        SetLineStyle(lineStyle_);
    }
}

void CPaletteBarUI::SizeDropDowns() {
    if (fontSizeCombo_ != nullptr) SizeBarDropDown(*fontSizeCombo_, fontSizeCombo_->GetCount());
    if (lineStyleCombo_ != nullptr) SizeBarDropDown(*lineStyleCombo_, 3);
}

// Pen width -------------------------------------------------------------

void CPaletteBarUI::ShowPenWidth() {
    if (penWidthSlider_ != nullptr && penWidthSlider_->GetValue() != penWidth_) {
        penWidthSlider_->SetValueUnlessDragging(penWidth_);
    }
    if (penWidthEdit_ != nullptr) {
        // Setting the text raises textchanged, which Notify would otherwise treat as typing.
        ScopedFlag suppressing(suppress_);
        penWidthEdit_->SetText(std::to_wstring(penWidth_).c_str());
    }
}

// The way in for code: the width is clamped and shown, but the delegate is not called. Widths the
// user chooses go through ApplyPenWidth.
void CPaletteBarUI::SetPenWidth(int width) {
    penWidth_ = std::clamp(width, minWidth_, maxWidth_);
    ShowPenWidth();
}

// Takes a width from the slider or the field, brings the other control into line and tells the
// delegate. With rewriteEdit false the field is left alone, so the text is not replaced while the
// user is typing in it.
void CPaletteBarUI::ApplyPenWidth(int width, bool rewriteEdit) {
    width = std::clamp(width, minWidth_, maxWidth_);
    // Compared after clamping. A notification that merely echoes the width just set therefore ends
    // here without a second call to the delegate.
    const bool changed = width != penWidth_;
    penWidth_ = width;
    if (penWidthSlider_ != nullptr && penWidthSlider_->GetValue() != width) penWidthSlider_->SetValueUnlessDragging(width);
    if (rewriteEdit && penWidthEdit_ != nullptr) {
        ScopedFlag suppressing(suppress_);
        penWidthEdit_->SetText(std::to_wstring(width).c_str());
    }
    if (changed && delegate_ != nullptr && !suppress_) delegate_->OnPenWidthChanged(width);
}

// Forces a usable range, with a minimum of at least 1 and a maximum above it: 0 and 0 become 1 and
// 2, and 5 and 5 become 5 and 6.
void CPaletteBarUI::ApplyWidthRange(int minimum, int maximum) {
    if (minimum <= 0) minimum = 1;
    if (maximum <= minimum) maximum = minimum + 1;
    minWidth_ = minimum;
    maxWidth_ = maximum;
    if (penWidthSlider_ != nullptr) {
        penWidthSlider_->SetMinValue(minimum);
        penWidthSlider_->SetMaxValue(maximum);
    }
    // Clamps the current width to the new range: 50 from the highlighter's 4 to 60 becomes 40 for
    // a rectangle. The delegate hears nothing of it.
    SetPenWidth(penWidth_);
}

void CPaletteBarUI::SetLineStyle(int style) {
    // A style outside 0 to 2 falls back to solid.
    lineStyle_ = style >= 0 && style <= 2 ? style : 0;
    if (lineStyleCombo_ == nullptr) return;
    // Keeps the itemselect of this selection from reaching the delegate as the user's choice.
    ScopedFlag suppressing(suppress_);
    lineStyleCombo_->SelectItem(lineStyle_, false);
}

void CPaletteBarUI::SetLineStyleVisible(bool visible) {
    lineStyleShown_ = visible;
    Show(lineStyleCombo_, visible);
    Show(panels_[kPenTuneStyleGap], visible);
    // The slider gives up width while the drop-down is shown and takes it back when it is hidden.
    if (penWidthSlider_ != nullptr) penWidthSlider_->SetFixedWidth(visible ? 124 : 256);
}

// The fine pen-width row ---------------------------------------------------

void CPaletteBarUI::UpdatePenTuneRowVisibility() {
    // The row needs all three: tuning allowed, a type with a width range, and the toggle open.
    // Each setter that changes one of them ends up here.
    const bool shown = penTuningEnabled_ && HasPenTuning(toolType_) && penTuneExpanded_;
    Show(panels_[kPenTunePanel], shown);
    Show(panels_[kPenTuneGap], shown);
}

// Serves both the user's toggle and calls from code. The toggle is brought into line without a
// notification, so it cannot call back in here, and the delegate hears only of a real change, not
// of a repeated value.
void CPaletteBarUI::SetPenTuneExpanded(bool expanded) {
    const bool changed = expanded != penTuneExpanded_;
    penTuneExpanded_ = expanded;
    SetTip(penTuneToggle_, expanded ? kExpandedTip : kCollapsedTip);
    if (penTuneToggle_ != nullptr && penTuneToggle_->IsSelected() != expanded) {
        ScopedFlag suppressing(suppress_);
        penTuneToggle_->Selected(expanded, false);
    }
    UpdatePenTuneRowVisibility();
    if (changed && delegate_ != nullptr) delegate_->OnPaletteLayoutChanged(expanded);
}

// Disabling closes the row and hides its toggle at once. Enabling does not bring the toggle back;
// the next SetToolType does, together with the range.
void CPaletteBarUI::SetPenTuningEnabled(bool enabled) {
    penTuningEnabled_ = enabled;
    if (!enabled) {
        penTuneExpanded_ = false;
        Show(penTuneToggle_, false);
        // The same width SetToolType gives the panel for a type without a toggle.
        if (panels_[kPenSizePanel] != nullptr) panels_[kPenSizePanel]->SetFixedWidth(96);
    }
    UpdatePenTuneRowVisibility();
}

bool CPaletteBarUI::IsPenTunePanelVisible() const {
    return panels_[kPenTunePanel] != nullptr && panels_[kPenTunePanel]->IsVisible();
}

// Tool types ---------------------------------------------------------------

void CPaletteBarUI::SelectFontSize(bool takeFocus) {
    // A negative index, such as a list with no selection gives, becomes the third size, 24; one
    // past the end becomes the last, 96.
    if (fontSizeIndex_ < 0) fontSizeIndex_ = 2;
    if (fontSizeIndex_ >= kFontSizeCount) fontSizeIndex_ = kFontSizeCount - 1;
    if (fontSizeCombo_ != nullptr) fontSizeCombo_->SelectItem(fontSizeIndex_, takeFocus);
}

// Fits the bar to a tool type. The range has to be known before the toggle, the row and the line
// style are shown, and the panels of the type come last.
void CPaletteBarUI::SetToolType(int toolType) {
    // Pass 1: the type and the size options.
    toolType_ = toolType;
    for (Wui::COptionUI* option : sizeOptions_) {
        if (option != nullptr) option->SetEnabled(true);
    }
    // Pass 2: the drop-downs fit their rows and the screen.
    SizeDropDowns();
    // Pass 3: the width range of the fine pen-width row.
    int minimum = 0, maximum = 0;
    if (penTuningEnabled_) {
        if (toolType == kToolRectangle || toolType == kToolEllipse || toolType == kToolPen) {
            minimum = 1, maximum = 40;
        } else if (toolType == kToolArrow) {
            minimum = 2, maximum = 24;
        } else if (toolType == kToolHighlighter) {
            minimum = 4, maximum = 60;
        }
    }
    // A maximum of 0 means the type has no fine widths or tuning is off. The previous range and
    // width then stay stored untouched.
    const bool hasRange = maximum > 0;
    Show(penTuneToggle_, hasRange);
    if (panels_[kPenSizePanel] != nullptr) panels_[kPenSizePanel]->SetFixedWidth(hasRange ? 116 : 96);
    UpdatePenTuneRowVisibility();
    if (hasRange) {
        // Compares type numbers, so it depends on the values from kToolRectangle to kToolPen: a
        // type numbered between them gets the line styles too.
        SetLineStyleVisible(toolType >= kToolRectangle && toolType <= kToolPen);
        ApplyWidthRange(minimum, maximum);
    }
    // Pass 4: the panels of the type.
    const bool text = toolType == kToolText, tag = toolType == kToolTag;
    const bool mosaic = toolType == kToolMosaicBrush || toolType == kToolMosaicRect;
    // For a text tool this leaves the font size, colour and text style panels; a tag gets the
    // first two, and a mosaic gets pen size, level and pen type.
    Show(fontSizeCombo_, text || tag);
    Show(panels_[kFontSizePanel], text || tag);
    Show(panels_[kPenSizePanel], !text && !tag);
    Show(panels_[kColorPanel], !mosaic);
    Show(panels_[kMosaicLevelPanel], mosaic);
    Show(panels_[kMosaicPenTypePanel], mosaic);
    Show(panels_[kTextStylePanel], text);
    if (text || tag) SelectFontSize(true);
    // Selected without a notification, since the style is only shown again, not changed. A stored
    // value other than 1 or 2 shows as normal.
    if (text) Select(textStyleOptions_[textStyle_ == 1 || textStyle_ == 2 ? textStyle_ : 0], false);
}

void CPaletteBarUI::SelectSizeLevel(int level) {
    // Level 3 stands for none of the three sizes: the options are cleared silently and sizeLevel_
    // keeps its value.
    if (level == 3) {
        for (Wui::COptionUI* option : sizeOptions_) {
            if (option != nullptr) option->Selected(false, false);
        }
        return;
    }
    // Any other level than 0 or 2 selects the middle option. The notification is wanted here,
    // because OnSelectChanged stores the level and informs the delegate.
    Select(sizeOptions_[level == 0 || level == 2 ? level : 1], true);
}

// With neither option selected the answer is the rectangle mosaic; likewise the algorithm below is
// 1 unless glass is selected.
int CPaletteBarUI::GetMosaicToolType() const { return IsSelected(pencilTypeOption_) ? kToolMosaicBrush : kToolMosaicRect; }

int CPaletteBarUI::GetMosaicAlgorithm() const { return IsSelected(glassAlgoOption_) ? 2 : 1; }

// Colours ------------------------------------------------------------------

bool CPaletteBarUI::IsColorPickerWindow(HWND window) const { return bridge_ && bridge_->IsPickerWindow(window); }

// The custom colour is not one of the preset options, so the presets are cleared by hand,
// silently. The delegate is called even if the custom colour was selected already, because the
// colour behind the same index may be new.
void CPaletteBarUI::SelectCustomColor() {
    for (Wui::COptionUI* option : colorOptions_) {
        if (option != nullptr) option->Selected(false, false);
    }
    if (customColorOption_ != nullptr) customColorOption_->SetSelected(true);
    colorIndex_ = kCustomColorIndex;
    if (delegate_ != nullptr) delegate_->OnColorChanged(kCustomColorIndex);
}

void CPaletteBarUI::OpenCustomColorPicker() {
    if (!bridge_ || GetManager() == nullptr || customColorOption_ == nullptr) return;
    // 0 counts as no colour yet, so the stored one is loaded again.
    if (customColor_ == 0) customColor_ = LoadCustomColor();
    // The click applies the present custom colour at once, before anything is picked.
    SelectCustomColor();
    bridge_->OpenPickerBeside(*customColorOption_, customColor_);
}

void CPaletteBarUI::OnCustomColorPicked(uint32_t argb) {
    // A value without alpha would be fully transparent, so it is made opaque: 0x00FF8800 becomes
    // 0xFFFF8800.
    if (argb < 0x1000000u) argb |= 0xFF000000u;
    customColor_ = argb;
    // A failed save is only reported; the colour is still shown and used.
    if (!SaveCustomColor(argb)) TellNotKept();
    if (customColorOption_ != nullptr) customColorOption_->SetColor(argb);
    SelectCustomColor();
}

void CPaletteBarUI::TellNotKept() {
    TellSettingNotKept(GetManager() != nullptr ? GetManager()->GetWindowHandle() : nullptr);
}

// Notifications ------------------------------------------------------------

void CPaletteBarUI::OnWindowInit() {
    // Size and colour are selected with notification, so the delegate starts with the middle size
    // and the first colour. The mosaic options below are restored silently, as a notification
    // would write the settings just read back again.
    Select(sizeOptions_[1], true);
    Select(colorOptions_[0], true);
    int mosaicType = 1, mosaicAlgorithm = 1;
    GetAppSettings().GetMosaicType(&mosaicType);
    GetAppSettings().GetMosaicAlgorithm(&mosaicAlgorithm);
    Select(mosaicType == 1 ? pencilTypeOption_ : rectTypeOption_, false);
    Select(mosaicAlgorithm == 2 ? glassAlgoOption_ : mosaicAlgoOption_, false);
    SelectFontSize(false);
}

void CPaletteBarUI::OnClick(Wui::CControlUI* sender) {
    if (sender == customColorOption_) {
        OpenCustomColorPicker();
    } else if (IndexIn(sizeOptions_, sender) >= 0 &&
               (toolType_ == kToolMosaicBrush || toolType_ == kToolMosaicRect) && IsSelected(rectTypeOption_)) {
        // Sizes only apply to the brush mosaic.
        Select(pencilTypeOption_, true);
    }
}

// The handlers do not look at the selected state: in a group the option
// that loses the selection reports first and the new one last, so the
// owner ends with the new value.
void CPaletteBarUI::OnSelectChanged(Wui::CControlUI* sender) {
    const int color = IndexIn(colorOptions_, sender);
    // The reverse of SelectCustomColor: choosing a preset takes the mark off the custom colour.
    if (color >= 0 && customColorOption_ != nullptr) customColorOption_->SetSelected(false);
    if (const int size = IndexIn(sizeOptions_, sender); size >= 0) {
        sizeLevel_ = size;
        if (delegate_ != nullptr) delegate_->OnSizeLevelChanged(size);
    } else if (color >= 0) {
        colorIndex_ = color;
        if (delegate_ != nullptr) delegate_->OnColorChanged(color);
    } else if (sender == penTuneToggle_ && penTuneToggle_ != nullptr) {
        // Here the selected state does count: it says whether the row is to open or close.
        SetPenTuneExpanded(penTuneToggle_->IsSelected());
    } else if (const int style = IndexIn(textStyleOptions_, sender); style >= 0) {
        textStyle_ = style;
        if (delegate_ != nullptr) delegate_->OnTextStyleChanged(style);
    } else if (sender == pencilTypeOption_ || sender == rectTypeOption_) {
        if (delegate_ != nullptr) delegate_->OnMosaicPenTypeChanged();
        // Going from brush to rectangle, the brush option reports first and stores 1, then the
        // rectangle option stores 2, so the last write is the valid one.
        if (!GetAppSettings().SetMosaicType(sender == pencilTypeOption_ ? 1 : 2)) TellNotKept();
    } else if (sender == mosaicAlgoOption_ || sender == glassAlgoOption_) {
        if (!GetAppSettings().SetMosaicAlgorithm(sender == glassAlgoOption_ ? 2 : 1)) TellNotKept();
        if (delegate_ != nullptr) delegate_->OnMosaicAlgorithmChanged();
    }
}

void CPaletteBarUI::Notify(Wui::UINotifyRecord& record) {
    Wui::CControlUI* sender = record.sender;
    const Wui::CUIString& type = record.type;
    // Tested before the sender, since this notification is handled whoever sends it; the branches
    // below need one.
    if (type.Equals(L"windowinit")) {
        OnWindowInit();
    } else if (sender == nullptr) {
        return;
    } else if (type.Equals(L"click")) {
        OnClick(sender);
    } else if (type.Equals(L"selectchanged")) {
        OnSelectChanged(sender);
    } else if ((type.Equals(L"valuechanged") || type.Equals(L"movevaluechanged")) && sender == penWidthSlider_) {
        ApplyPenWidth(penWidthSlider_->GetValue(), true);
    } else if (type.Equals(L"valuechanged") && sender == mosaicLevelSlider_) {
        if (delegate_ != nullptr) delegate_->OnMosaicLevelChanged(mosaicLevelSlider_->GetValue());
    } else if (type.Equals(L"textchanged") && sender == penWidthEdit_ && !suppress_) {
        const Wui::CUIString text = penWidthEdit_->GetText();
        const int width = LeadingNumber(text);
        // Half-typed numbers are passed over rather than clamped: in the range 4 to 60, typing 12
        // does nothing at the 1 and applies 12 at the 2.
        if (!text.IsEmpty() && width >= minWidth_ && width <= maxWidth_) ApplyPenWidth(width, false);
    } else if (type.Equals(L"return") && sender == penWidthEdit_) {
        // Enter settles the field: the number is clamped and written back. In the range 1 to 40,
        // 99 becomes 40, and an empty field reads as 0 and becomes 1.
        ApplyPenWidth(LeadingNumber(penWidthEdit_->GetText()), true);
    } else if (type.Equals(L"itemselect") && sender == fontSizeCombo_) {
        fontSizeIndex_ = fontSizeCombo_->GetSelectedIndex();
        if (delegate_ != nullptr) delegate_->OnFontSizeChanged(fontSizeIndex_);
    } else if (type.Equals(L"itemselect") && sender == lineStyleCombo_) {
        const int index = lineStyleCombo_->GetSelectedIndex();
        lineStyle_ = index >= 0 && index <= 2 ? index : 0;
        // The style is stored either way, but a selection made by SetLineStyle is not reported.
        if (!suppress_ && delegate_ != nullptr) delegate_->OnLineStyleChanged(lineStyle_);
    }
}
