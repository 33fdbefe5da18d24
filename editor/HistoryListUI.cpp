/*
 * Draws a scrollable column of history cards with thumbnail, name, time, folder and sizes, and
 * turns mouse input into hover, press, selection and scrolling. Event handlers change the shared
 * row and scroll state and invalidate; PaintContent then rebuilds the visible part from that state
 * in an off-screen bitmap. Painting is also what starts the loading of thumbnails: GetThumbnail
 * requests a missing one, a registered window message reports it, and CollectThumbnails caches it
 * and asks for another paint. Rows are plain indexes into entries_, so replacing the entries has
 * to reset the rows remembered for hover, press and selection. The owner learns of selection
 * changes, opening and the context menu through the named notices sent by Notify.
 */
#include "editor/HistoryListUI.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace {

// 96-DPI lengths of the cards.
constexpr int kCardHeight = 112;
constexpr int kCardGap = 8;
// A strip at the right edge that the cards leave free for the scroll indicator; kScrollGap parts
// it from the cards.
constexpr int kScrollBand = 6;
constexpr int kScrollGap = 2;
constexpr int kBoxLeft = 14;
constexpr int kBoxWidth = 104;
constexpr int kBoxHeight = 78;
// Distance scrolled for one full wheel notch, a little over half of the 120 that a card and its
// gap take.
constexpr int kWheelStep = 64;
// The thumbnail box ends at 14 + 104 = 118, so the texts start 16 to the right of it. Changing the
// box's left or width means changing this too.
constexpr int kTextLeft = 134;
constexpr int kTimeWidth = 136;
constexpr int kSizeColumn = 92;
constexpr int kTextRight = 16;
constexpr int kMoveSlop = 6;

// Colors are ARGB with the alpha in the top byte; the border width goes to the pen as it is,
// without DPI scaling.
struct CardColors {
    DWORD fill;
    DWORD border;
    float width;
};

// Registering by name gives an id that does not collide with the window's own messages, which
// matters because FilterMessage sees messages meant for others too.
const UINT kThumbnailsReady = RegisterWindowMessageW(L"qelix.history.thumbnails");

// Adds the outline to `path`, one pixel short of the right and bottom edges so that a border drawn
// along it stays inside. When the corner circles do not fit, the plain rectangle is added instead:
// radius 10 in a width of 20 gives 20 >= 19.
void AddRoundRect(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& rect, float radius) {
    const float diameter = 2 * radius;
    if (diameter >= rect.Width - 1 || diameter >= rect.Height - 1) {
        path.AddRectangle(rect);
        return;
    }
    const float right = rect.X + rect.Width - 1 - diameter;
    const float bottom = rect.Y + rect.Height - 1 - diameter;
    path.AddArc(rect.X, rect.Y, diameter, diameter, 180, 90);
    path.AddArc(right, rect.Y, diameter, diameter, 270, 90);
    path.AddArc(right, bottom, diameter, diameter, 0, 90);
    path.AddArc(rect.X, bottom, diameter, diameter, 90, 90);
    path.CloseFigure();
}

Gdiplus::RectF ToRectF(const RECT& rect) {
    return Gdiplus::RectF(static_cast<float>(rect.left), static_cast<float>(rect.top),
                          static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top));
}

void FillRoundRect(Gdiplus::Graphics& graphics, const RECT& rect, float radius, DWORD color) {
    Gdiplus::GraphicsPath path;
    AddRoundRect(path, ToRectF(rect), radius);
    Gdiplus::SolidBrush brush{Gdiplus::Color(color)};
    graphics.FillPath(&brush, &path);
}

// The folder without its closing separator, with either slash accepted: "C:\a\b.png" gives "C:\a".
// A path without a separator gives an empty string, for which PaintTexts draws no folder.
std::wstring FolderOf(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

// Works on its own copy, so the rectangle passed in keeps its place. Painting uses it to turn
// window coordinates into coordinates of the bitmap.
RECT Offset(RECT rect, int dx, int dy) {
    OffsetRect(&rect, dx, dy);
    return rect;
}

}  // namespace

