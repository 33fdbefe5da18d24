/*
 * Holds what one window needs to build and draw its controls: fonts, images, styles, tag defaults,
 * colours, names and option groups, beside a second resource set shared by the whole process.
 * Lookups try the window's own entry first and then the shared one, while additions go to the set
 * that TargetResources picks. Init ties the manager to a window and empties its own set, so it
 * belongs before resources are added; AttachRoot then binds a control tree and registers its
 * names. Maps store untyped pointers that the manager owns, apart from the controls in the name
 * map. After a DPI change, ResetDpiAssets rebuilds fonts and drops images to be loaded again.
 */
#include "framework/core/UIPaintManager.h"

#include <commctrl.h>

#include <cstring>
#include <cwchar>
#include <cwctype>

#include "framework/core/UIControl.h"
#include "framework/core/UIGdiplusSession.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIRichTextControl.h"
#include "framework/core/UISkinFiles.h"
#include "framework/core/UISystemLibrary.h"

namespace Wui {

namespace {

// What all managers and windows of the process share. GDI+ is the first
// member so that it is shut down last, after the shared images.
struct ProcessState {
    UIGdiplusSession gdiplus;
    UIResourceInfo shared;
    CUIPtrArray managers;
    CUIPtrArray controlCreators;
    HINSTANCE instance = nullptr;
    HINSTANCE resourceInstance = nullptr;
    UIPenHandle updatePen;
    bool hslOn = false;
    short hue = 180;
    short saturation = 100;
    short lightness = 100;
};

ProcessState& Process() {
    // Built on the first call, so code that runs during static initialization can use it too.
    static ProcessState state;
    return state;
}

// Under Wine the picture of a closed window, as large as the window, stays in
// memory while a cached DC that drew on it waits to be used again: the
// window's DCs were released before it went, and a released DC is not told to
// let go. Taking each cached DC once, for the desktop, which has no picture
// of its own, makes them let go; Wine keeps at most this many. It takes a
// few milliseconds, spent only on windows whose picture is worth it.
constexpr int kCachedDcsTaken = 64;
// 262,144 pixels: a 512 by 512 picture qualifies, a 500 by 500 one with 250,000 does not.
constexpr size_t kPicturePixelsWorthLettingGo = 256 * 1024;

void CALLBACK LetGoOfClosedWindowPictures(HWND, UINT, UINT_PTR timer, DWORD) {
    // A timer set by SetTimer repeats until killed, and this work is wanted once.
    KillTimer(nullptr, timer);
    HDC taken[kCachedDcsTaken]{};
    // All are held together before the first is released; releasing each at once could hand out
    // the same cached DC again and again.
    for (HDC& dc : taken) dc = GetDCEx(nullptr, nullptr, DCX_CACHE | DCX_WINDOW);
    for (HDC dc : taken) {
        if (dc != nullptr) ReleaseDC(nullptr, dc);
    }
}

CUIString FontKey(int id) {
    // The longest int, -2147483648, takes 11 characters and the terminator, so 16 is enough.
    wchar_t key[16];
    _itow(id, key, 10);
    return CUIString(key);
}

// A font of the layout: the stock GUI font with the given face (cut to what
// LOGFONT holds), pixel height and styles; the stock font's quality unless
// one is given.
HFONT CreateLayoutFont(const wchar_t* face, int pixelHeight, bool bold, bool underline, bool italic,
                       CUIString& usedFace, int quality = -1) {
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    if (face != nullptr && face[0] != 0) {
        // wcsncpy writes no terminator when the face fills the count, hence the next line.
        // LF_FACESIZE is 32, so at most 31 characters stay.
        wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
        font.lfFaceName[LF_FACESIZE - 1] = 0;
    }
    font.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks GDI for the character height without internal leading; a positive one
    // would mean the whole cell and give smaller letters.
    font.lfHeight = -pixelHeight;
    // The styles are only switched on: a false flag leaves whatever the stock font has.
    if (bold) font.lfWeight = FW_BOLD;
    if (underline) font.lfUnderline = TRUE;
    if (italic) font.lfItalic = TRUE;
    if (quality >= 0) font.lfQuality = static_cast<BYTE>(quality);
    // Reports the face actually asked for, which is the stock one when the caller gave none.
    usedFace.Assign(font.lfFaceName);
    return CreateFontIndirectW(&font);
}

void FillSharedDefaults(UIResourceInfo& shared) {
    shared.disabledColor = 0xFFA7A6AA;
    shared.fontColor = 0xFF000000;
    shared.linkFontColor = 0xFF0000FF;
    shared.linkHoverFontColor = 0xFFD3215F;
    shared.selectedBkColor = 0xFFBAE4FF;
    LOGFONTW stock{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock);
    stock.lfCharSet = DEFAULT_CHARSET;
    UIFontRecord& font = shared.defaultFont;
    font.font.Reset(CreateFontIndirectW(&stock));
    font.faceName.Assign(stock.lfFaceName);
    // The stock height is stored negated, as in CreateLayoutFont: an lfHeight of -11 becomes size
    // 11. No DPI scaling enters here.
    font.size = -stock.lfHeight;
    font.bold = stock.lfWeight >= FW_BOLD;
    font.underline = stock.lfUnderline == 1;
    font.italic = stock.lfItalic == 1;
    // Zero metrics mean "not read yet"; WithMetrics fills them at the first lookup.
    font.metrics = TEXTMETRICW{};
}

// The map keeps untyped pointers, so Value must be the very type that was inserted. Loops that
// step through a map by index pass false for moveToFront, so that the lookup does not disturb the
// order they rely on.
template <typename Value>
Value* Lookup(CUIStringMap& map, const wchar_t* key, bool moveToFront = true) {
    return static_cast<Value*>(map.Find(key, moveToFront));
}

// The first record of the window's fonts, then of the process's, that
// `matches`: one walk over each map.
template <typename Match>
UIFontRecord* FindFontRecord(CUIStringMap& windowFonts, Match matches) {
    // The order matters: a window font wins over a shared one that matches equally.
    for (const CUIStringMap* map : {&windowFonts, &Process().shared.fonts}) {
        void* found = map->FindData([&](const wchar_t*, void* data) {
            return data != nullptr && matches(*static_cast<const UIFontRecord*>(data));
        });
        if (found != nullptr) return static_cast<UIFontRecord*>(found);
    }
    return nullptr;
}

// The record's picture copied into a bitmap of its own, for pixels that the
// tint writes: a decoded picture is shown by other windows too.
bool TakeOwnCopy(UIImageRecord& record) {
    BYTE* bits = nullptr;
    // The negative height makes the rows run from top to bottom.
    UIBitmapHandle copy(CUIRenderer::CreateDib32(nullptr, record.width, -record.height, &bits));
    if (!copy) return false;
    // Four bytes a pixel: 100 by 50 takes 20,000 bytes. The copy has to come before the record's
    // bitmap is replaced, since the old pixels may go with the old bitmap.
    std::memcpy(bits, record.pixels, static_cast<size_t>(record.width) * record.height * 4);
    record.bitmap = std::move(copy);
    record.pixels = bits;
    return true;
}

}  // namespace

CPaintManagerUI::CPaintManagerUI() {
    ProcessState& process = Process();
    // An empty face name marks shared defaults that were never filled, so the first manager fills
    // them and later ones find them ready.
    if (process.shared.defaultFont.faceName.IsEmpty()) FillSharedDefaults(process.shared);
    // The colours are copied rather than looked up later, which is why SetDefaultColor has to
    // update both places.
    resources_.disabledColor = process.shared.disabledColor;
    resources_.fontColor = process.shared.fontColor;
    resources_.linkFontColor = process.shared.linkFontColor;
    resources_.linkHoverFontColor = process.shared.linkHoverFontColor;
    resources_.selectedBkColor = process.shared.selectedBkColor;
    if (!process.updatePen) {
        process.updatePen.Reset(CreatePen(PS_SOLID, 1, RGB(220, 0, 0)));
        LoadSystemLibrary(L"msimg32.dll");
    }
    CShadowUI::RegisterWindowClass(GetInstanceHandle());
}

CPaintManagerUI::~CPaintManagerUI() {
    // Controls are deleted before the fonts, images and option groups below, so a control's
    // destructor can still use them. Queued controls are outside the root's tree by now and need
    // their own deletion.
    for (CControlUI* control : deletionQueue_) delete control;
    deletionQueue_.clear();
    asyncNotify_.clear();
    nameMap_.RemoveAll();
    delete root_;
    root_ = nullptr;
    // Font handles go before the memory fonts they may be made from.
    resources_.defaultFont.font.Reset();
    resources_.DeleteFonts();
    resources_.DeleteImages();
    resources_.DeleteStyles();
    resources_.DeleteTagDefaults();
    DeleteOptionGroups();
    RemoveAllTimers();
    resources_.DeleteDrawInfos();
    if (toolTip_ != nullptr) DestroyWindow(toolTip_);
    for (int i = 0; i < memoryFonts_.GetSize(); ++i) {
        if (HANDLE font = memoryFonts_.GetAt(i)) RemoveFontMemResourceEx(font);
    }
    // Taken before Recycle gives the picture up; the size decides below whether the cached DCs are
    // worth clearing.
    const size_t picturePixels = static_cast<size_t>(offscreen_.width) * offscreen_.height;
    offscreen_.Recycle();
    background_.Recycle();
    if (window_ != nullptr && windowDc_ != nullptr) ReleaseDC(window_, windowDc_);
    // The timer has no window, so it outlives this one and fires from the thread's message loop.
    if (window_ != nullptr && picturePixels >= kPicturePixelsWorthLettingGo) {
        ::SetTimer(nullptr, 0, 0, LetGoOfClosedWindowPictures);  // once the window has gone
    }
    CUIPtrArray& managers = Process().managers;
    const int index = managers.Find(this);
    // The index is negative for a manager that Init never registered.
    if (index >= 0) managers.RemoveAt(index);
}

// Starts the manager over: its own resources, option groups and timers go, while the process's set
// stays. With the window it already has, it stops there and keeps the DC and the registration.
void CPaintManagerUI::Init(HWND window, const wchar_t* name) {
    nameMap_.Resize(83);
    resources_.DeleteFonts();
    resources_.DeleteImages();
    resources_.DeleteTagDefaults();
    resources_.DeleteStyles();
    resources_.DeleteDrawInfos();
    DeleteOptionGroups();
    RemoveAllTimers();
    name_.Assign(name);
    if (window == window_) return;
    // The DC has to be given back with the old window handle, before window_ changes.
    if (window_ != nullptr && windowDc_ != nullptr) ReleaseDC(window_, windowDc_);
    window_ = window;
    windowDc_ = window != nullptr ? GetDC(window) : nullptr;
    SetDropWindow(window);
    CUIPtrArray& managers = Process().managers;
    // The check keeps a manager that moves to another window from being listed twice.
    if (managers.Find(this) < 0) managers.Add(this);
}

namespace {

// Visitor for FindControl: returning null keeps the walk going through the whole tree. Set
// replaces an entry, so of two controls with the same name the one visited later is found.
CControlUI* VisitRegisterName(CControlUI* control, void* data) {
    const CUIString name = control->GetName();
    if (!name.IsEmpty()) static_cast<CUIStringMap*>(data)->Set(name.GetData(), control);
    return nullptr;
}

// Visitor that gathers matches in the vector behind data; null is returned even on a match so that
// the walk does not end at the first.
CControlUI* CollectRichEdits(CControlUI* control, void* data) {
    if (std::wcscmp(control->GetClassName(), L"RichEditUI") == 0) {
        static_cast<std::vector<CControlUI*>*>(data)->push_back(control);
    }
    return nullptr;
}

}  // namespace

bool CPaintManagerUI::AttachRoot(CControlUI* control) {
    shadow_.Create(this);
    // Focus is dropped while the old tree still exists, before the other references to its
    // controls are cleared.
    SetFocus(nullptr);
    key_ = hover_ = click_ = rightClick_ = nullptr;
    // Attaching the root again must not queue it for deletion.
    if (root_ != nullptr && root_ != control) {
        afterPaint_.clear();
        // Queued instead of deleted at once, since the call may come from a handler of a control
        // inside the old tree.
        QueueControlForDeletion(root_);
    }
    root_ = control;
    firstLayout_ = layoutNeeded_ = focusNeeded_ = true;
    // A null root detaches the old tree all the same; false says that nothing was attached.
    if (control == nullptr) return false;
    // The tree gets its manager first and is then walked for names. The control keeps the parent
    // it had.
    control->SetManager(this, control->GetParent(), true);
    control->FindControl(VisitRegisterName, &nameMap_, 0);
    return true;
}

// For a subtree that joins later: it does what AttachRoot does for the root's controls, without
// touching focus, layout flags or the present root. A null parent keeps the control's own.
bool CPaintManagerUI::BindControlTree(CControlUI* control, CControlUI* parent) {
    if (control == nullptr) return false;
    control->SetManager(this, parent != nullptr ? parent : control->GetParent(), true);
    control->FindControl(VisitRegisterName, &nameMap_, 0);
    return true;
}

// Clears what the manager remembers about a control, so that no later event, timer or paint
// reaches it. It neither deletes the control nor takes it out of its parent.
void CPaintManagerUI::ForgetControl(CControlUI* control) {
    if (control == nullptr) return;
    for (CControlUI** reference : {&key_, &hover_, &click_, &rightClick_, &focus_, &tipControl_, &pressedWithoutTip_}) {
        if (*reference == control) *reference = nullptr;
    }
    KillTimersOfControl(control);
    const CUIString name = control->GetName();
    // The name may meanwhile belong to another control registered later; that entry must stay.
    if (!name.IsEmpty() && nameMap_.Find(name.GetData(), false) == control) nameMap_.Remove(name.GetData());
    for (auto& record : asyncNotify_) {
        // The record stays queued without a sender, so listeners that go by type alone can still
        // get it.
        if (record->sender == control) record->sender = nullptr;
    }
    // A control destroyed while on the post-paint list must not be painted.
    RemoveAfterPaintControl(control);
}

// Created on first use; the returned pointer stays the manager's.
CUIDpi* CPaintManagerUI::GetDpiScaler() {
    if (!dpi_) dpi_ = std::make_unique<CUIDpi>();
    return dpi_.get();
}

void CPaintManagerUI::GetWindowRectInClient(RECT& rect, HWND other) const {
    GetWindowRect(other, &rect);
    // Both corners are converted, so the size is kept while the position may turn negative: with
    // the client area at 100,100 a window at 80,120 starts at -20,20.
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(window_, &corners[0]);
    ScreenToClient(window_, &corners[1]);
    rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void CPaintManagerUI::SetInitialSize(int cx, int cy) {
    initialSize_ = SIZE{cx, cy};
    // The window is resized only while it has no root; afterwards the size is merely stored.
    if (window_ != nullptr && root_ == nullptr) {
        SetWindowPos(window_, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
}

// The layout values are stored unscaled and scaled at each request, so a new DPI needs no
// recalculation of the members.
SIZE CPaintManagerUI::Scaled(SIZE size) { return GetDpiScaler()->GetScaledSize(size); }
RECT CPaintManagerUI::Scaled(const RECT& rect) { return GetDpiScaler()->GetScaledRect(rect); }
RECT CPaintManagerUI::GetSizeBox() { return Scaled(sizeBox_); }
RECT CPaintManagerUI::GetCaptionRect() { return Scaled(captionRect_); }
SIZE CPaintManagerUI::GetRoundCorner() { return Scaled(roundCorner_); }
SIZE CPaintManagerUI::GetMinInfo() { return Scaled(minInfo_); }
SIZE CPaintManagerUI::GetMaxInfo() { return Scaled(maxInfo_); }

HINSTANCE CPaintManagerUI::GetInstanceHandle() { return Process().instance; }
void CPaintManagerUI::SetInstanceHandle(HINSTANCE instance) { Process().instance = instance; }
HINSTANCE CPaintManagerUI::GetResourceInstance() {
    ProcessState& process = Process();
    // Resources come from the program's own module until a separate one is set.
    return process.resourceInstance != nullptr ? process.resourceInstance : process.instance;
}
const wchar_t* CPaintManagerUI::GetResourcePath() { return CUISkinFiles::GetResourcePath(); }
const wchar_t* CPaintManagerUI::GetSkinArchiveName() { return CUISkinFiles::GetArchiveName(); }
UIZipHandle* CPaintManagerUI::GetSkinArchiveHandle() { return CUISkinFiles::GetArchiveHandle(); }
const wchar_t* CPaintManagerUI::GetSkinArchivePassword() { return CUISkinFiles::GetArchivePassword(); }
bool CPaintManagerUI::IsSkinArchiveInMemory() { return CUISkinFiles::IsArchiveInMemory(); }
CUIPtrArray* CPaintManagerUI::GetControlCreators() { return &Process().controlCreators; }
const CUIPtrArray& CPaintManagerUI::GetLiveManagers() { return Process().managers; }

bool CPaintManagerUI::GetHsl(short* hue, short* saturation, short* lightness) {
    const ProcessState& process = Process();
    *hue = process.hue;
    *saturation = process.saturation;
    *lightness = process.lightness;
    // The three values are written even when the tint is off; the result tells whether they apply.
    return process.hslOn;
}

void CPaintManagerUI::OpenSkinArchiveFromMemory(const BYTE* bytes, DWORD size, const wchar_t* password) {
    CUISkinFiles::OpenArchiveFromMemory(bytes, size, password);
}

UIResourceInfo& CPaintManagerUI::TargetResources(bool shared) {
    // shareResources_ sends this window's additions to the process's set even when the caller did
    // not ask for sharing.
    return shared || shareResources_ ? Process().shared : resources_;
}

void CPaintManagerUI::ReadMetrics(UIFontRecord& record) {
    // Without a window yet the screen gives the same metrics.
    HDC dc = windowDc_ != nullptr ? windowDc_ : GetDC(nullptr);
    if (dc == nullptr) return;
    {
        // The inner block ends the selection before the DC is released below, so the DC does not
        // go back with the record's font still selected.
        UISelection font(dc, record.font.Get());
        GetTextMetricsW(dc, &record.metrics);
    }
    if (dc != windowDc_) ReleaseDC(nullptr, dc);
}

UIFontRecord* CPaintManagerUI::WithMetrics(UIFontRecord* record) {
    // A real font has a height above zero, so zero is a usable mark for metrics not yet read.
    if (record != nullptr && record->metrics.tmHeight == 0) ReadMetrics(*record);
    return record;
}

HFONT CPaintManagerUI::AddFont(int id, const wchar_t* face, int size, bool bold, bool underline, bool italic,
                               bool shared) {
    auto record = std::make_unique<UIFontRecord>();
    // The handle is made at the scaled height, but the record keeps the size as given, so
    // RebuildFont can scale it afresh: size 12 at 150 percent gives 18 pixels, and later at 200
    // percent 24, not a multiple of 18.
    record->font.Reset(CreateLayoutFont(face, GetDpiScaler()->Scale(size), bold, underline, italic,
                                        record->faceName));
    if (!record->font) return nullptr;
    record->size = size;
    record->bold = bold;
    record->underline = underline;
    record->italic = italic;
    if (windowDc_ != nullptr) ReadMetrics(*record);

    CUIStringMap& fonts = TargetResources(shared).fonts;
    const CUIString key = FontKey(id);
    // An id used again replaces its font. The old handle dies with its record, so callers must not
    // keep handles across this.
    if (UIFontRecord* old = Lookup<UIFontRecord>(fonts, key.GetData())) {
        fonts.Remove(key.GetData());
        delete old;
    }
    // Until the map has accepted the record, the unique_ptr owns it and frees it on failure;
    // release hands it over afterwards.
    if (!fonts.Insert(key.GetData(), record.get())) return nullptr;
    return record.release()->font.Get();
}

void CPaintManagerUI::SetDefaultFont(const wchar_t* face, int size, bool bold, bool underline, bool italic,
                                     bool shared) {
    CUIString usedFace;
    UIFontHandle font(CreateLayoutFont(face, GetDpiScaler()->Scale(size), bold, underline, italic, usedFace));
    // The record is untouched up to here, so a failure leaves the previous default font working.
    if (!font) return;
    UIFontRecord& record = shared ? Process().shared.defaultFont : resources_.defaultFont;
    record.font = std::move(font);
    record.faceName = usedFace;
    record.size = size;
    record.bold = bold;
    record.underline = underline;
    record.italic = italic;
    // The old font's metrics must not survive. Without a window they stay zero, and WithMetrics
    // reads them later.
    record.metrics = TEXTMETRICW{};
    if (windowDc_ != nullptr) ReadMetrics(record);
}

UIFontRecord* CPaintManagerUI::GetDefaultFontInfo() {
    UIFontRecord* record =
        resources_.defaultFont.faceName.IsEmpty() ? &Process().shared.defaultFont : &resources_.defaultFont;
    return WithMetrics(record);
}

HFONT CPaintManagerUI::GetFontById(int id) {
    // No null check is needed: an unknown or negative id yields the default record.
    return GetFontInfoById(id)->font.Get();
}

UIFontRecord* CPaintManagerUI::GetFontInfoById(int id) {
    if (id < 0) return GetDefaultFontInfo();
    const CUIString key = FontKey(id);
    UIFontRecord* record = Lookup<UIFontRecord>(resources_.fonts, key.GetData());
    if (record == nullptr) record = Lookup<UIFontRecord>(Process().shared.fonts, key.GetData());
    return record != nullptr ? WithMetrics(record) : GetDefaultFontInfo();
}

UIFontRecord* CPaintManagerUI::GetFontInfoByHandle(HFONT font) {
    // Searches by handle through both maps; a handle from elsewhere gets the default font's record
    // and metrics, not its own.
    UIFontRecord* record =
        FindFontRecord(resources_.fonts, [font](const UIFontRecord& each) { return each.font.Get() == font; });
    return record != nullptr ? WithMetrics(record) : GetDefaultFontInfo();
}

HFONT CPaintManagerUI::FindFont(const wchar_t* face, int size, bool bold, bool underline, bool italic) {
    const UIFontRecord* record = FindFontRecord(resources_.fonts, [&](const UIFontRecord& each) {
        // Size is compared unscaled, as the layout gave it. Unlike the lookups by id or handle, a
        // miss gives null, so the caller can tell that the font must be added.
        return each.faceName.Equals(face) && each.size == size && each.bold == bold && each.underline == underline &&
               each.italic == italic;
    });
    return record != nullptr ? record->font.Get() : nullptr;
}

void CPaintManagerUI::RebuildFont(UIFontRecord& record) {
    // A window without a default font of its own has an empty record here and goes on using the
    // shared one.
    if (!record.font) return;
    CUIString face;
    // Scales the original size with the present DPI. The old handle is destroyed, so whoever holds
    // it has to fetch the new one.
    record.font.Reset(CreateLayoutFont(record.faceName.GetData(), GetDpiScaler()->Scale(record.size), record.bold,
                                       record.underline, record.italic, face, CLEARTYPE_QUALITY));
    record.metrics = TEXTMETRICW{};
    if (record.font) ReadMetrics(record);
}

// Only this window's own images and fonts follow its DPI: the shared ones
// serve windows on other monitors too.
void CPaintManagerUI::ResetDpiAssets() {
    resources_.DeleteDrawInfos();
    // Images are dropped, not rescaled: FindOrLoadImage loads them at the new percentage when next
    // asked. Those given to AddBitmapImage are lost too and must be added again.
    resources_.DeleteImages();
    for (int i = 0; i < resources_.fonts.GetSize(); ++i) {
        if (auto* record = Lookup<UIFontRecord>(resources_.fonts, resources_.fonts.GetKeyAt(i), false)) {
            RebuildFont(*record);
        }
    }
    RebuildFont(resources_.defaultFont);
    // Comes last, when the new handles exist.
    RefreshRichEditFonts();
}

// Rich edits hand their font to the text services, which keep a copy: they
// get the rebuilt font again.
void CPaintManagerUI::RefreshRichEditFonts() {
    if (root_ == nullptr) return;
    // found_ is a shared scratch list, so it is emptied before use and again at the end, leaving
    // no pointers to controls behind.
    found_.clear();
    root_->FindControl(CollectRichEdits, &found_, 0);
    for (CControlUI* control : found_) {
        // The interface arrives untyped under its name, so the string and the cast must agree.
        auto* edit = static_cast<IRichTextControl*>(control->GetInterfaceByName(L"RichTextControl"));
        if (edit != nullptr) edit->RefreshFont();
    }
    found_.clear();
}

HPEN CPaintManagerUI::GetUpdatePen() { return Process().updatePen.Get(); }

void CPaintManagerUI::AddFontFile(const wchar_t* fileName) {
    BYTE* bytes = nullptr;
    DWORD length = 0;
    HANDLE font = nullptr;
    if (CUIRenderer::LoadRawBytes(fileName, nullptr, nullptr, &bytes, &length)) {
        DWORD installed = 0;
        font = AddFontMemResourceEx(bytes, length, nullptr, &installed);
        // Windows keeps its own copy of the font data, so the buffer can go at once.
        delete[] bytes;
    }
    // A file that failed to load adds a null handle, which the destructor skips.
    memoryFonts_.Add(font);
}

// Takes a pointer to the member, so one body serves all five colours. Sharing changes the
// process's value and perhaps this window's; other windows keep the copy they took when
// constructed.
void CPaintManagerUI::SetDefaultColor(DWORD UIResourceInfo::*color, DWORD value, bool shared) {
    if (!shared) {
        resources_.*color = value;
        return;
    }
    UIResourceInfo& process = Process().shared;
    // A window that chose its own colour keeps it.
    if (resources_.*color == process.*color) resources_.*color = value;
    // Written after the comparison above, which needs the old shared value to tell whether the
    // window had followed it.
    process.*color = value;
}

void CPaintManagerUI::SetDefaultDisabledColor(DWORD color, bool shared) {
    SetDefaultColor(&UIResourceInfo::disabledColor, color, shared);
}
void CPaintManagerUI::SetDefaultFontColor(DWORD color, bool shared) {
    SetDefaultColor(&UIResourceInfo::fontColor, color, shared);
}
void CPaintManagerUI::SetDefaultLinkFontColor(DWORD color, bool shared) {
    SetDefaultColor(&UIResourceInfo::linkFontColor, color, shared);
}
void CPaintManagerUI::SetDefaultLinkHoverFontColor(DWORD color, bool shared) {
    SetDefaultColor(&UIResourceInfo::linkHoverFontColor, color, shared);
}
void CPaintManagerUI::SetDefaultSelectedBkColor(DWORD color, bool shared) {
    SetDefaultColor(&UIResourceInfo::selectedBkColor, color, shared);
}

void CPaintManagerUI::SetTagDefaults(const wchar_t* tag, const wchar_t* attributes, bool shared) {
    // Set gives back the text it replaced, or null for a new tag, and deleting that frees the
    // older one.
    delete static_cast<CUIString*>(TargetResources(shared).tagDefaults.Set(tag, new CUIString(attributes)));
}

const wchar_t* CPaintManagerUI::GetTagDefaults(const wchar_t* tag) {
    const CUIString* text = Lookup<CUIString>(resources_.tagDefaults, tag);
    if (text == nullptr) text = Lookup<CUIString>(Process().shared.tagDefaults, tag);
    // The pointer leads into the stored text and is good until that tag is set again or the set is
    // emptied.
    return text != nullptr ? text->GetData() : nullptr;
}

bool CPaintManagerUI::AddStyle(const wchar_t* name, const wchar_t* attributes, bool shared) {
    auto text = std::make_unique<CUIString>(attributes);
    if (!TargetResources(shared).styles.Insert(name, text.get())) return false;
    // From here the map owns the text; a refused insert returns earlier and lets the unique_ptr
    // free it.
    text.release();
    return true;
}

const wchar_t* CPaintManagerUI::GetStyle(const wchar_t* name) {
    const CUIString* text = Lookup<CUIString>(resources_.styles, name);
    if (text == nullptr) text = Lookup<CUIString>(Process().shared.styles, name);
    return text != nullptr ? text->GetData() : nullptr;
}

CControlUI* CPaintManagerUI::FindControlByName(const wchar_t* name) {
    return Lookup<CControlUI>(nameMap_, name);
}

bool CPaintManagerUI::AddOptionGroup(const wchar_t* group, COptionUI* option) {
    CUIPtrArray* members = GetOptionGroup(group);
    if (members == nullptr) {
        auto created = std::make_unique<CUIPtrArray>(6);
        if (!optionGroups_.Insert(group, created.get())) return false;
        // Once inserted, the list belongs to the map. It is created by the group's first member
        // and goes with the last one in RemoveOptionGroup.
        members = created.release();
    }
    // An option already in the group is reported as false and not added twice.
    if (members->Find(option) >= 0) return false;
    return members->Add(option);
}

CUIPtrArray* CPaintManagerUI::GetOptionGroup(const wchar_t* group) {
    return Lookup<CUIPtrArray>(optionGroups_, group);
}

void CPaintManagerUI::RemoveOptionGroup(const wchar_t* group, COptionUI* option) {
    CUIPtrArray* members = GetOptionGroup(group);
    if (members == nullptr) return;
    const int index = members->Find(option);
    if (index >= 0) members->RemoveAt(index);
    // An emptied group is deleted, so a list obtained from GetOptionGroup must not be kept across
    // removals.
    if (members->IsEmpty()) {
        optionGroups_.Remove(group);
        delete members;
    }
}

void CPaintManagerUI::DeleteOptionGroups() {
    // The map does not own its values: the lists are deleted first, then the entries that pointed
    // to them.
    optionGroups_.ForEach([](const wchar_t*, void* members) { delete static_cast<CUIPtrArray*>(members); });
    optionGroups_.RemoveAll();
}

UIDrawInfo* CPaintManagerUI::GetDrawInfo(const wchar_t* draw, const wchar_t* modify) {
    CUIString key(draw);
    key.AppendText(modify);
    if (key.IsEmpty()) return nullptr;
    // A drawing text is parsed once and found by its key from then on; the map keeps the result
    // until the draw infos are deleted.
    if (UIDrawInfo* info = Lookup<UIDrawInfo>(resources_.drawInfos, key.GetData())) return info;
    auto info = std::make_unique<UIDrawInfo>();
    info->Parse(draw, modify, this);
    if (!resources_.drawInfos.Insert(key.GetData(), info.get())) return nullptr;
    return info.release();
}

UIImageRecord* CPaintManagerUI::AddImage(const wchar_t* name, const wchar_t* resourceType, DWORD mask, bool keepHsl,
                                         bool gdiplus, bool shared, HINSTANCE instance) {
    if (name == nullptr || name[0] == 0) return nullptr;
    std::unique_ptr<UIImageRecord> record;
    const bool typed = resourceType != nullptr && resourceType[0] != 0;
    if (typed) {
        // With a resource type the name is a number. The low 16 bits are kept, as resource ids
        // have no more: "101" gives 101, and "65637" gives 101 as well.
        if (!std::iswdigit(name[0])) return nullptr;
        const UINT id = static_cast<UINT>(std::wcstol(name, nullptr, 10)) & 0xFFFF;
        record.reset(gdiplus ? CUIRenderer::LoadImage(MAKEINTRESOURCEW(id), resourceType, mask, instance)
                             : CUIRenderer::LoadImageById(id, resourceType, mask, instance));
    } else {
        const int percent = GetDpiScaler()->GetScale();
        auto load = [&](const wchar_t* file) {
            return gdiplus ? CUIRenderer::LoadImage(file, nullptr, mask, instance)
                           : CUIRenderer::LoadImageScaled(file, nullptr, mask, instance, percent);
        };
        record.reset(load(name));
        CUIString plain;
        // The name as given has precedence; the plain form is tried only if that failed to load
        // and StripDpiSuffix accepts the name.
        if (!record && StripDpiSuffix(CUIString(name), plain)) record.reset(load(plain.GetData()));
    }
    if (!record) return nullptr;

    record->keepHsl = keepHsl;
    if (typed) record->resourceType.Assign(resourceType);
    record->mask = mask;
    if (keepHsl && record->pixels != nullptr && TakeOwnCopy(*record)) {
        const size_t bytes = static_cast<size_t>(record->width) * record->height * 4;
        // Keeps the untinted pixels, so a later tint can start from the original instead of adding
        // to the previous one. It has to happen before AdjustImageHsl below changes them.
        record->hslSource.reset(new BYTE[bytes]);
        std::memcpy(record->hslSource.get(), record->pixels, bytes);
    }
    const ProcessState& process = Process();
    if (process.hslOn) CUIRenderer::AdjustImageHsl(true, record.get(), process.hue, process.saturation, process.lightness);

    CUIStringMap& images = TargetResources(shared).images;
    // The older image goes only after the new one has loaded, so a failed load leaves it in place.
    // Pointers to the old record are invalid afterwards.
    if (UIImageRecord* old = Lookup<UIImageRecord>(images, name)) {
        images.Remove(name);
        CUIRenderer::FreeImage(old);
    }
    if (!images.Insert(name, record.get())) return nullptr;
    return record.release();
}

UIImageRecord* CPaintManagerUI::AddBitmapImage(const wchar_t* name, HBITMAP bitmap, int width, int height,
                                               bool alpha, bool shared) {
    // The bitmap is the manager's from here on: whatever refuses it frees it.
    auto record = std::make_unique<UIImageRecord>();
    record->bitmap.Reset(bitmap);
    if (name == nullptr || name[0] == 0 || bitmap == nullptr || width <= 0 || height <= 0) return nullptr;
    record->width = width;
    record->height = height;
    record->hasAlpha = alpha;
    // The picture is stored as given, without the tint or the removal of an older entry that
    // AddImage performs.
    if (!TargetResources(shared).images.Insert(name, record.get())) return nullptr;
    return record.release();
}

UIImageRecord* CPaintManagerUI::FindOrLoadImage(const wchar_t* name, const wchar_t* resourceType, DWORD mask,
                                                bool keepHsl, bool gdiplus, HINSTANCE instance) {
    if (name == nullptr) return nullptr;
    // The name alone is the key: type, mask and the flags count only when the image has to be
    // loaded.
    if (UIImageRecord* record = Lookup<UIImageRecord>(resources_.images, name)) return record;
    if (UIImageRecord* record = Lookup<UIImageRecord>(Process().shared.images, name)) return record;
    // A missing image is added as the window's own, unless shareResources_ redirects it. A failed
    // load stores nothing, so the next request tries again.
    return AddImage(name, resourceType, mask, keepHsl, gdiplus, false, instance);
}

}  // namespace Wui
