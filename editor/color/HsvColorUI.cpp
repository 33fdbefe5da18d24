/*
 * Lets the user choose a colour from a saturation and value square, a hue bar and an opacity bar,
 * and offers an eyedropper button. The state is four fractions from 0 to 1; a press or drag goes
 * through HandleEvent to ApplyPoint, which changes them, and FireColorChanged sends "colorchanged"
 * if the resulting 32-bit colour differs from lastColor_. UpdateLayout computes the rectangles
 * that both hit testing and painting use, so it runs before either. The eyedropper button only
 * leaves a request and sends "click"; the owner collects it with TakeEyedropperRequest. The
 * gradients are cached bitmaps, rebuilt when their size or the colour they depend on changes.
 */
#include "editor/color/HsvColorUI.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "editor/color/ColorConversion.h"
#include "editor/color/ColorDrawing.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace {

// At or below this saturation or value a colour counts as grey or black, and its hue means
// nothing.
constexpr float kGreyLimit = 0.00001f;

bool IsInside(const RECT& rect, POINT point) { return !IsRectEmpty(&rect) && PtInRect(&rect, point) != FALSE; }

// Text that is not a number reads as 0 and is then raised to the limit, so a bad "barheight"
// becomes 1 and a "barpadding" of -5 becomes 0.
int ReadAtLeast(const wchar_t* value, int lowest) {
    return std::max(lowest, static_cast<int>(std::wcstol(value, nullptr, 10)));
}

Gdiplus::RectF ToRectF(const RECT& rect) {
    return Gdiplus::RectF(static_cast<float>(rect.left), static_cast<float>(rect.top),
                          static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top));
}

struct Knob {
    Gdiplus::PointF centre;
    float radius = 0;
    float ringWidth = 0;
    uint32_t color = 0;
    bool whiteUnderlay = false;
};

void DrawColorKnob(Gdiplus::Graphics& graphics, const Knob& knob, float scale) {
    const float x = knob.centre.X - knob.radius;
    const float y = knob.centre.Y - knob.radius;
    const float diameter = 2 * knob.radius;
    // Without the white disc a translucent colour would mix with the bar beneath the knob instead
    // of showing its own strength.
    if (knob.whiteUnderlay) {
        Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
        graphics.FillEllipse(&white, x, y, diameter, diameter);
    }
    Gdiplus::SolidBrush fill{Gdiplus::Color(knob.color)};
    graphics.FillEllipse(&fill, x, y, diameter, diameter);
    Gdiplus::Pen ring(Gdiplus::Color(0xFFFFFFFF), knob.ringWidth);
    // Inset by half the pen, so the white ring stays within the knob's radius.
    const float half = knob.ringWidth / 2;
    graphics.DrawEllipse(&ring, x + half, y + half, diameter - knob.ringWidth, diameter - knob.ringWidth);
    // The shade lies just outside the ring. At scale 1 and radius 7 its stroke covers 6.9 to 8.1,
    // and the small overlap leaves no gap between the two.
    Gdiplus::Pen shade(Gdiplus::Color(0x60000000), 1.2f * scale);
    graphics.DrawEllipse(&shade, x - scale / 2, y - scale / 2, diameter + scale, diameter + scale);
}

// The centre kept inside [low + radius, high - radius] where there is room.
float ClampCentre(float centre, LONG low, LONG high, float radius) {
    // For low 0, high 100 and radius 7 a centre of 0 becomes 7. When the span is narrower than the
    // knob the limits cross, which std::clamp does not allow, so the centre is returned unchanged.
    const float lowest = static_cast<float>(low) + radius;
    const float highest = static_cast<float>(high) - radius;
    return lowest > highest ? centre : std::clamp(centre, lowest, highest);
}

}  // namespace

CHsvColorUI::~CHsvColorUI() = default;

const wchar_t* CHsvColorUI::GetClassName() const { return L"HsvColor"; }

void* CHsvColorUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"HsvColor") == 0) return this;
    return CControlUI::GetInterfaceByName(name);
}

UINT CHsvColorUI::GetInputFlags() const { return Wui::kInputSetCursor; }

void CHsvColorUI::SetPos(const RECT& rect, bool invalidate) {
    // The base call comes first because UpdateLayout reads the new rectangle through GetPos.
    CControlUI::SetPos(rect, invalidate);
    UpdateLayout();
}

void CHsvColorUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (std::wcscmp(name, L"squareheight") == 0) {
        // The lengths are stored unscaled and scaled in UpdateLayout, so a later change of DPI
        // needs no new attribute values.
        squareHeight_ = ReadAtLeast(value, 1);
    } else if (std::wcscmp(name, L"barheight") == 0) {
        barHeight_ = ReadAtLeast(value, 1);
    } else if (std::wcscmp(name, L"barpadding") == 0) {
        // This is the width of the column left of the bars, which holds the eyedropper button; 0
        // removes the button and lets the bars start at the left edge.
        buttonColumnWidth_ = ReadAtLeast(value, 0);
    } else {
        CControlUI::SetAttribute(name, value);
        return;
    }
    UpdateLayout();
    Invalidate();
}

float CHsvColorUI::ScaleFactor() const {
    Wui::CPaintManagerUI* manager = GetManager();
    // The scaler gives a percentage: 150 becomes 1.5. Without a manager lengths stay as they are.
    return manager != nullptr ? static_cast<float>(manager->GetDpiScaler()->GetScale()) / 100 : 1.0f;
}

int CHsvColorUI::ScaledLength(int length) const { return static_cast<int>(static_cast<float>(length) * ScaleFactor() + 0.5f); }

// Stacks the parts from the top: the square over the full width, then the hue and opacity bars
// right of the button column. For a 200 by 200 control at the origin, scale 1, square height 150,
// gap 8, bar height 10 and column 30, the hue bar is (30, 158, 200, 168), the opacity bar (30,
// 176, 200, 186) and the button (0, 158, 30, 186).
void CHsvColorUI::UpdateLayout() {
    const RECT& place = GetPos();
    square_ = place;
    square_.bottom = std::min(place.bottom, place.top + ScaledLength(squareHeight_));
    const int column = ScaledLength(buttonColumnWidth_);
    const auto barBelow = [&](LONG above) {
        Wui::CUIRect bar(place.left + column, above + ScaledLength(gap_), place.right, 0);
        // Where the control is too short the bar gets zero height rather than a bottom above its
        // top; hit testing and painting skip such empty rectangles.
        bar.bottom = std::max(bar.top, std::min(place.bottom, bar.top + ScaledLength(barHeight_)));
        return bar;
    };
    hueBar_ = barBelow(square_.bottom);
    opacityBar_ = barBelow(hueBar_.bottom);
    eyedropper_ = column > 0 ? Wui::CUIRect(place.left, hueBar_.top, place.left + column, opacityBar_.bottom)
                             : Wui::CUIRect();
}

uint32_t CHsvColorUI::GetColor() const {
    // Rounding to the nearest step brings back exactly the byte given to SetAlpha: 128 is stored
    // as 128/255 and read as 128.
    return ReplaceAlpha(HsvToArgb(hue_, saturation_, value_), static_cast<uint32_t>(alpha_ * 255 + 0.5f));
}

uint32_t CHsvColorUI::OpaqueRgb() const { return HsvToArgb(hue_, saturation_, value_); }

void CHsvColorUI::FireColorChanged() {
    const uint32_t color = GetColor();
    // Several positions can round to the same colour, for instance any hue while saturation is 0.
    // The fractions and knobs still move then, but the owner hears nothing.
    if (color == lastColor_) return;
    // Stored before sending, so a handler that calls back into the control is compared with the
    // colour it is being told about.
    lastColor_ = color;
    if (GetManager() != nullptr) GetManager()->SendNotify(this, L"colorchanged");
}

// Unlike SetAlpha this sends no notification, so an owner can set the colour while handling a
// change without an echo.
void CHsvColorUI::SetColor(uint32_t argb) {
    const HsvParts hsv = RgbToHsv(argb);
    // A grey has no hue of its own. Keeping the old one stops the hue knob and the square from
    // jumping to another colour when the owner sets white, grey or black.
    if (hsv.v > kGreyLimit && hsv.s > kGreyLimit) hue_ = hsv.h;
    saturation_ = hsv.s;
    value_ = hsv.v;
    // A value without an alpha byte counts as opaque, so full transparency can only come from
    // SetAlpha(0) or the opacity bar.
    alpha_ = argb < 0x1000000u ? 1.0f : static_cast<float>(argb >> 24) / 255;
    // Taken from GetColor rather than argb, because the trip through HSV may round differently and
    // the next comparison uses GetColor too.
    lastColor_ = GetColor();
    Invalidate();
}

void CHsvColorUI::SetAlpha(int alpha) {
    const float wanted = static_cast<float>(std::clamp(alpha, 0, 255)) / 255;
    if (wanted == alpha_) return;
    alpha_ = wanted;
    Invalidate();
    FireColorChanged();
}

void CHsvColorUI::SetEyedropperActive(bool active) {
    if (active == eyedropperActive_) return;
    eyedropperActive_ = active;
    Invalidate();
}

