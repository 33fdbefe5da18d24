// Drag and drop: the data object a drag offers, its format enumerator, the
// drop source's answers, the drop target's effect rule and the paint
// manager's drags and drops.
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/UIControl.h"
#include "framework/core/UIDibBits.h"
#include "framework/core/UIDragSource.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/ManagedWindow.h"

namespace {

using Wui::CIDataObject;
using Wui::CIDropSource;

// A 4 x 3 bitmap of one colour (COLORREF).
HBITMAP SolidBitmap(COLORREF color) {
    // The bitmap is made compatible with the screen and not with a fresh memory DC, whose initial
    // bitmap is monochrome and would lose the colour.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 3);
    {
        // The inner block ends the selection and the DC before the bitmap is handed out, because a
        // bitmap can be selected into only one DC at a time. Destruction runs backwards: brush,
        // selection, then DC. The caller owns the returned bitmap.
        Wui::UIMemoryDc dc(screen);
        Wui::UISelection selected(dc.Get(), bitmap);
        Wui::UIBrushHandle brush(CreateSolidBrush(color));
        const RECT all{0, 0, 4, 3};
        FillRect(dc.Get(), &all, brush.Get());
    }
    ReleaseDC(nullptr, screen);
    return bitmap;
}

FORMATETC Format(CLIPFORMAT clipFormat, DWORD kinds, DWORD aspect = DVASPECT_CONTENT) {
    // An index of -1 asks for the whole content, and no target device is named.
    return FORMATETC{clipFormat, nullptr, aspect, -1, kinds};
}

// The data object of a drag of a red bitmap.
struct DragData {
    // Source and bitmap are initialised before the constructor's body runs, which needs both to
    // build the data object. The new source starts with one reference, which the destructor gives
    // back.
    CIDropSource* source = new CIDropSource();
    Wui::UIBitmapHandle bitmap{SolidBitmap(RGB(255, 0, 0))};
    CIDataObject* data = nullptr;
    DragData() {
        HDC screen = GetDC(nullptr);
        data = Wui::MakeBitmapDataObject(bitmap.Get(), screen, source);
        ReleaseDC(nullptr, screen);
    }
    ~DragData() {
        // Only the references are given back here. The bitmap handle deletes its bitmap after this
        // body, so the bitmap stays the struct's own.
        data->Release();
        source->Release();
    }
};

TEST(DragData, OffersTheBitmapAndAMetafileOfIt) {
    DragData drag;
    struct Case {
        FORMATETC format;
        HRESULT answer;
    };
    // Each stored entry is compared by aspect, then medium, then clipboard format, and a failed
    // search reports the mismatch of the last entry, the metafile. Text as GDI or metafile passes
    // the medium check there and fails on the format; text as GDI alone fails on the medium
    // already. The thumbnail request would fail on the medium too, but the aspect comes first. One
    // shared medium bit is enough for a match.
    const Case cases[] = {
        {Format(CF_BITMAP, TYMED_GDI), S_OK},
        {Format(CF_ENHMETAFILE, TYMED_ENHMF), S_OK},
        {Format(CF_ENHMETAFILE, TYMED_ENHMF | TYMED_HGLOBAL), S_OK},
        {Format(CF_DIB, TYMED_HGLOBAL), DV_E_TYMED},
        {Format(CF_TEXT, TYMED_GDI | TYMED_ENHMF), DV_E_CLIPFORMAT},
        {Format(CF_TEXT, TYMED_GDI), DV_E_TYMED},  // the last entry decides
        {Format(CF_BITMAP, TYMED_GDI, DVASPECT_THUMBNAIL), DV_E_DVASPECT},
    };
    for (const Case& c : cases) {
        FORMATETC format = c.format;
        EXPECT_EQ(drag.data->QueryGetData(&format), c.answer) << format.cfFormat << " " << format.tymed;
    }
    EXPECT_EQ(drag.data->QueryGetData(nullptr), E_INVALIDARG);

    // GetData hands out copies of what it holds.
    FORMATETC bitmapFormat = Format(CF_BITMAP, TYMED_GDI);
    STGMEDIUM medium{};
    ASSERT_EQ(drag.data->GetData(&bitmapFormat, &medium), S_OK);
    EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_GDI));
    // A different handle means that releasing the medium below cannot destroy the bitmap the drag
    // still needs.
    EXPECT_NE(medium.hBitmap, drag.bitmap.Get());
    BITMAP description{};
    ASSERT_NE(GetObjectW(medium.hBitmap, sizeof description, &description), 0);
    EXPECT_EQ(description.bmWidth, 4);
    EXPECT_EQ(description.bmHeight, 3);
    ReleaseStgMedium(&medium);

    // The metafile draws the same picture.
    FORMATETC metafileFormat = Format(CF_ENHMETAFILE, TYMED_ENHMF);
    ASSERT_EQ(drag.data->GetData(&metafileFormat, &medium), S_OK);
    BYTE* bits = nullptr;
    // A negative height gives a top-down picture, with its first row at the start of the bits.
    Wui::UIBitmapHandle played(Wui::CUIRenderer::CreateDib32(nullptr, 4, -3, &bits));
    {
        Wui::UIMemoryDc dc(nullptr);
        dc.SelectBitmap(played.Get());
        const RECT area{0, 0, 4, 3};
        PlayEnhMetaFile(dc.Get(), medium.hEnhMetaFile, &area);
    }
    // GDI may hold drawing back in a batch, so it has to be flushed before the bits are read
    // directly.
    GdiFlush();
    // Pixel 5 in rows of 4 is the second pixel of the second row. A pixel takes 4 bytes in the
    // order blue, green, red, so byte 4 * 5 + 2 = 22 is its red and byte 21 its green.
    EXPECT_EQ(bits[4 * 5 + 2], 255);  // red
    EXPECT_EQ(bits[4 * 5 + 1], 0);
    ReleaseStgMedium(&medium);

    FORMATETC text = Format(CF_TEXT, TYMED_HGLOBAL);
    // GetData gives one general answer for a format it does not have, where QueryGetData names the
    // part that did not fit.
    EXPECT_EQ(drag.data->GetData(&text, &medium), DV_E_FORMATETC);
    EXPECT_EQ(drag.data->GetDataHere(&text, &medium), E_NOTIMPL);
    EXPECT_EQ(drag.data->DAdvise(&text, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
}

TEST(DragData, EnumeratesItsFormatsInOrder) {
    DragData drag;
    IEnumFORMATETC* formats = nullptr;
    // Formats are listed only for reading from the object, not for setting data on it.
    EXPECT_EQ(drag.data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
    ASSERT_EQ(drag.data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);

    FORMATETC got[3] = {};
    ULONG fetched = 7;
    EXPECT_EQ(formats->Next(2, got, nullptr), S_FALSE);  // more than one needs a count
    // The refused call before did not move the position, so both formats are still to come. Asking
    // for three yields two, and S_FALSE says that fewer were delivered than wanted.
    EXPECT_EQ(formats->Next(3, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[0].cfFormat, CF_BITMAP);
    EXPECT_EQ(got[1].cfFormat, CF_ENHMETAFILE);
    // At the end the count is still written, as 0, so a caller can rely on it after S_FALSE.
    EXPECT_EQ(formats->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    formats->Reset();
    EXPECT_EQ(formats->Skip(1), S_OK);
    IEnumFORMATETC* clone = nullptr;
    // The clone takes over the position, here 1, and so delivers the metafile next. Its reading
    // does not move the original, which is still at 1 when it skips below.
    ASSERT_EQ(formats->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].cfFormat, CF_ENHMETAFILE);
    EXPECT_EQ(formats->Skip(1), S_FALSE);  // the end is reached
    EXPECT_EQ(formats->Clone(nullptr), E_POINTER);
    clone->Release();
    formats->Release();
}

// Counts the releases a storage medium's release object gets.
struct ReleaseCounter : IUnknown {
    int releases = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The counter lives on the stack and must never delete itself, so both counts are fixed values
    // and only the calls to Release are recorded.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override {
        ++releases;
        return 1;
    }
};

TEST(DragData, ReleasesEveryMediumItHoldsWhenReleased) {
    ReleaseCounter counter;
    auto* source = new CIDropSource();
    auto* data = new CIDataObject(source);
    for (CLIPFORMAT clipFormat : {CF_TEXT, CF_UNICODETEXT}) {
        FORMATETC format = Format(clipFormat, TYMED_HGLOBAL);
        STGMEDIUM medium{};
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 4);
        // ReleaseStgMedium calls Release on this object instead of freeing the global memory,
        // which makes each release of a medium countable.
        medium.pUnkForRelease = &counter;
        // TRUE hands the medium over: from now on the data object has to release it.
        ASSERT_EQ(data->SetData(&format, &medium, TRUE), S_OK);
        GlobalFree(medium.hGlobal);  // with a release object the medium's owner frees it
    }
    EXPECT_EQ(data->SetData(nullptr, nullptr, TRUE), E_INVALIDARG);
    // Neither storing the two media nor the refused call has released anything. The two releases
    // come only when the last reference to the data object goes.
    EXPECT_EQ(counter.releases, 0);
    data->Release();
    EXPECT_EQ(counter.releases, 2);
    source->Release();
}

TEST(DropSource, AnswersHowTheDragGoesOn) {
    struct Case {
        BOOL escape;
        DWORD keys;
        HRESULT answer;
        bool dropped;
    };
    // Escape wins even with a button held. Otherwise a held left or right button keeps the drag
    // going, and without one it ends in a drop; Ctrl alone is no button, so it drops as well.
    const Case cases[] = {
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL, false},
        {FALSE, MK_LBUTTON, S_OK, false},
        {FALSE, MK_RBUTTON | MK_SHIFT, S_OK, false},
        {FALSE, MK_CONTROL, DRAGDROP_S_DROP, true},
        {FALSE, 0, DRAGDROP_S_DROP, true},
    };
    for (const Case& c : cases) {
        // A new source for each case, so that IsDropped cannot carry over from the one before.
        auto* source = new CIDropSource();
        EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.answer) << c.keys;
        EXPECT_EQ(source->IsDropped(), c.dropped) << c.keys;
        EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
        void* answer = reinterpret_cast<void*>(1);
        EXPECT_EQ(source->QueryInterface(Wui::kIidDataObject, &answer), E_NOINTERFACE);
        EXPECT_EQ(answer, nullptr);
        ASSERT_EQ(source->QueryInterface(Wui::kIidDropSource, &answer), S_OK);
        EXPECT_EQ(answer, static_cast<IDropSource*>(source));
        // One reference came from new and one from QueryInterface, so the first Release leaves 1
        // and the second frees the source.
        EXPECT_EQ(source->Release(), 1u);
        source->Release();
    }
}