CHistoryListUI::CHistoryListUI() { SetBackgroundColor(0xFFFFFFFF); }

// The manager holds a bare pointer to this control as a message filter, so it has to be taken back
// before the control goes. The manager must therefore still exist here if a thumbnail was ever
// requested.
CHistoryListUI::~CHistoryListUI() {
    if (noticeManager_ != nullptr) noticeManager_->RemoveMessageFilter(this);
    ClearThumbnails();
}

const wchar_t* CHistoryListUI::GetClassName() const { return L"HistoryList"; }

// The void pointer holds the address of the CHistoryListUI itself; a caller has to cast it back to
// that type and not straight to one of its bases.
void* CHistoryListUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"HistoryList") == 0) return this;
    return CControlUI::GetInterfaceByName(name);
}

UINT CHistoryListUI::GetInputFlags() const { return Wui::kInputSetCursor; }

// At least 1 at any scale, so Pitch cannot become zero and is fit to divide by.
int CHistoryListUI::Scaled(int length) const { return std::max(1, Scale(length)); }

// Distance between the tops of two neighboring cards, 112 + 8 = 120 at 96 DPI. The two lengths are
// scaled separately, as in GetCardRect and HitTest; scaling their sum could round differently and
// let clicks drift from the drawn cards.
int CHistoryListUI::Pitch() const { return Scaled(kCardHeight) + Scaled(kCardGap); }

// A taller control has less to scroll, so an offset that was valid before may now lie beyond the
// end.
void CHistoryListUI::SetPos(const RECT& rect, bool invalidate) {
    CControlUI::SetPos(rect, invalidate);
    scrollOffset_ = std::clamp(scrollOffset_, 0, GetMaxScrollOffset());
}

// The gap below the last card is not scrolled into view. Ten cards at 96 DPI in a height of 500
// give 10 * 120 - 500 - 8 = 692. Zero when everything fits, which also keeps the range valid for
// the clamps that use it.
int CHistoryListUI::GetMaxScrollOffset() const {
    if (entries_.empty()) return 0;
    const RECT& pos = GetPos();
    return std::max(0, GetItemCount() * Pitch() - static_cast<int>(pos.bottom - pos.top) - Scaled(kCardGap));
}

// In window coordinates, with scrolling applied, so the card may lie outside the control. The row
// is not checked; GetCardImage relies on that and measures with row 0.
RECT CHistoryListUI::GetCardRect(int row) const {
    const RECT& pos = GetPos();
    const int top = pos.top + row * Pitch() - scrollOffset_;
    return RECT{pos.left, top, pos.right - Scaled(kScrollBand) - Scaled(kScrollGap), top + Scaled(kCardHeight)};
}

// Centered vertically in the card: (112 - 78) / 2 = 17 from its top at 96 DPI.
RECT CHistoryListUI::GetThumbnailBox(int row) const {
    const RECT card = GetCardRect(row);
    const int left = card.left + Scaled(kBoxLeft);
    const int top = card.top + (Scaled(kCardHeight) - Scaled(kBoxHeight)) / 2;
    return RECT{left, top, left + Scaled(kBoxWidth), top + Scaled(kBoxHeight)};
}

// Row of the card at a window point, or -1 in a gap, above the list or past the last card. Just
// the height counts, so the strip beside a card belongs to its row. With a pitch of 120, y = 235
// is row 1 with remainder 115, which is past the card's 112 and so in the gap.
int CHistoryListUI::HitTest(POINT point) const {
    const int pitch = Pitch();
    if (entries_.empty() || pitch <= 0) return -1;
    const int y = scrollOffset_ + point.y - GetPos().top;
    // Needed before the division, which rounds toward zero and would turn a small negative y into
    // row 0.
    if (y < 0) return -1;
    const int row = y / pitch;
    if (!IsValidRow(row)) return -1;
    return y % pitch < Scaled(kCardHeight) ? row : -1;
}