// Reading clears the request, so one press of the button is answered once. The flag is set before
// "click" is sent, which lets the owner call this from its handler.
bool CHsvColorUI::TakeEyedropperRequest() {
    const bool requested = eyedropperRequested_;
    eyedropperRequested_ = false;
    return requested;
}

// Turns a point into fractions of the given part. Callers rule out Part::kNone first, since it
// would be taken for the opacity bar here.
void CHsvColorUI::ApplyPoint(Part part, POINT point) {
    const RECT& area = part == Part::kSquare ? square_ : part == Part::kHueBar ? hueBar_ : opacityBar_;
    const auto width = static_cast<float>(area.right - area.left);
    const auto height = static_cast<float>(area.bottom - area.top);
    if (width <= 0 || height <= 0) return;
    // Clamping pins the value at 0 or 1 while a drag runs past the edge. On a bar from x 30 to
    // 230, x 80 gives 50 / 200 = 0.25.
    const float across = std::clamp(static_cast<float>(point.x - area.left) / width, 0.0f, 1.0f);
    const float down = std::clamp(static_cast<float>(point.y - area.top) / height, 0.0f, 1.0f);
    float hue = hue_, saturation = saturation_, value = value_, alpha = alpha_;
    if (part == Part::kSquare) {
        saturation = across;
        // Value is 1 at the top of the square and 0 at the bottom.
        value = 1 - down;
    } else if (part == Part::kHueBar) {
        hue = across;
    } else {
        alpha = across;
    }
    if (hue == hue_ && saturation == saturation_ && value == value_ && alpha == alpha_) return;
    hue_ = hue;
    saturation_ = saturation;
    value_ = value;
    alpha_ = alpha;
    Invalidate();
    FireColorChanged();
}

void CHsvColorUI::HandleEvent(Wui::UIEventRecord& event) {
    switch (event.type) {
        case Wui::UIEventType::MouseEnter:
        case Wui::UIEventType::MouseLeave:
            hovered_ = event.type == Wui::UIEventType::MouseEnter;
            Invalidate();
            return;
        case Wui::UIEventType::ButtonDown:
            // The scale may have changed since the last layout, and the hit tests below need
            // current rectangles.
            UpdateLayout();
            if (IsInside(eyedropper_, event.mouse)) {
                buttonPressed_ = true;
                return;
            }
            // The part is chosen once, at the press; later moves keep adjusting it even when the
            // cursor strays over another part.
            dragPart_ = IsInside(square_, event.mouse)       ? Part::kSquare
                        : IsInside(hueBar_, event.mouse)     ? Part::kHueBar
                        : IsInside(opacityBar_, event.mouse) ? Part::kOpacityBar
                                                             : Part::kNone;
            if (dragPart_ == Part::kNone) break;
            ApplyPoint(dragPart_, event.mouse);
            return;
        case Wui::UIEventType::MouseMove:
            if (dragPart_ == Part::kNone) break;
            ApplyPoint(dragPart_, event.mouse);
            return;
        case Wui::UIEventType::ButtonUp:
            dragPart_ = Part::kNone;
            if (buttonPressed_) {
                buttonPressed_ = false;
                if (IsInside(eyedropper_, event.mouse)) {
                    // A request needs both press and release on the button. The flag must be up
                    // before the notification, as the owner may collect it at once.
                    eyedropperRequested_ = true;
                    if (GetManager() != nullptr) GetManager()->SendNotify(this, L"click");
                }
            }
            return;
        case Wui::UIEventType::SetCursor:
            if (!IsEnabled()) break;
            ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return;
        default:
            break;
    }
    CControlUI::HandleEvent(event);
}

Gdiplus::Bitmap* CHsvColorUI::GetSquareBitmap(int width, int height) {
    // Keyed by whole degrees, so small steps along the hue bar reuse the bitmap. The remainder
    // makes hue 1.0, which is 360 degrees, share the entry of hue 0.
    const long long hueDegree = static_cast<int>(hue_ * 360 + 0.5f) % 360;
    if (!squareBitmap_.Matches(width, height, hueDegree)) {
        const RgbParts pure = HsvToRgb(hue_, 1, 1);
        const float channels[3] = {pure.r, pure.g, pure.b};
        squareBitmap_ = {MakeArgbBitmap(width, height,
                                        [&](int column, int row) {
                                            const float t = (static_cast<float>(column) + 0.5f) / static_cast<float>(width);
                                            const float v = (1 - (static_cast<float>(row) + 0.5f) / static_cast<float>(height)) * 255;
                                            uint32_t pixel = 0xFF000000u;
                                            for (int i = 0; i < 3; ++i) {
                                                // Blends from white to the pure hue by saturation t,
                                                // then darkens by v. With pure red, t 0.5 and v 255,
                                                // red is 255 and green 127.5, rounded to 128.
                                                const int c = std::min(255, static_cast<int>((t * channels[i] + (1 - t)) * v + 0.5f));
                                                pixel |= static_cast<uint32_t>(c) << (16 - 8 * i);
                                            }
                                            return pixel;
                                        }),
                         width, height, hueDegree};
    }
    return squareBitmap_.bitmap.get();
}

