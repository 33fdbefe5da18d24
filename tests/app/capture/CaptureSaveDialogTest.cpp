#include <gtest/gtest.h>

#include <windows.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include "app/capture/CaptureSaveDialog.h"
#include "app/shell/OutputSettings.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SentInput.h"
#include "tests/support/TestWindow.h"

namespace {

TEST(CaptureSaveDialog, ChosenFilterFixesTheExtension) {
    struct Case {
        const wchar_t* path;
        int filter;
        const wchar_t* fixed;
    };
    const Case cases[] = {
        // PNG takes any path as typed.
        {L"C:\\图\\截图.jpg", kSaveFilterPng, L"C:\\图\\截图.jpg"},
        {L"C:\\图\\截图", kSaveFilterPng, L"C:\\图\\截图"},
        // BMP, JPEG, WebP, PDF: another extension is replaced, any case of their own kept.
        {L"C:\\图\\截图.png", kSaveFilterBmp, L"C:\\图\\截图.bmp"},
        {L"C:\\图\\截图.BMP", kSaveFilterBmp, L"C:\\图\\截图.BMP"},
        {L"C:\\图\\截图.png", kSaveFilterJpeg, L"C:\\图\\截图.jpg"},
        {L"C:\\图\\截图.jpeg", kSaveFilterJpeg, L"C:\\图\\截图.jpg"},
        {L"D:\\a.b.c", kSaveFilterWebP, L"D:\\a.b.webp"},
        {L"C:\\图\\说明.txt", kSaveFilterPdf, L"C:\\图\\说明.pdf"},
        // ... and a file name without one stays, also under a folder with a dot.
        {L"C:\\图\\截图", kSaveFilterBmp, L"C:\\图\\截图"},
        {L"C:\\版本.1\\截图", kSaveFilterJpeg, L"C:\\版本.1\\截图"},
        {L"C:/版本.1/截图", kSaveFilterPdf, L"C:/版本.1/截图"},
        // The project filter replaces or appends.
        {L"C:\\图\\截图.png", kSaveFilterProject, L"C:\\图\\截图.qelix"},
        {L"C:\\图\\截图", kSaveFilterProject, L"C:\\图\\截图.qelix"},
        {L"C:\\版本.1\\截图", kSaveFilterProject, L"C:\\版本.1\\截图.qelix"},
        {L"C:\\图\\截图.QELIX", kSaveFilterProject, L"C:\\图\\截图.QELIX"},
        // An index the dialog never gives changes nothing.
        {L"C:\\图\\截图.png", 0, L"C:\\图\\截图.png"},
        {L"C:\\图\\截图.png", 7, L"C:\\图\\截图.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(FixSavePathForFilter(c.path, c.filter), c.fixed) << c.path << " " << c.filter;
}

TEST(CaptureSaveDialog, QualityFollowsThePathsFormat) {
    struct Case {
        const wchar_t* path;
        int quality;
    };
    const Case cases[] = {
        {L"C:\\图\\截图.jpg", 92}, {L"C:\\图\\截图.JPEG", 92}, {L"C:\\图\\截图.png", 0},
        {L"C:\\图\\截图.webp", 0}, {L"C:\\jpg\\截图", 0},       {L"C:\\a.jpg\\截图.bmp", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetSaveQualityForPath(c.path), c.quality) << c.path;
}

// The six kinds in filter-index order.
const wchar_t kFilterList[] = L"PNG (*.png)\0*.png\0BMP (*.bmp)\0*.bmp\0JPEG (*.jpg)\0*.jpg\0"
                              L"WebP (*.webp)\0*.webp\0PDF (*.pdf)\0*.pdf\0"
                              L"qelix 可编辑文件 (*.qelix)\0*.qelix\0";

TEST(CaptureSaveDialog, AsksWithTheFormatsFilterAndAnswersTheFixedPath) {
    QelixTest::TestWindow owner;
    const std::wstring filter(kFilterList, sizeof kFilterList / sizeof kFilterList[0] - 1);
    struct Case {
        int format;                // the save-as format offered
        DWORD chosenFilter;        // what the user picks (0: the offered one)
        const wchar_t* typed;
        DWORD offeredFilter;
        const wchar_t* defaultExtension;
        const wchar_t* path;
        bool project;
        int quality;
    };
    const Case cases[] = {
        {kFormatPng, 0, L"C:\\图\\截图.png", 1, L"png", L"C:\\图\\截图.png", false, 0},
        {kFormatBmp, 0, L"C:\\图\\截图.png", 2, L"bmp", L"C:\\图\\截图.bmp", false, 0},
        {kFormatJpeg, 0, L"C:\\图\\截图.jpg", 3, L"jpg", L"C:\\图\\截图.jpg", false, 92},
        {kFormatWebP, 0, L"C:\\图\\截图.webp", 4, L"webp", L"C:\\图\\截图.webp", false, 0},
        // A PNG offered, JPEG chosen: the JPEG is written at JPEG's quality.
        {kFormatPng, kSaveFilterJpeg, L"C:\\图\\截图.png", 1, L"png", L"C:\\图\\截图.jpg", false, 92},
        {kFormatPng, kSaveFilterProject, L"C:\\图\\截图.png", 1, L"png", L"C:\\图\\截图.qelix", true, 0},
        {kFormatPng, kSaveFilterPdf, L"C:\\图\\说明.txt", 1, L"png", L"C:\\图\\说明.pdf", false, 0},
    };
    for (const Case& c : cases) {
        QelixTest::ScriptedDialogs dialogs;
        dialogs.fileAnswer = c.typed;
        dialogs.filterIndexAnswer = c.chosenFilter;
        CaptureSaveChoice choice;
        ASSERT_TRUE(AskCaptureSavePath(owner.Handle(), L"截图_2024-05-06", c.format, &choice)) << c.typed;
        ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
        const QelixTest::ShownFileDialog& shown = dialogs.fileDialogs[0];
        EXPECT_EQ(shown.owner, owner.Handle());
        EXPECT_EQ(shown.title, L"保存为");
        EXPECT_EQ(shown.filter, filter);
        EXPECT_EQ(shown.fileName, L"截图_2024-05-06");
        EXPECT_EQ(shown.filterIndex, c.offeredFilter) << c.format;
        EXPECT_EQ(shown.defaultExtension, c.defaultExtension) << c.format;
        EXPECT_EQ(shown.flags, static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_NONETWORKBUTTON));
        EXPECT_EQ(choice.path, c.path) << c.typed;
        EXPECT_EQ(choice.isProject, c.project) << c.typed;
        EXPECT_EQ(choice.quality, c.quality) << c.typed;
    }
}

TEST(CaptureSaveDialog, CancelAnswersNoPath) {
    QelixTest::ScriptedDialogs dialogs;  // no answer: cancelled
    CaptureSaveChoice choice;
    EXPECT_FALSE(AskCaptureSavePath(nullptr, L"截图", kFormatPng, &choice));
    EXPECT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_TRUE(choice.path.empty());
}

// The system's own save dialog, driven from a thread timer inside its loop:
// once the dialog is in front (or five seconds passed), the type list gets
// the keyboard and keys sent as the keyboard gives them, then what the name
// box shows is read until it is the name awaited (a loaded machine may take
// a while over the keys) or five seconds passed, and the dialog cancelled.
// The keys go through the system's input, not the X server's focus, which a
// window of another program may hold for a moment on a busy display.
struct TypeChange {
    HWND owner = nullptr;
    std::vector<WORD> keys;
    const wchar_t* awaited = nullptr;
    int step = 0;
    int waits = 0;
    int reads = 0;
    HWND dialog = nullptr;
    std::wstring shownName;
};
TypeChange g_typeChange;

std::wstring NameBoxText(HWND dialog) {
    HWND box = GetDlgItem(dialog, cmb13);
    if (box == nullptr) box = GetDlgItem(dialog, edt1);
    wchar_t text[MAX_PATH] = {};
    GetWindowTextW(box, text, MAX_PATH);
    return text;
}

void CALLBACK StepTypeChange(HWND, UINT, UINT_PTR, DWORD) {
    TypeChange& run = g_typeChange;
    if (run.step == 0) {
        run.dialog = QelixTest::FindShownDialogOf(run.owner);
        if (run.dialog == nullptr || (GetForegroundWindow() != run.dialog && ++run.waits < 5)) return;
        SetFocus(GetDlgItem(run.dialog, cmb1));
        run.step = 1;  // sending the keys pumps this thread's messages, this timer's among them
        for (WORD key : run.keys) QelixTest::SendStrokes({{key, false}, {key, true}});
    } else if (run.step == 1) {
        run.shownName = NameBoxText(run.dialog);
        if (run.shownName != run.awaited && ++run.reads < 5) return;
        PostMessageW(run.dialog, WM_COMMAND, IDCANCEL, 0);
        run.step = 2;
    }
}

TEST(CaptureSaveDialog, TheNameShownFollowsTheTypeChosenInTheDialog) {
    struct Case {
        std::vector<WORD> keys;  // on the type list, offered PNG
        const wchar_t* shown;
    };
    const Case cases[] = {
        {{VK_END}, L"截图_1.qelix"},
        {{VK_DOWN}, L"截图_1.bmp"},
        {{VK_DOWN, VK_DOWN}, L"截图_1.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        QelixTest::TestWindow owner(200, 120);
        g_typeChange = TypeChange{owner.Handle(), c.keys, c.shown};
        Wui::ISystemDialogs* refusing = Wui::SetSystemDialogs(nullptr);
        const UINT_PTR timer = SetTimer(nullptr, 0, 1000, &StepTypeChange);
        CaptureSaveChoice choice;
        const bool chosen = AskCaptureSavePath(owner.Handle(), L"截图_1.png", kFormatPng, &choice);
        KillTimer(nullptr, timer);
        Wui::SetSystemDialogs(refusing);
        EXPECT_FALSE(chosen);
        ASSERT_EQ(g_typeChange.step, 2) << "the save dialog never showed";
        EXPECT_EQ(g_typeChange.shownName, c.shown);
    }
}

}  // namespace
