/*
 * Draws two animated busy indicators with GDI+, each advanced by its own control timer. The ring
 * loads its image and starts its timer while painting, and each tick only changes the angle that
 * the next paint rotates by. The spinner prepares angle and colour tables in Initialize, where its
 * timer also starts; a tick moves the head index and painting combines that index with the tables.
 * Both stop their timer on destruction, provided they still have a manager.
 */
#include "framework/extra/UIRing.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

namespace {

// The image the render engine's loader makes of a name, without the rest
// of its record.
Gdiplus::Image* LoadGdiplusImage(const wchar_t* name) {
    // Releasing the image hands it to the caller, who must free it; the record and whatever else
    // it owns go when this function returns.
    std::unique_ptr<UIImageRecord> record(CUIRenderer::LoadImage(name, nullptr, 0, nullptr));
    return record ? record->gdiplusImage.release() : nullptr;
}

}  // namespace

CRingUI::~CRingUI() {
    if (CPaintManagerUI* manager = GetManager()) manager->KillTimer(this, kTimerId);
}

CControlUI* CRingUI::CreateInstance() { return new CRingUI(); }

const wchar_t* CRingUI::GetClassName() const { return L"RingUI"; }

void* CRingUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"Ring") == 0) return this;
    return CLabelUI::GetInterfaceByName(name);
}

void CRingUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    // The image name is caught here so that a change also drops the image already loaded, which
    // the base class knows nothing of.
    if (name != nullptr && std::wcscmp(name, L"bkimage") == 0) {
        SetRingImage(value);
        return;
    }
    CLabelUI::SetAttribute(name, value);
}

void CRingUI::SetRingImage(const wchar_t* name) {
    if (name == nullptr) name = L"";
    // Setting the same name again keeps the loaded image, so the ring neither reloads nor
    // repaints.
    if (std::wcscmp(name, GetBackgroundImage()) == 0) return;
    SetBackgroundImage(name);
    image_.reset();
    Invalidate();
}

void CRingUI::HandleEvent(UIEventRecord& event) {
    if (event.type == UIEventType::Timer && event.wParam == kTimerId) {
        // The test comes before the step, so the angle runs 36, 72 and so on up to 360, then
        // starts at 36 again: ten positions a turn.
        if (angle_ > 359) angle_ = 0;
        angle_ += 36;
        RequestParentLayout();
        return;
    }
    CLabelUI::HandleEvent(event);
}

void CRingUI::PaintBackgroundImage(HDC dc) {
    if (!image_) {
        // Loading waits for the first paint and is tried again at each paint while it fails. The
        // timer is requested only once there is an image to turn, so a ring without one causes no
        // ticks.
        image_.reset(LoadGdiplusImage(GetBackgroundImage()));
        CPaintManagerUI* manager = GetManager();
        if (image_ && manager != nullptr) manager->SetTimer(this, kTimerId, kInterval);
    }
    if (!image_) return;
    const RECT& pos = GetPos();
    const int width = pos.right - pos.left;
    const int height = pos.bottom - pos.top;
    const auto centreX = static_cast<Gdiplus::REAL>(pos.left + (width - 1) / 2.0);
    const auto centreY = static_cast<Gdiplus::REAL>(pos.top + (height - 1) / 2.0);
    Gdiplus::Graphics graphics(dc);
    // GDI+ puts each new transform in front of the earlier ones, so points meet these calls in
    // reverse: the centre moves to the origin, the picture turns, then it moves back. Without the
    // two moves it would swing about the origin of the device context.
    graphics.TranslateTransform(centreX, centreY);
    graphics.RotateTransform(angle_);
    graphics.TranslateTransform(-centreX, -centreY);
    graphics.DrawImage(image_.get(), static_cast<INT>(pos.left), static_cast<INT>(pos.top), width, height);
}

CLoadingUI::~CLoadingUI() {
    notStarted_ = true;
    if (CPaintManagerUI* manager = GetManager()) manager->KillTimer(this, kTimerId);
}

CControlUI* CLoadingUI::CreateInstance() { return new CLoadingUI(); }

const wchar_t* CLoadingUI::GetClassName() const { return L"Loading"; }

void* CLoadingUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"Loading") == 0) return this;
    return CControlUI::GetInterfaceByName(name);
}

// The timer starts at the first initialisation that has a window to run it.
void CLoadingUI::Initialize() {
    CControlUI::Initialize();
    BuildSpokeTables();
    CPaintManagerUI* manager = GetManager();
    // Leaving before the flag is cleared lets a later initialisation, with a manager, still start
    // the timer.
    if (manager == nullptr) return;
    if (interval_ > 0 && notStarted_) manager->SetTimer(this, kTimerId, static_cast<UINT>(interval_));
    notStarted_ = false;
}