Gdiplus::Bitmap* CHsvColorUI::GetHueBitmap(int width, int height) {
    // The gradient depends on the size alone, so the colour part of the key stays 0.
    if (!hueBitmap_.Matches(width, height, 0)) {
        hueBitmap_ = {MakeArgbBitmap(width, height,
                                     [width](int column, int) {
                                         return HsvToArgb((static_cast<float>(column) + 0.5f) / static_cast<float>(width), 1, 1);
                                     }),
                      width, height, 0};
    }
    return hueBitmap_.bitmap.get();
}

// The colour over a checkerboard of `cell`-pixel squares, its alpha growing
// from left to right, composed once: a checkerboard of rectangles drawn on
// every paint costs most of the paint.
Gdiplus::Bitmap* CHsvColorUI::GetOpacityBitmap(int width, int height, int cell) {
    const uint32_t rgb = OpaqueRgb() & 0xFFFFFFu;
    // The cell size sits above the 24 colour bits, so the two cannot mix. The current opacity is
    // left out: dragging along this bar does not rebuild its bitmap.
    const long long key = static_cast<long long>(cell) << 24 | rgb;
    if (!opacityBitmap_.Matches(width, height, key)) {
        opacityBitmap_ = {MakeArgbBitmap(width, height,
                                         [width, rgb, cell](int column, int row) {
                                             const float share = (static_cast<float>(column) + 0.5f) / static_cast<float>(width);
                                             const uint32_t alpha = std::min(255u, static_cast<uint32_t>(share * 255 + 0.5f));
                                             // Squares alternate between white and light grey. The
                                             // cell must not be 0; PaintBars passes at least 4.
                                             const uint32_t under = (column / cell + row / cell) % 2 == 0 ? 0xFF : 0xD6;
                                             uint32_t pixel = 0xFF000000u;
                                             for (int shift : {16, 8, 0}) {
                                                 const uint32_t over = (rgb >> shift) & 0xFF;
                                                 // Rounded integer blend: alpha 255 gives exactly the
                                                 // colour and alpha 0 exactly the square beneath. For
                                                 // black over white at alpha 128 it is (255 * 127 +
                                                 // 127) / 255 = 127.
                                                 pixel |= (over * alpha + under * (255 - alpha) + 127) / 255 << shift;
                                             }
                                             return pixel;
                                         }),
                          width, height, key};
    }
    return opacityBitmap_.bitmap.get();
}

void CHsvColorUI::PaintEyedropperButton(HDC dc, Gdiplus::Graphics& graphics, float scale) {
    if (IsRectEmpty(&eyedropper_)) return;
    const int box = static_cast<int>(24 * scale + 0.5f);
    // Centres the icon; in a button area smaller than the box the offset turns negative and the
    // icon overhangs both sides.
    const LONG x = eyedropper_.left + (eyedropper_.GetWidth() - box) / 2;
    const LONG y = eyedropper_.top + (eyedropper_.GetHeight() - box) / 2;
    const RECT icon{x, y, x + box, y + box};
    if (eyedropperActive_) {
        Gdiplus::GraphicsPath highlight;
        AddRoundRectPath(highlight, static_cast<float>(x) - 2 * scale, static_cast<float>(y) - 2 * scale,
                         static_cast<float>(box) + 4 * scale, static_cast<float>(box) + 4 * scale, 6 * scale);
        Gdiplus::SolidBrush fill(Gdiplus::Color(0xFFE8F0FF));
        graphics.FillPath(&fill, &highlight);
    }
    Wui::CUIRenderer::DrawImageSpec(dc, GetManager(), icon, GetPaintRect(), L"file='color_picker/eyedropper.svg'");
}