// Replaces the list and starts again at the top. The hovered, pressed and selected rows are
// dropped because their indexes would now mean other entries. No notice is sent, so the caller has
// to refresh whatever depends on the selection.
void CHistoryListUI::SetItems(const std::vector<HistoryEntry>& entries) {
    ClearThumbnails();
    entries_ = entries;
    scrollOffset_ = 0;
    wheelRemainder_ = 0;
    hoverRow_ = -1;
    pressedRow_ = -1;
    selection_.Reset();
    Invalidate();
}

const HistoryEntry* CHistoryListUI::GetCurrentItem() const { return GetItem(selection_.current); }

// Null for an invalid row. The pointer leads into entries_ and must not be kept across a call to
// SetItems.
const HistoryEntry* CHistoryListUI::GetItem(int index) const {
    return IsValidRow(index) ? &entries_[static_cast<size_t>(index)] : nullptr;
}

std::vector<std::wstring> CHistoryListUI::GetSelectedPaths() const {
    std::vector<std::wstring> paths;
    for (int row : selection_.rows) {
        if (IsValidRow(row)) paths.push_back(entries_[static_cast<size_t>(row)].path);
    }
    return paths;
}

// Sends no notice, unlike a selection made with the mouse; the same goes for ClearSelection.
void CHistoryListUI::SelectAll() {
    selection_.SelectAll(GetItemCount());
    Invalidate();
}

void CHistoryListUI::ClearSelection() {
    if (selection_.rows.empty()) return;
    // The current row is left as it was, so GetCurrentItem can still return an entry after this.
    selection_.rows.clear();
    Invalidate();
}

// Emptying loading_ as well makes CollectThumbnails drop a picture that arrives late, unless its
// path has been requested again. Pointers obtained from GetThumbnail are invalid afterwards.
void CHistoryListUI::ClearThumbnails() {
    thumbnails_.clear();
    loading_.clear();
    loader_.Clear();
}

void CHistoryListUI::Notify(const wchar_t* type) {
    if (GetManager() != nullptr) GetManager()->SendNotify(this, type);
}

void CHistoryListUI::ScrollTo(int offset) {
    const int clamped = std::clamp(offset, 0, GetMaxScrollOffset());
    // Wheel turns left over at either end do not count against the next turn.
    if (clamped != offset) wheelRemainder_ = 0;
    scrollOffset_ = clamped;
    Invalidate();
}

void CHistoryListUI::HandleEvent(Wui::UIEventRecord& event) {
    switch (event.type) {
    case Wui::UIEventType::MouseMove: {
        const int row = HitTest(event.mouse);
        if (row != hoverRow_) {
            hoverRow_ = row;
            Invalidate();
        }
        const int dx = event.mouse.x - pressPoint_.x;
        const int dy = event.mouse.y - pressPoint_.y;
        // Squared lengths save the root: 4 and 4 give 32, within 36, while 5 and 4 give 41 and
        // count as a move. Once set, the flag stays until the button is released or pressed again,
        // so dragging away and back is no click.
        if (pressedRow_ >= 0 && dx * dx + dy * dy > kMoveSlop * kMoveSlop) moved_ = true;
        return;
    }
    case Wui::UIEventType::MouseLeave:
        if (hoverRow_ != -1) {
            hoverRow_ = -1;
            Invalidate();
        }
        return;
    case Wui::UIEventType::MouseEnter:
        return;
    case Wui::UIEventType::ButtonDown:
        OnButtonDown(event);
        return;
    case Wui::UIEventType::ButtonUp:
        OnButtonUp(event);
        return;
    case Wui::UIEventType::RightButtonDown:
        OnRightButtonDown(event);
        return;
    case Wui::UIEventType::DoubleClick: {
        const int row = HitTest(event.mouse);
        if (row < 0) return;
        // The selection is changed and announced before the open notice, so that a handler of it
        // finds the double-clicked card as the current item.
        selection_.SelectOnly(row);
        Invalidate();
        Notify(L"historyselectionchanged");
        Notify(L"historyitemopen");
        return;
    }
    case Wui::UIEventType::ScrollWheel:
        OnWheel(event);
        return;
    case Wui::UIEventType::SetCursor:
        ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return;
    default:
        CControlUI::HandleEvent(event);
        return;
    }
}

