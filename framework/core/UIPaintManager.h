#pragma once
// The per-window hub of the framework: every native window that shows
// controls owns one. It binds the window, keeps the window's resources
// (fonts, images, default attributes, styles, option groups, control names)
// and reaches the process-wide shared set and skin archive.
#include <windows.h>

#include <memory>

#include "framework/core/UIDpi.h"
#include "framework/core/UIDrawInfo.h"
#include "framework/core/UIPtrArray.h"
#include "framework/core/UIResourceInfo.h"
#include "framework/core/UIShadow.h"
#include "framework/core/UIString.h"
#include "framework/core/UIStringMap.h"
#include "framework/core/UIZipReader.h"

namespace Wui {

class CControlUI;
class COptionUI;

class CPaintManagerUI {
public:
    CPaintManagerUI();
    virtual ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Binding.
    void Init(HWND window, const wchar_t* name = nullptr);
    bool IsAttached() const { return window_ != nullptr && root_ != nullptr; }
    HWND GetWindowHandle() const { return window_; }
    HDC GetPaintContext() const { return windowDc_; }
    CControlUI* GetRoot() const { return root_; }
    CShadowUI* GetShadow() { return &shadow_; }
    CUIDpi* GetDpiScaler();
    POINT GetMousePos() const { return lastMousePos_; }
    bool IsLayered() const { return layered_; }
    bool IsUseGdiplusText() const { return gdiplusText_; }
    UINT GetTextRenderingHint() const { return textRenderingHint_; }
    void SetGdiplusText(bool on) { gdiplusText_ = on; }
    void SetTextRenderingHint(UINT hint) { textRenderingHint_ = hint; }
    void GetWindowRectInClient(RECT& rect, HWND other) const;

    // Window geometry from the layout's root element (96-DPI values).
    SIZE GetInitialSize() const { return initialSize_; }
    void SetInitialSize(int cx, int cy);
    RECT GetSizeBox();
    void SetSizeBox(const RECT& rect) { sizeBox_ = rect; }
    RECT GetCaptionRect();
    void SetCaptionRect(const RECT& rect) { captionRect_ = rect; }
    SIZE GetRoundCorner();
    void SetRoundCorner(int cx, int cy) { roundCorner_ = SIZE{cx, cy}; }
    SIZE GetMinInfo();
    void SetMinInfo(int cx, int cy) { minInfo_ = SIZE{cx, cy}; }
    SIZE GetMaxInfo();
    void SetMaxInfo(int cx, int cy) { maxInfo_ = SIZE{cx, cy}; }

    // Process-wide state.
    static HINSTANCE GetInstanceHandle();
    static void SetInstanceHandle(HINSTANCE instance);
    static HINSTANCE GetResourceInstance();
    static const wchar_t* GetResourcePath();
    static const wchar_t* GetSkinArchiveName();
    static UIZipHandle* GetSkinArchiveHandle();
    static const wchar_t* GetSkinArchivePassword();
    static bool IsSkinArchiveInMemory();
    static CUIPtrArray* GetControlCreators();
    static bool GetHsl(short* hue, short* saturation, short* lightness);
    static void OpenSkinArchiveFromMemory(const BYTE* bytes, DWORD size, const wchar_t* password);
    static const CUIPtrArray& GetLiveManagers();

    // Fonts.
    HFONT AddFont(int id, const wchar_t* face, int size, bool bold, bool underline, bool italic,
                  bool shared = false);
    void SetDefaultFont(const wchar_t* face, int size, bool bold, bool underline, bool italic, bool shared = false);
    UIFontRecord* GetDefaultFontInfo();
    HFONT GetFontById(int id);
    UIFontRecord* GetFontInfoById(int id);
    UIFontRecord* GetFontInfoByHandle(HFONT font);
    HFONT FindFont(const wchar_t* face, int size, bool bold, bool underline, bool italic);
    void AddFontFile(const wchar_t* fileName);

    // Default colours (ARGB).
    DWORD GetDefaultDisabledColor() const { return resources_.disabledColor; }
    DWORD GetDefaultFontColor() const { return resources_.fontColor; }
    DWORD GetDefaultLinkFontColor() const { return resources_.linkFontColor; }
    DWORD GetDefaultLinkHoverFontColor() const { return resources_.linkHoverFontColor; }
    DWORD GetDefaultSelectedBkColor() const { return resources_.selectedBkColor; }
    void SetDefaultDisabledColor(DWORD color, bool shared = false);
    void SetDefaultFontColor(DWORD color, bool shared = false);
    void SetDefaultLinkFontColor(DWORD color, bool shared = false);
    void SetDefaultLinkHoverFontColor(DWORD color, bool shared = false);
    void SetDefaultSelectedBkColor(DWORD color, bool shared = false);

    // Default attributes, styles and names.
    void SetTagDefaults(const wchar_t* tag, const wchar_t* attributes, bool shared = false);
    const wchar_t* GetTagDefaults(const wchar_t* tag);
    bool AddStyle(const wchar_t* name, const wchar_t* attributes, bool shared = false);
    const wchar_t* GetStyle(const wchar_t* name);
    CControlUI* FindControlByName(const wchar_t* name);
    void SetShareResources(bool on) { shareResources_ = on; }

    // Option groups.
    bool AddOptionGroup(const wchar_t* group, COptionUI* option);
    CUIPtrArray* GetOptionGroup(const wchar_t* group);
    void RemoveOptionGroup(const wchar_t* group, COptionUI* option);

    // Images and image attribute strings.
    UIDrawInfo* GetDrawInfo(const wchar_t* draw, const wchar_t* modify);
    UIImageRecord* AddImage(const wchar_t* name, const wchar_t* resourceType, DWORD mask, bool keepHsl,
                            bool gdiplus, bool shared = false, HINSTANCE instance = nullptr);
    UIImageRecord* AddBitmapImage(const wchar_t* name, HBITMAP bitmap, int width, int height, bool alpha,
                                  bool shared = false);
    UIImageRecord* FindOrLoadImage(const wchar_t* name, const wchar_t* resourceType, DWORD mask, bool keepHsl,
                                   bool gdiplus, HINSTANCE instance = nullptr);

private:
    UIResourceInfo& TargetResources(bool shared);
    SIZE Scaled(SIZE size);
    RECT Scaled(const RECT& rect);
    void ReadMetrics(UIFontRecord& record);
    UIFontRecord* WithMetrics(UIFontRecord* record);
    void SetDefaultColor(DWORD UIResourceInfo::*color, DWORD value, bool shared);
    void DeleteOptionGroups();

    CUIString name_;
    HWND window_ = nullptr;
    HDC windowDc_ = nullptr;
    CControlUI* root_ = nullptr;
    POINT lastMousePos_{-1, -1};
    SIZE minInfo_{};
    SIZE maxInfo_{};
    SIZE initialSize_{};
    RECT sizeBox_{};
    SIZE roundCorner_{};
    RECT captionRect_{};
    bool layered_ = false;
    CUIStringMap nameMap_{83};
    CUIPtrArray memoryFonts_;  // handles from AddFontMemResourceEx (null ones too)
    CUIStringMap optionGroups_{83};
    bool shareResources_ = false;
    UIResourceInfo resources_;
    CShadowUI shadow_;
    std::unique_ptr<CUIDpi> dpi_;
    bool gdiplusText_ = false;
    UINT textRenderingHint_ = 0;
};

}  // namespace Wui