// A spinner without spokes has empty tables: it draws nothing and ticks
// change nothing.
void CLoadingUI::BuildSpokeTables() {
    const int count = spokeCount_;
    spokeAngles_.assign(static_cast<size_t>(count), 0.0);
    spokeColors_.assign(static_cast<size_t>(count), color_);
    if (count < 1) return;
    const double step = 360.0 / count;
    double angle = 0;
    // Ten spokes give a step of 25: position 0 keeps the full colour, position 1 gets alpha 25,
    // position 2 gets 50, and position 9 gets 225. The colour's own alpha is replaced everywhere
    // but at the head.
    const DWORD alphaStep = 255 / count;
    for (int i = 0; i < count; ++i) {
        angle += step;
        spokeAngles_[i] = angle;
        if (i > 0) spokeColors_[i] = (static_cast<DWORD>(i) * alphaStep) << 24 | (color_ & 0xFFFFFF);
    }
}

void CLoadingUI::HandleEvent(UIEventRecord& event) {
    if (event.type == UIEventType::Timer && event.wParam == kTimerId) {
        // The count comes from the table, not from the attribute, which may have changed since the
        // table was built. The remainder wraps the last spoke to 0 and keeps the index within the
        // table.
        const int count = static_cast<int>(spokeAngles_.size());
        if (count > 0) {
            currentSpoke_ = (currentSpoke_ + 1) % count;
            Invalidate();
        }
        return;
    }
    CControlUI::HandleEvent(event);
}

void CLoadingUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    // Base 0 accepts prefixes: "0x10" gives 16 and "010" gives 8, whereas the style and time are
    // read as plain decimals.
    const auto prefixed = [value] { return static_cast<int>(std::wcstol(value, nullptr, 0)); };
    if (IsAttributeName(name, L"style")) {
        style_ = static_cast<int>(std::wcstol(value, nullptr, 10));
    } else if (IsAttributeName(name, L"time")) {
        interval_ = static_cast<int>(std::wcstol(value, nullptr, 10));
    } else if (IsAttributeName(name, L"spoke")) {
        // Each spoke is a line and a table entry: a circle has room for 360.
        spokeCount_ = std::clamp(prefixed(), 0, kMaxSpokes);
    } else if (IsAttributeName(name, L"thickness")) {
        thickness_ = prefixed();
    } else if (IsAttributeName(name, L"outradius")) {
        outerRadius_ = prefixed();
    } else if (IsAttributeName(name, L"innerradius")) {
        innerRadius_ = prefixed();
    } else if (IsAttributeName(name, L"color")) {
        // The colour and the spoke count reach the screen only when Initialize rebuilds the
        // tables; thickness and radii are read at each paint.
        color_ = ParseColorText(value);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CLoadingUI::PaintBackgroundImage(HDC dc) {
    const int width = GetWidth();
    const int height = GetHeight();
    centreX_ = static_cast<float>(width * 0.5);
    centreY_ = static_cast<float>(height * 0.5);
    const int count = static_cast<int>(spokeAngles_.size());
    if (count < 1 || width <= 0 || height <= 0) return;
    // The spokes are drawn in a bitmap of the control's size, so the centre is relative to the
    // control and its position matters only in the final copy.
    Gdiplus::Bitmap picture(width, height, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&picture);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        for (int i = 0; i < count; ++i) {
            // Angles are taken from the head on, colours from position 0 on. With the head at 3 of
            // 10, spoke 3 is drawn opaque, spoke 4 faintest and spoke 2 nearly opaque, so the
            // trail fades behind the advancing head.
            const double angle = spokeAngles_[(currentSpoke_ + i) % count] * 3.14 / 180;
            const auto x = [&](int radius) { return static_cast<Gdiplus::REAL>(std::cos(angle) * radius + centreX_); };
            const auto y = [&](int radius) { return static_cast<Gdiplus::REAL>(std::sin(angle) * radius + centreY_); };
            Gdiplus::Pen pen(Gdiplus::Color(spokeColors_[i]), static_cast<Gdiplus::REAL>(thickness_));
            pen.SetStartCap(Gdiplus::LineCapRound);
            pen.SetEndCap(Gdiplus::LineCapRound);
            graphics.DrawLine(&pen, x(innerRadius_), y(innerRadius_), x(outerRadius_), y(outerRadius_));
        }
    }
    Gdiplus::Graphics target(dc);
    target.DrawImage(&picture, GetX(), GetY(), width, height);
}

}  // namespace Wui