// Just records the press; the selection changes on release. The modifier keys are taken now, so
// letting go of Ctrl or Shift before the button does not alter the click. A press outside the
// cards leaves pressedRow_ at -1.
void CHistoryListUI::OnButtonDown(const Wui::UIEventRecord& event) {
    pressPoint_ = event.mouse;
    pressedRow_ = HitTest(event.mouse);
    moved_ = false;
    ctrl_ = (event.keyState & Wui::kKeyStateControl) != 0 || GetKeyState(VK_CONTROL) < 0;
    shift_ = (event.keyState & Wui::kKeyStateShift) != 0 || GetKeyState(VK_SHIFT) < 0;
    Invalidate();
}

// A click needs press and release on the same card without a move between. Press and release both
// outside the cards, without Ctrl or Shift, clear the selection. Other combinations, such as a
// press on one card released on another, leave it alone.
void CHistoryListUI::OnButtonUp(const Wui::UIEventRecord& event) {
    const int row = HitTest(event.mouse);
    if (pressedRow_ >= 0) {
        if (row == pressedRow_ && !moved_) {
            selection_.Click(row, ctrl_, shift_);
            Invalidate();
            Notify(L"historyselectionchanged");
        }
    } else if (row < 0 && !moved_ && !ctrl_ && !shift_ && !selection_.rows.empty()) {
        selection_.Reset();
        Invalidate();
        Notify(L"historyselectionchanged");
    }
    // Without this, a later release with no press before it could pass for a click on the old row.
    pressedRow_ = -1;
    moved_ = false;
    Invalidate();
}

void CHistoryListUI::OnRightButtonDown(const Wui::UIEventRecord& event) {
    const int row = HitTest(event.mouse);
    if (row < 0) return;
    if (!selection_.IsSelected(row)) {
        selection_.SelectOnly(row);
        Invalidate();
        Notify(L"historyselectionchanged");
    } else {
        // A right click inside a selection keeps the other selected rows, so the menu can act on
        // the whole group; just the current row moves. The selected rows stay the same, so no
        // selection notice is sent.
        selection_.current = row;
    }
    Notify(L"historyitemmenu");
}

void CHistoryListUI::OnWheel(const Wui::UIEventRecord& event) {
    // The high word is signed: it has to pass through short, or turns toward the user would become
    // large positive numbers.
    const auto delta = static_cast<short>(HIWORD(event.wParam));
    if (delta == 0) return;
    // A high-resolution wheel sends small deltas: they add up to whole steps.
    wheelRemainder_ += delta * Scaled(kWheelStep);
    // Three deltas of 40 at 96 DPI add 2560 each: 21 pixels with 40 left, 21 with 80 left, then 22
    // with 0 left, together the 64 of a full notch. Division rounds toward zero, so the remainder
    // keeps the direction of the turn.
    const int pixels = wheelRemainder_ / WHEEL_DELTA;
    // Has to come before ScrollTo, which may set the remainder to zero at either end of the list.
    wheelRemainder_ -= pixels * WHEEL_DELTA;
    ScrollTo(scrollOffset_ - pixels);
}

// Leaves `handled` false even for the thumbnail notice, so the message is not claimed from anyone
// else who waits for it.
LRESULT CHistoryListUI::FilterMessage(UINT message, WPARAM, LPARAM, bool& handled) {
    handled = false;
    if (message == kThumbnailsReady) CollectThumbnails();
    return 0;
}

void CHistoryListUI::CollectThumbnails() {
    std::vector<HistoryThumbnail> finished = loader_.TakeFinished();
    if (finished.empty()) return;
    for (HistoryThumbnail& thumbnail : finished) {
        // A path that is no longer in loading_ was forgotten by ClearThumbnails, and its picture
        // is dropped.
        if (loading_.erase(thumbnail.path) == 0) continue;
        // An empty bitmap is cached too; GetThumbnail then finds the entry, returns null and does
        // not request the path again.
        thumbnails_[thumbnail.path] = std::move(thumbnail.bitmap);
    }
    Invalidate();
}