TEST(DropTarget, ChoosesTheEffectFromTheKeys) {
    const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    struct Case {
        DWORD keys;
        DWORD allowed;
        DWORD effect;
    };
    // Ctrl with Shift asks for a link, Ctrl for a copy and Shift for a move. If the source does
    // not allow what the keys ask for, the effect is none, with no second choice: Shift with only
    // copy allowed gives none. Without keys the first allowed of copy, move and link is taken, so
    // move with link gives move.
    const Case cases[] = {
        {MK_CONTROL | MK_SHIFT, all, DROPEFFECT_LINK},
        {MK_CONTROL | MK_SHIFT, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {MK_CONTROL, all, DROPEFFECT_COPY},
        {MK_SHIFT, all, DROPEFFECT_MOVE},
        {MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_NONE},
        {0, all, DROPEFFECT_COPY},
        {0, DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_MOVE},
        {0, DROPEFFECT_LINK, DROPEFFECT_LINK},
        {0, DROPEFFECT_NONE, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wui::CIDropTarget::ChooseDropEffect(c.keys, c.allowed), c.effect) << c.keys << " " << c.allowed;
    }
}

class RecordingTarget : public Wui::CIDropTarget {
public:
    std::vector<CLIPFORMAT> drops;
    bool OnDrop(FORMATETC* format, STGMEDIUM&, DWORD*) override {
        // Noting the format shows both that a drop was handed over and how many were.
        drops.push_back(format->cfFormat);
        return true;
    }
};

TEST(DropTarget, AcceptsOnlyOfferedFormatsAndHandsOverTheDrop) {
    DragData drag;
    const POINTL point{10, 10};
    struct Case {
        CLIPFORMAT wanted;
        DWORD enterEffect;
        size_t drops;
    };
    // The drag offers a bitmap and a metafile, so the first target finds its format and the one
    // that wants files finds nothing.
    const Case cases[] = {{CF_ENHMETAFILE, DROPEFFECT_COPY, 1}, {CF_HDROP, DROPEFFECT_NONE, 0}};
    for (const Case& c : cases) {
        RecordingTarget target;
        target.AddSupportedFormat(Format(c.wanted, c.wanted == CF_HDROP ? TYMED_HGLOBAL : TYMED_ENHMF));
        // The effect goes both ways: the source's allowed effects go in and the chosen one comes
        // out. With no keys held, copy or move gives copy.
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        ASSERT_EQ(target.DragEnter(drag.data, 0, point, &effect), S_OK);
        EXPECT_EQ(effect, c.enterEffect);
        effect = DROPEFFECT_MOVE;
        target.DragOver(MK_SHIFT, point, &effect);
        // DragOver gets no data object and so depends on what DragEnter found. A target that was
        // refused stays at none, although Shift with move allowed would otherwise give move.
        EXPECT_EQ(effect, c.enterEffect == DROPEFFECT_NONE ? DROPEFFECT_NONE : DROPEFFECT_MOVE);
        effect = DROPEFFECT_COPY;
        ASSERT_EQ(target.Drop(drag.data, 0, point, &effect), S_OK);
        EXPECT_EQ(target.drops.size(), c.drops);
        // The effect is none after an accepted drop as well, so only the recorded drop tells the
        // two cases apart.
        EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
        EXPECT_EQ(target.DragEnter(nullptr, 0, point, &effect), E_INVALIDARG);
    }
}

TEST(DibBits, TheBitsFollowTheHeaderAndItsTable) {
    struct Case {
        DWORD headerSize;
        WORD bitCount;
        DWORD compression;
        DWORD colorsUsed;
        size_t blockSize;
        size_t offset;  // 0: refused
    };
    // The offset is the header plus its colour table or masks. Without a colour count, 8 bits mean
    // 256 entries of 4 bytes, 1024 in all, and 4 bits mean 16 entries, 64 bytes; a count of 16 at
    // 8 bits also gives 64. A block of 1000 cannot hold 40 + 1024 = 1064. The count 0x40000000
    // times 4 is 2^32, which wraps to 0 in 32 bits and would then seem to fit.
    const Case cases[] = {
        {40, 8, BI_RGB, 0, 4096, 40 + 1024},
        {40, 4, BI_RGB, 0, 4096, 40 + 64},
        {40, 1, BI_RGB, 0, 4096, 40 + 8},
        {40, 8, BI_RGB, 16, 4096, 40 + 64},
        {40, 24, BI_RGB, 0, 4096, 40},
        {40, 32, BI_BITFIELDS, 0, 4096, 40 + 12},  // the three masks
        {40, 16, BI_BITFIELDS, 0, 4096, 40 + 12},
        {124, 32, BI_BITFIELDS, 0, 4096, 124},     // masks inside the header
        {12, 8, BI_RGB, 0, 4096, 12 + 768},        // a core header, 3-byte entries
        {40, 8, BI_RGB, 0, 1000, 0},               // the table does not fit
        {40, 8, BI_RGB, 0x40000000, 4096, 0},      // a hostile colour count
        {20, 8, BI_RGB, 0, 4096, 0},               // no header of that size
        {40, 24, BI_RGB, 0, 40, 0},                // no bits at all
    };
    for (const Case& c : cases) {
        // The buffer has at least 124 bytes, so that writing the header fields stays inside it
        // even when the case claims a block of only 40. It starts zeroed, which leaves the other
        // fields 0.
        std::vector<BYTE> block(c.blockSize < 124 ? 124 : c.blockSize);
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
        // The core header has 16-bit sizes, so its bit count lies at another place than in the
        // larger headers and needs its own type.
        if (c.headerSize == sizeof(BITMAPCOREHEADER)) {
            auto* core = reinterpret_cast<BITMAPCOREHEADER*>(block.data());
            core->bcSize = 12;
            core->bcBitCount = c.bitCount;
        } else {
            header->biSize = c.headerSize;
            header->biBitCount = c.bitCount;
            header->biCompression = c.compression;
            header->biClrUsed = c.colorsUsed;
        }
        // The function is told the size from the case, not the real size of the buffer, which may
        // be larger.
        EXPECT_EQ(Wui::DibBitsOffset(header, c.blockSize), c.offset)
            << c.headerSize << " " << c.bitCount << " " << c.colorsUsed;
    }
}

// A static control shows what is dropped on the manager bound to it.
TEST(PaintManagerDrop, ADroppedDibBecomesTheWindowsPicture) {
    HWND picture = CreateWindowExW(0, L"Static", L"", WS_POPUP | SS_BITMAP, 0, 0, 50, 50, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(picture, nullptr);
    {
        // The manager is bound to the window, so this block ends its life before the window is
        // destroyed.
        Wui::CPaintManagerUI manager;
        manager.Init(picture);
        const int width = 5;
        const int height = 2;
        // At 32 bits a row takes 4 * 5 = 20 bytes and needs no padding, so two rows add 40 bytes
        // to the 40-byte header. The pixels are left unset, as only the picture's size is checked.
        const size_t rowBytes = 4 * width;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + rowBytes * height);
        auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
        *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB};
        GlobalUnlock(block);
        FORMATETC format = Format(CF_DIB, TYMED_HGLOBAL);
        STGMEDIUM medium{};
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = block;
        EXPECT_TRUE(manager.OnDrop(&format, medium, nullptr));
        // The test still owns the block after OnDrop and frees it before asking for the picture,
        // so the bitmap shown must not depend on the dropped memory.
        ReleaseStgMedium(&medium);
        // The static control only lends its bitmap here; the test must not delete it.
        auto shown = reinterpret_cast<HBITMAP>(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
        ASSERT_NE(shown, nullptr);
        BITMAP description{};
        GetObjectW(shown, sizeof description, &description);
        EXPECT_EQ(description.bmWidth, width);
        EXPECT_EQ(description.bmHeight, height);
    }
    DestroyWindow(picture);
}

// Drags start only with the switch on, from a control that allows them,
// when the pointer moves with the left button held.
TEST(PaintManagerDrag, StartsFromADraggableControlWhenSwitchedOn) {
    // The drag handler below captures nothing, so it needs a static list to write to. Being
    // static, the list outlives each case and is cleared at the start of the next.
    static std::vector<Wui::CControlUI*> handed;
    struct Case {
        bool switchedOn;
        bool draggable;
        WPARAM moveKeys;
        size_t drags;
    };
    // The last case shows that the move must come with the left button and no other key: with
    // Shift added, the drag is prepared but not started.
    const Case cases[] = {
        {true, true, MK_LBUTTON, 1},
        {false, true, MK_LBUTTON, 0},
        {true, false, MK_LBUTTON, 0},
        {true, true, MK_LBUTTON | MK_SHIFT, 0},
    };
    for (const Case& c : cases) {
        handed.clear();
        QelixTest::ManagedWindow window(120, 80, WS_POPUP);
        auto* control = new Wui::CControlUI();
        control->SetAttribute(L"bkcolor", L"#FF336699");
        control->SetDragEnabled(c.draggable);
        window.Manager().SetDragEnabled(c.switchedOn);
        window.Manager().SetDragHandler([](Wui::CControlUI* pressed) {
            handed.push_back(pressed);
            return true;
        });
        window.Show(control);
        window.SendMouse(WM_MOUSEMOVE, 20, 20);
        window.SendMouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
        // The press alone puts the manager into the dragging state, if the switch is on and the
        // control allows it. The keys of the later move play no part yet, so the Shift case is
        // dragging here too.
        EXPECT_EQ(window.Manager().IsDragging(), c.switchedOn && c.draggable);
        window.SendMouse(WM_MOUSEMOVE, 30, 25, c.moveKeys);
        // The move hands the pressed control to the handler once, or not at all.
        EXPECT_EQ(handed.size(), c.drags);
        if (!handed.empty()) {
            EXPECT_EQ(handed[0], control);
        }
        window.SendMouse(WM_LBUTTONUP, 30, 25);
        // Letting go of the button leaves no dragging state behind, whether or not a drag was
        // handed over.
        EXPECT_FALSE(window.Manager().IsDragging());
    }
}

}  // namespace
