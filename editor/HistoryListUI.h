#pragma once
// The history window's list: one card per history entry with its
// thumbnail, name, time, folder, pixel size and file size, stacked with
// gaps, scrolled by the wheel, with hover and press feedback and single or
// multiple selection (Ctrl toggles, Shift takes a range). It draws
// everything itself and reports "historyselectionchanged" (a mouse change
// of the selection), "historyitemopen" (double click) and "historyitemmenu"
// (right click) to its window.
//
// Thumbnails come from a worker thread (HistoryThumbnailLoader): a card
// shows an empty box until its picture is ready, and a file that cannot be
// read keeps the empty box without being tried again.
#include <windows.h>
#include <gdiplus.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/HistorySelection.h"
#include "editor/HistoryStore.h"
#include "editor/HistoryThumbnailLoader.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIListeners.h"

class CHistoryListUI : public Wui::CControlUI, public Wui::IMessageFilterUI {
public:
    CHistoryListUI();
    ~CHistoryListUI() override;

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void HandleEvent(Wui::UIEventRecord& event) override;
    bool PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI* stop) override;
    // The loader's notice that thumbnails are ready.
    LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

    // A new list: thumbnails, selection, scrolling and rows start afresh.
    void SetItems(const std::vector<HistoryEntry>& entries);
    // Null when there is no current row.
    const HistoryEntry* GetCurrentItem() const;
    const HistoryEntry* GetItem(int index) const;
    std::vector<std::wstring> GetSelectedPaths() const;
    void SelectAll();
    void ClearSelection();
    void ClearThumbnails();
    int HitTest(POINT point) const;
    int GetItemCount() const { return static_cast<int>(entries_.size()); }
    int GetSelectionCount() const { return static_cast<int>(selection_.rows.size()); }
    int GetCurrentRow() const { return selection_.current; }
    bool IsSelected(int row) const { return selection_.IsSelected(row); }

    // Geometry, in client coordinates: a row's card (wherever it lies) and
    // the scroll offset and its largest value.
    RECT GetCardRect(int row) const;
    RECT GetThumbnailBox(int row) const;
    int GetScrollOffset() const { return scrollOffset_; }
    int GetMaxScrollOffset() const;
    // Whether thumbnails of rows painted so far are still being loaded.
    bool IsLoadingThumbnails() const { return !loading_.empty(); }

    static std::wstring FormatFileSize(uint64_t bytes);
    static std::wstring FormatFileTime(const FILETIME& time);

private:
    int Scaled(int length) const;
    int Pitch() const;
    bool IsValidRow(int row) const { return row >= 0 && row < GetItemCount(); }
    void ScrollTo(int offset);
    void OnButtonDown(const Wui::UIEventRecord& event);
    void OnButtonUp(const Wui::UIEventRecord& event);
    void OnRightButtonDown(const Wui::UIEventRecord& event);
    void OnWheel(const Wui::UIEventRecord& event);
    void Notify(const wchar_t* type);
    // The row's thumbnail when it is ready; asks the loader for it once.
    Gdiplus::Bitmap* GetThumbnail(int row);
    void CollectThumbnails();
    enum class CardLook { Normal, Hover, Pressed, Selected };
    // A card's background without thumbnail, badge and texts, as top-down
    // 32-bit pixels of the card's size.
    struct CardImage {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
    };
    // The surface painted into: top-down 32-bit rows.
    struct Surface {
        uint32_t* bits;
        int width;
        int height;
    };
    CardLook LookOf(int row) const;
    const CardImage& GetCardImage(CardLook look);
    void CopyCardBackground(const Surface& surface, int row);
    void PaintThumbnailAndBadge(Gdiplus::Graphics& graphics, int row);
    void PaintScrollIndicator(Gdiplus::Graphics& graphics, int width, int height);
    void PaintEmptyText(HDC dc, int width, int height);
    void PaintTexts(HDC dc, int row, const RECT& card);

    std::vector<HistoryEntry> entries_;
    CardImage cardImages_[4];  // by CardLook
    std::map<std::wstring, std::unique_ptr<Gdiplus::Bitmap>> thumbnails_;  // null: could not be read
    std::set<std::wstring> loading_;
    HistoryThumbnailLoader loader_;
    Wui::CPaintManagerUI* noticeManager_ = nullptr;  // where the loader's notice is filtered
    HistorySelection selection_;
    int scrollOffset_ = 0;
    int wheelRemainder_ = 0;  // wheel delta × step not yet scrolled, in 1/120 pixels
    int hoverRow_ = -1;
    int pressedRow_ = -1;
    POINT pressPoint_{};
    bool moved_ = false;
    bool ctrl_ = false;
    bool shift_ = false;
};