void CHsvColorUI::PaintBars(Gdiplus::Graphics& graphics, float scale) {
    const auto drawClipped = [&](const RECT& area, float radius, Gdiplus::Bitmap* bitmap) {
        if (IsRectEmpty(&area)) return;
        const Gdiplus::RectF box = ToRectF(area);
        Gdiplus::GraphicsPath outline;
        AddRoundRectPath(outline, box.X, box.Y, box.Width, box.Height, radius);
        // SetClip intersects with the clip in force, so without the restore the next part would be
        // cut by the outline of this one and disappear.
        const Gdiplus::GraphicsState unclipped = graphics.Save();
        graphics.SetClip(&outline, Gdiplus::CombineModeIntersect);
        if (bitmap != nullptr) {
            graphics.DrawImage(bitmap, static_cast<INT>(area.left), static_cast<INT>(area.top),
                               static_cast<INT>(area.right - area.left), static_cast<INT>(area.bottom - area.top));
        }
        graphics.Restore(unclipped);
    };
    const Wui::CUIRect& s = square_;
    drawClipped(s, 5 * scale, GetSquareBitmap(s.GetWidth(), s.GetHeight()));
    Gdiplus::GraphicsPath squareOutline;
    AddRoundRectPath(squareOutline, static_cast<float>(s.left), static_cast<float>(s.top), static_cast<float>(s.GetWidth()),
                     static_cast<float>(s.GetHeight()), 5 * scale);
    // Drawn after the clip is lifted, so the smoothed line covers the hard steps the clip leaves
    // along the rounded corners.
    Gdiplus::Pen edge(Gdiplus::Color(0xFFE7E9EE), scale);
    graphics.DrawPath(&edge, &squareOutline);
    // A radius of half the height gives the bar fully round ends.
    drawClipped(hueBar_, static_cast<float>(hueBar_.GetHeight()) / 2, GetHueBitmap(hueBar_.GetWidth(), hueBar_.GetHeight()));
    const int cell = std::max(4, static_cast<int>(6 * scale + 0.5f));
    drawClipped(opacityBar_, static_cast<float>(opacityBar_.GetHeight()) / 2,
                GetOpacityBitmap(opacityBar_.GetWidth(), opacityBar_.GetHeight(), cell));
}

void CHsvColorUI::PaintKnobs(Gdiplus::Graphics& graphics, float scale) {
    const RECT& place = GetPos();
    const float extra = hovered_ ? 0.5f * scale : 0.0f;
    Knob knob;
    knob.radius = 7 * scale + extra;
    knob.ringWidth = 2 * scale;
    knob.color = OpaqueRgb();
    const float squareX = saturation_ * static_cast<float>(square_.GetWidth()) + static_cast<float>(square_.left);
    const float squareY = (1 - value_) * static_cast<float>(square_.GetHeight()) + static_cast<float>(square_.top);
    // The limits are those of the control, not of the square: at value 0 the knob may hang over
    // the square's lower edge, while at value 1 it is pushed down to stay inside the control. Only
    // the drawing is shifted, not the colour.
    knob.centre = {ClampCentre(squareX, place.left, place.right, knob.radius),
                   ClampCentre(squareY, place.top, place.bottom, knob.radius)};
    DrawColorKnob(graphics, knob, scale);

    const auto barKnob = [&](const Wui::CUIRect& bar, float share, uint32_t color, bool underlay) {
        if (IsRectEmpty(&bar)) return;
        Knob k;
        // The knob is made taller than its bar: at scale 1 a bar 12 high gives radius 10.2, and
        // one 8 high gives the minimum of 7.
        k.radius = std::max(7 * scale, 0.85f * static_cast<float>(bar.GetHeight())) + extra;
        k.ringWidth = 3 * scale;
        k.color = color;
        k.whiteUnderlay = underlay;
        const float x = share * static_cast<float>(bar.GetWidth()) + static_cast<float>(bar.left);
        k.centre = {ClampCentre(x, place.left, place.right, k.radius), static_cast<float>(bar.top + bar.bottom) / 2};
        DrawColorKnob(graphics, k, scale);
    };
    barKnob(hueBar_, hue_, HsvToArgb(hue_, 1, 1), false);
    // The hue knob shows the pure hue, while this one shows the chosen colour with its alpha and
    // therefore needs the white underlay.
    barKnob(opacityBar_, alpha_, GetColor(), true);
}

bool CHsvColorUI::PaintContent(HDC dc, const RECT&, Wui::CControlUI*) {
    UpdateLayout();
    if (IsRectEmpty(&square_)) return true;
    const float scale = ScaleFactor();
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // The bitmaps are made at the size they are drawn, so nearest neighbour copies their pixels
    // without blurring.
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    PaintEyedropperButton(dc, graphics, scale);
    PaintBars(graphics, scale);
    // Knobs come last because they reach beyond their parts and would be painted over by the bars.
    PaintKnobs(graphics, scale);
    return true;
}