// Returns the cached picture, which the cache keeps owning, or null while there is none. The first
// call for a path requests it from the loader; the card is painted with its empty box until
// CollectThumbnails brings the picture and repaints.
Gdiplus::Bitmap* CHistoryListUI::GetThumbnail(int row) {
    const HistoryEntry* entry = GetItem(row);
    if (entry == nullptr) return nullptr;
    const auto cached = thumbnails_.find(entry->path);
    if (cached != thumbnails_.end()) return cached->second.get();
    Wui::CPaintManagerUI* manager = GetManager();
    // The manager is tested first: otherwise the path would be marked as loading without a request
    // and would never be asked for. A failed insert means that the request is already running.
    if (manager == nullptr || !loading_.insert(entry->path).second) return nullptr;
    // Done at the first request, as the control may have had no manager earlier, and before
    // Request so that the loader knows whom to notify. If the filter is refused, noticeManager_
    // stays null and the next request tries again.
    if (noticeManager_ == nullptr && manager->AddMessageFilter(this)) {
        noticeManager_ = manager;
        loader_.SetNotifyWindow(manager->GetWindowHandle(), kThumbnailsReady);
    }
    loader_.Request(entry->path, SIZE{Scaled(kBoxWidth), Scaled(kBoxHeight)});
    return nullptr;
}

// Paints the whole control whatever part is asked for: card backgrounds as copied pixels, then
// thumbnails, badges and the scroll indicator with GDI+, then texts with GDI, and last one blit to
// the screen, which avoids flicker.
bool CHistoryListUI::PaintContent(HDC dc, const RECT&, Wui::CControlUI*) {
    const RECT& pos = GetPos();
    const int width = pos.right - pos.left;
    const int height = pos.bottom - pos.top;
    if (width <= 0 || height <= 0) return true;
    BYTE* bits = nullptr;
    // The negative height makes the rows run top-down, as the pixel copying and the GDI+ bitmap on
    // the same memory expect.
    Wui::UIBitmapHandle surface(Wui::CUIRenderer::CreateDib32(dc, width, -height, &bits));
    Wui::UIMemoryDc canvas(dc);
    if (!surface || !canvas || !canvas.SelectBitmap(surface.Get())) return true;
    Surface pixels{reinterpret_cast<uint32_t*>(bits), width, height};
    std::fill(pixels.bits, pixels.bits + static_cast<size_t>(width) * height, 0xFFFFFFFFu);
    // Just the rows in view are painted, and so just their thumbnails are requested. Offset 250
    // and height 500 with a pitch of 120 give rows 2 to 6. An empty list gives -1 as the last row
    // and the loops do not run.
    const int first = scrollOffset_ / Pitch();
    const int last = std::min(GetItemCount() - 1, (scrollOffset_ + height) / Pitch());
    for (int row = first; row <= last; ++row) CopyCardBackground(pixels, row);
    {
        // GDI+ draws straight into the surface's pixels, which is much
        // cheaper than drawing through the memory DC.
        Gdiplus::Bitmap target(width, height, width * 4, PixelFormat32bppPARGB, bits);
        Gdiplus::Graphics graphics(&target);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        for (int row = first; row <= last; ++row) PaintThumbnailAndBadge(graphics, row);
        PaintScrollIndicator(graphics, width, height);
    }
    // The texts come after the block above has ended, so the GDI+ objects are gone before GDI
    // draws into the same pixels.
    for (int row = first; row <= last; ++row) {
        const RECT card = Offset(GetCardRect(row), -pos.left, -pos.top);
        if (card.bottom >= 0 && card.top <= height) PaintTexts(canvas.Get(), row, card);
    }
    if (entries_.empty()) PaintEmptyText(canvas.Get(), width, height);
    BitBlt(dc, pos.left, pos.top, width, height, canvas.Get(), 0, 0, SRCCOPY);
    return true;
}

// The order is the precedence: a selected card looks the same under the mouse or pressed, and a
// pressed one loses that look once the mouse has moved too far for a click.
CHistoryListUI::CardLook CHistoryListUI::LookOf(int row) const {
    if (selection_.IsSelected(row)) return CardLook::Selected;
    if (row == pressedRow_ && !moved_) return CardLook::Pressed;
    if (row == hoverRow_) return CardLook::Hover;
    return CardLook::Normal;
}

const CHistoryListUI::CardImage& CHistoryListUI::GetCardImage(CardLook look) {
    // Indexed by the value of CardLook, so the entries must stay in the order of its enumerators.
    static const CardColors kColors[] = {
        {0xFFF6F7F9, 0xFFECEEF1, 1}, {0xFFEFF2F6, 0xFFD6DCE4, 1}, {0xFFE9EDF3, 0xFFD6DCE4, 1}, {0xFFEAF1FE, 0xFF2B6CE8, 2}};
    // Row 0 stands for any card, since they share one size; subtracting its own corner cancels the
    // scroll offset.
    const RECT card = Offset(GetCardRect(0), -GetCardRect(0).left, -GetCardRect(0).top);
    CardImage& image = cardImages_[static_cast<size_t>(look)];
    // One picture is kept for each look. A new control width or scale changes the card's size and
    // makes it draw again.
    if (image.width == card.right && image.height == card.bottom) return image;
    // The card on the list's white, its thumbnail box still empty: drawn
    // once for each look and size, copied for every card.
    image.width = card.right;
    image.height = card.bottom;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0xFFFFFFFFu);
    Gdiplus::Bitmap target(image.width, image.height, image.width * 4, PixelFormat32bppPARGB,
                           reinterpret_cast<BYTE*>(image.pixels.data()));
    Gdiplus::Graphics graphics(&target);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    const CardColors& colors = kColors[static_cast<size_t>(look)];
    Gdiplus::GraphicsPath path;
    AddRoundRect(path, ToRectF(card), static_cast<float>(Scaled(10)));
    Gdiplus::SolidBrush fill{Gdiplus::Color(colors.fill)};
    graphics.FillPath(&fill, &path);
    Gdiplus::Pen border(Gdiplus::Color(colors.border), colors.width);
    graphics.DrawPath(&border, &path);
    const RECT box = Offset(GetThumbnailBox(0), -GetCardRect(0).left, -GetCardRect(0).top);
    FillRoundRect(graphics, box, static_cast<float>(Scaled(6)), 0xFFF1F3F6);
    return image;
}

// Copies finished pixels without blending; the picture's corners already hold the list's white.
void CHistoryListUI::CopyCardBackground(const Surface& surface, int row) {
    const CardImage& image = GetCardImage(LookOf(row));
    const RECT& pos = GetPos();
    const RECT card = Offset(GetCardRect(row), -pos.left, -pos.top);
    const int columns = std::min(image.width, surface.width - static_cast<int>(card.left));
    if (columns <= 0 || card.left < 0) return;
    for (int y = std::max(0, static_cast<int>(-card.top)); y < image.height && card.top + y < surface.height; ++y) {
        std::copy_n(&image.pixels[static_cast<size_t>(y) * image.width], columns,
                    surface.bits + static_cast<size_t>(card.top + y) * surface.width + card.left);
    }
}

void CHistoryListUI::PaintThumbnailAndBadge(Gdiplus::Graphics& graphics, int row) {
    const RECT& pos = GetPos();
    const RECT box = Offset(GetThumbnailBox(row), -pos.left, -pos.top);
    if (Gdiplus::Bitmap* thumbnail = GetThumbnail(row)) {
        const int boxWidth = box.right - box.left;
        const int boxHeight = box.bottom - box.top;
        const SIZE size = HistoryThumbnailLoader::Fit(
            SIZE{static_cast<LONG>(thumbnail->GetWidth()), static_cast<LONG>(thumbnail->GetHeight())},
            SIZE{boxWidth, boxHeight});
        if (size.cx > 0) {
            Gdiplus::GraphicsPath clip;
            AddRoundRect(clip, ToRectF(box), static_cast<float>(Scaled(6)));
            // Keeps the picture's corners from covering the rounded corners of the box.
            graphics.SetClip(&clip);
            // Thumbnails are made at the box's size: one to one, no filter is needed.
            const bool unscaled = size.cx == static_cast<LONG>(thumbnail->GetWidth()) &&
                                  size.cy == static_cast<LONG>(thumbnail->GetHeight());
            if (unscaled) graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
            graphics.DrawImage(thumbnail, static_cast<INT>(box.left + (boxWidth - size.cx) / 2),
                               static_cast<INT>(box.top + (boxHeight - size.cy) / 2), size.cx, size.cy);
            // Set back because the same graphics object goes on to paint the other cards, whose
            // pictures may need scaling.
            if (unscaled) graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            graphics.ResetClip();
        }
    }
    if (!selection_.IsSelected(row) || Scaled(22) < 6) return;
    const float diameter = static_cast<float>(Scaled(22));
    const float left = static_cast<float>(box.left + Scaled(3));
    const float top = static_cast<float>(box.top + Scaled(3));
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
    graphics.FillEllipse(&white, left, top, diameter, diameter);
    // The blue disc is inset by 1.5 on each side, which leaves a white ring that sets the badge
    // off from the picture: 19 across inside 22 at 96 DPI.
    Gdiplus::SolidBrush blue(Gdiplus::Color(0xFF2B6CE8));
    graphics.FillEllipse(&blue, left + 1.5f, top + 1.5f, diameter - 3, diameter - 3);
    const float k = diameter / static_cast<float>(Scaled(22));
    const float cx = left + diameter / 2;
    const float cy = top + diameter / 2;
    Gdiplus::Pen tick(Gdiplus::Color(0xFFFFFFFF), 2 * k);
    tick.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
    const Gdiplus::PointF points[] = {{cx - 4 * k, cy + 0.1f * k}, {cx - 1.1f * k, cy + 3 * k}, {cx + 4.2f * k, cy - 3.2f * k}};
    graphics.DrawLines(&tick, points, 3);
}

void CHistoryListUI::PaintScrollIndicator(Gdiplus::Graphics& graphics, int width, int height) {
    const int largest = GetMaxScrollOffset();
    if (largest <= 0) return;
    const int track = height - Scaled(4);
    const int content = GetItemCount() * Pitch() - Scaled(kCardGap);
    // The indicator's share of the track is the visible share of the content: height 500 and
    // content 1192 give 496 * 500 / 1192 = 208. The 64-bit product keeps long lists from
    // overflowing.
    int length = content < 1 ? track : static_cast<int>(static_cast<long long>(track) * height / content);
    // Keeps the indicator visible when a long list would shrink it to almost nothing.
    length = std::max(length, Scaled(28));
    // The travel is what the length leaves of the track. In the same example offset 346 of 692
    // gives 2 + 288 * 346 / 692 = 146, and the largest offset puts the bottom edge 2 above the
    // control's.
    const int top = Scaled(2) + static_cast<int>(static_cast<long long>(track - length) * scrollOffset_ / largest);
    const int left = width - Scaled(kScrollBand) + (Scaled(kScrollBand) - Scaled(4)) / 2;
    FillRoundRect(graphics, RECT{left, top, left + Scaled(4), top + length}, static_cast<float>(Scaled(4)) / 2,
                  0xFFC9CDD4);
}

// Places two centered lines around the middle: the title ends 6 above it and the hint starts at
// it.
void CHistoryListUI::PaintEmptyText(HDC dc, int width, int height) {
    RECT title{0, height / 2 - Scaled(34), width, height / 2 - Scaled(6)};
    RECT hint{0, height / 2, width, height / 2 + Scaled(26)};
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    Wui::CUIRenderer::DrawPlainText(dc, GetManager(), title, L"还没有截图记录", 0xFF1F2329, 0, format);
    Wui::CUIRenderer::DrawPlainText(dc, GetManager(), hint, L"抓一张图保存下来，就会出现在这里", 0xFF8F959E, 2, format);
}

// Two lines of text in columns. For a card 600 wide at 96 DPI the name runs from 134 to 492, the
// time from 134 to 270, the folder from 270 to 492 and both sizes, right-aligned, from 492 to 584.
// The row must be valid, as entries_ is indexed unchecked.
void CHistoryListUI::PaintTexts(HDC dc, int row, const RECT& card) {
    const HistoryEntry& entry = entries_[static_cast<size_t>(row)];
    Wui::CPaintManagerUI* manager = GetManager();
    // Without DT_NOPREFIX an ampersand in a file name would vanish and underline the next letter.
    const UINT line = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const int textLeft = card.left + Scaled(kTextLeft);
    const int nameRight = card.right - Scaled(kSizeColumn) - Scaled(kTextRight);
    const int upper = card.top + Scaled(26);
    const int lower = card.top + Scaled(58);
    const int columnRight = card.right - Scaled(kTextRight);

    RECT name{textLeft, upper, nameRight, upper + Scaled(26)};
    if (name.right > name.left) {
        Wui::CUIRenderer::DrawPlainText(dc, manager, name, entry.name.c_str(), 0xFF1F2329, 0, line | DT_END_ELLIPSIS);
    }
    RECT time{textLeft, lower, textLeft + Scaled(kTimeWidth), lower + Scaled(22)};
    Wui::CUIRenderer::DrawPlainText(dc, manager, time, FormatFileTime(entry.modified).c_str(), 0xFF8F959E, 2, line);
    RECT folder{textLeft + Scaled(kTimeWidth), lower, nameRight, lower + Scaled(22)};
    const std::wstring folderText = FolderOf(entry.path);
    // On a narrow card the size column moves left into the time, and no room is left for the
    // folder.
    if (folder.right > folder.left && !folderText.empty()) {
        Wui::CUIRenderer::DrawPlainText(dc, manager, folder, folderText.c_str(), 0xFFB0B5BE, 2,
                                        line | DT_PATH_ELLIPSIS);
    }
    wchar_t pixels[64] = L"--";
    // Entries without a known width and height keep the dashes.
    if (entry.width >= 1 && entry.height >= 1) std::swprintf(pixels, 64, L"%d \u00D7 %d", entry.width, entry.height);
    RECT pixelSize{nameRight, upper, columnRight, upper + Scaled(26)};
    Wui::CUIRenderer::DrawPlainText(dc, manager, pixelSize, pixels, 0xFF8F959E, 2, line | DT_RIGHT);
    RECT fileSize{nameRight, lower, columnRight, lower + Scaled(22)};
    Wui::CUIRenderer::DrawPlainText(dc, manager, fileSize, FormatFileSize(entry.size).c_str(), 0xFF8F959E, 2,
                                    line | DT_RIGHT);
}

// Units are steps of 1024 and end at MB: 1536 gives "1.5 KB" and 1 GB gives "1024.0 MB". Just
// below a limit the rounding shows, as 1048575 bytes give "1024.0 KB".
std::wstring CHistoryListUI::FormatFileSize(uint64_t bytes) {
    wchar_t text[64];
    if (bytes < 1024) {
        std::swprintf(text, 64, L"%llu B", static_cast<unsigned long long>(bytes));
    } else if (bytes < 1048576) {
        std::swprintf(text, 64, L"%.1f KB", static_cast<double>(bytes) / 1024);
    } else {
        std::swprintf(text, 64, L"%.1f MB", static_cast<double>(bytes) / 1048576);
    }
    return text;
}

// Converts the UTC file time to the user's time zone, with year first and 24 hours. A time that
// cannot be converted gives an empty string, so its column stays blank.
std::wstring CHistoryListUI::FormatFileTime(const FILETIME& time) {
    SYSTEMTIME universal{};
    SYSTEMTIME local{};
    if (!FileTimeToSystemTime(&time, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
        return std::wstring();
    }
    wchar_t text[32];
    std::swprintf(text, 32, L"%04d-%02d-%02d %02d:%02d:%02d", local.wYear, local.wMonth, local.wDay, local.wHour,
                  local.wMinute, local.wSecond);
    return text;
}
