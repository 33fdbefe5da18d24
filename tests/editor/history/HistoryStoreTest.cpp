// The history file beside the executable and what is built from it: adding,
// reading, listing with sizes and dates, the save-folder stand-in, bringing
// recent project files back, removing lines, the recycle bin, and the
// pictures loaded for cards, copies and pins.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/FilePaths.h"
#include "editor/HistoryStore.h"
#include "editor/PathReach.h"
#include "framework/core/UIFileHandle.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/editor/history/HistoryKit.h"
#include "tests/support/HostTools.h"

namespace {

using namespace HistoryTest;

// HistoryStore is used without an object and works on one history file, so lines would carry over
// from test to test. Each test therefore starts from a forgotten history, a folder of its own and
// its own save folders.
class HistoryStoreTest : public testing::Test {
protected:
    void SetUp() override {
        ForgetHistory();
        folder_ = FreshFolder(L"store");
        // Save folders of their own, so the stand-in listing sees only what a test puts there.
        autoSave_ = folder_ + L"\\auto";
        quickSave_ = folder_ + L"\\quick";
        CreateDirectoryW(autoSave_.c_str(), nullptr);
        CreateDirectoryW(quickSave_.c_str(), nullptr);
        UseSaveFolders(autoSave_, quickSave_);
    }

    std::wstring In(const std::wstring& name) const { return folder_ + L"\\" + name; }

    std::wstring folder_;
    std::wstring autoSave_;
    std::wstring quickSave_;
};

// Keeps the order of the entries, so comparing names checks the sorting as well.
std::vector<std::wstring> Names(const std::vector<HistoryEntry>& entries) {
    std::vector<std::wstring> names;
    for (const HistoryEntry& entry : entries) names.push_back(entry.name);
    return names;
}

// The raw bytes of the characters, two each on Windows with the low byte first. Neither a byte
// order mark nor a terminator is added; callers put \xFEFF in front where they want the mark.
std::string Utf16(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

TEST_F(HistoryStoreTest, AddingPutsTheFileOnTopOnceAndWritesUtf16Lines) {
    HistoryStore::AddFile(In(L"a.png"));
    HistoryStore::AddFile(In(L"b.QELIX"));
    HistoryStore::AddFile(In(L"A.PNG"));  // the same file in other letters: moved up, new spelling kept
    // This call and the next two must leave the history alone: an extension that is not kept, no
    // extension at all, and an empty path.
    HistoryStore::AddFile(In(L"notes.txt"));
    HistoryStore::AddFile(folder_ + L"\\no_extension");
    HistoryStore::AddFile(L"");

    // A.PNG stands above b.QELIX because adding it again moved its line up. None of these files
    // was created, so adding does not depend on a file being there.
    const std::vector<std::wstring> expected{In(L"A.PNG"), In(L"b.QELIX")};
    EXPECT_EQ(HistoryStore::ReadFile(), expected);
    // The mark comes first, and every line, the last one too, ends in CR LF.
    EXPECT_EQ(ReadBytes(HistoryStore::GetHistoryFilePath()),
              Utf16(L"\xFEFF" + expected[0] + L"\r\n" + expected[1] + L"\r\n"));
}

TEST_F(HistoryStoreTest, RelativePathsAreStoredFull) {
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    // A relative path is completed with the current directory at the moment of adding. That
    // directory belongs to the whole process, so it is put back before anything is checked.
    SetCurrentDirectoryW(folder_.c_str());
    HistoryStore::AddFile(L"relative.jpg");
    SetCurrentDirectoryW(current);
    EXPECT_EQ(HistoryStore::ReadFile(), std::vector<std::wstring>{In(L"relative.jpg")});
}

TEST_F(HistoryStoreTest, TheFileKeepsTheNewest80) {
    // Numbers 0 to 80 make 81 files. The newest is on top, so shot0 is the one pushed out and
    // shot1 ends up last.
    for (int i = 0; i < 81; ++i) HistoryStore::AddFile(In(L"shot" + std::to_wstring(i) + L".png"));
    const std::vector<std::wstring> lines = HistoryStore::ReadFile();
    ASSERT_EQ(lines.size(), 80u);
    EXPECT_EQ(lines.front(), In(L"shot80.png"));
    EXPECT_EQ(lines.back(), In(L"shot1.png"));
}

TEST_F(HistoryStoreTest, ReadsLooseLinesAndRefusesOversizedFiles) {
    const std::wstring file = HistoryStore::GetHistoryFilePath();
    WriteBytes(file, Utf16(L"C:\\a.png\n\n  C:\\b.png  \r\r\nC:\\c.gif \r\n"));  // no BOM, LF only, blanks
    // Blanks and stray CRs at the end of a line are cut and the empty line is dropped, but blanks
    // at the start stay part of the path.
    EXPECT_EQ(HistoryStore::ReadFile(), (std::vector<std::wstring>{L"C:\\a.png", L"  C:\\b.png", L"C:\\c.gif"}));

    std::wstring big = L"\xFEFF";
    big += L"C:\\x.png\r\n";
    // 2 << 20 characters of two bytes each are 4,194,304 bytes, the mark included. This size is
    // still read, and the padding of blanks yields no line of its own.
    big.resize(2u << 20, L' ');  // exactly 4 MiB
    WriteBytes(file, Utf16(big));
    EXPECT_EQ(HistoryStore::ReadFile(), std::vector<std::wstring>{L"C:\\x.png"});
    // One byte over the limit refuses the whole file; it is not cut down to the part that would
    // fit.
    WriteBytes(file, Utf16(big) + "x");
    EXPECT_TRUE(HistoryStore::ReadFile().empty());
    WriteBytes(file, "");
    EXPECT_TRUE(HistoryStore::ReadFile().empty());
}

TEST_F(HistoryStoreTest, ListingShowsExistingFilesNewestFirstWithSizesAndDates) {
    const std::wstring old = WriteImage(In(L"old.png"), 40, 30);
    const std::wstring recent = WriteImage(In(L"recent.jpg"), 64, 48);
    const std::wstring project = WriteProject(In(L"project.qelix"), 500, 200);
    const std::wstring broken = In(L"broken.bmp");
    WriteBytes(broken, "BM not really a bitmap");
    // Ages are set after writing, since writing renews the modification time. They fix the
    // expected order: 0.5 days, then 1, 2 and 3.
    SetAgeInDays(old, 3);
    SetAgeInDays(recent, 1);
    SetAgeInDays(project, 2);
    SetAgeInDays(broken, 0.5);
    CreateDirectoryW(In(L"folder.png").c_str(), nullptr);
    // History order is not listing order; a case twin and missing files drop out.
    HistoryStore::WriteFile({old, In(L"gone.png"), project, In(L"RECENT.JPG"), recent, broken, In(L"folder.png")});

    const std::vector<HistoryEntry> entries = HistoryStore::List(40);
    ASSERT_EQ(Names(entries), (std::vector<std::wstring>{L"broken.bmp", L"RECENT.JPG", L"project.qelix", L"old.png"}));
    EXPECT_EQ(entries[1].path, In(L"RECENT.JPG"));
    EXPECT_EQ(entries[1].width, 64);
    EXPECT_EQ(entries[1].height, 48);
    EXPECT_EQ(entries[1].size, ReadBytes(recent).size());
    EXPECT_EQ(entries[2].width, 500);  // a project's image size, from its preview reader
    EXPECT_EQ(entries[2].height, 200);
    // A file whose header cannot be read stays in the list; it only has no dimensions.
    EXPECT_EQ(entries[0].width, 0);  // unreadable header
    FILETIME written{};
    {
        // The expected time is read from the file itself rather than worked out from its age, so
        // the comparison can be exact.
        Wui::UIFileHandle file(CreateFileW(old.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        GetFileTime(file.Get(), nullptr, nullptr, &written);
    }
    EXPECT_EQ(CompareFileTime(&entries[3].modified, &written), 0);

    // The limit applies after sorting and dropping: these are the two newest files, not the first
    // two lines, which are old.png and the missing gone.png.
    EXPECT_EQ(Names(HistoryStore::List(2)), (std::vector<std::wstring>{L"broken.bmp", L"RECENT.JPG"}));
    EXPECT_TRUE(HistoryStore::List(0).empty());
}

TEST_F(HistoryStoreTest, WithoutAnExistingHistoryFileRecentPrefixedSavesStandIn) {
    WriteImage(autoSave_ + L"\\qelix_2026-01-01.png", 10, 10);
    // The prefix counts in any letter case, and both save folders are searched.
    WriteImage(quickSave_ + L"\\QELIX_quick.webp", 10, 10);
    WriteImage(autoSave_ + L"\\holiday.png", 10, 10);                        // another prefix
    SetAgeInDays(WriteImage(autoSave_ + L"\\qelix_old.png", 10, 10), 31);    // too old
    WriteBytes(autoSave_ + L"\\qelix_notes.txt", "text");                    // not a picture
    HistoryStore::WriteFile({In(L"deleted.png")});

    std::vector<std::wstring> names = Names(HistoryStore::List(40));
    // The two files were written moments apart and their order by date is not fixed, so the names
    // are sorted. Capitals sort before small letters here.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"QELIX_quick.webp", L"qelix_2026-01-01.png"}));

    // One existing history file and the folders are not looked at.
    HistoryStore::AddFile(WriteImage(In(L"kept.png"), 10, 10));
    EXPECT_EQ(Names(HistoryStore::List(40)), std::vector<std::wstring>{L"kept.png"});
}

TEST_F(HistoryStoreTest, RebuildBringsBackRecentReadableProjectsOnTop) {
    const std::wstring listed = FullPathOf(In(L"listed.png"));
    WriteImage(listed, 10, 10);
    const std::wstring known = WriteProject(autoSave_ + L"\\known.qelix", 20, 20);
    // One project is listed already and must neither be doubled nor moved to the top.
    HistoryStore::WriteFile({listed, known});
    const std::wstring fresh = WriteProject(autoSave_ + L"\\fresh.qelix", 20, 20);
    SetAgeInDays(WriteProject(autoSave_ + L"\\stale.qelix", 20, 20), 31);
    // The right extension and a few plausible first letters are not enough: the rest is filler, so
    // a rebuild has to read the file before taking it in.
    WriteBytes(autoSave_ + L"\\hostile.qelix", std::string("QELX") + std::string(100, '\xFF'));
    // This project lies in neither save folder. It is found because listed.png, a line of the
    // history, lies in the same folder.
    const std::wstring besideHistory = WriteProject(In(L"beside.qelix"), 20, 20);

    HistoryStore::Rebuild();
    const std::vector<std::wstring> lines = HistoryStore::ReadFile();
    ASSERT_EQ(lines.size(), 4u);
    // The two projects found are written moments apart, so they are compared as a set. The lines
    // that were there before follow in their old order.
    EXPECT_EQ(std::set<std::wstring>(lines.begin(), lines.begin() + 2),
              (std::set<std::wstring>{fresh, FullPathOf(besideHistory)}));
    EXPECT_EQ(lines[2], listed);
    EXPECT_EQ(lines[3], known);

    // Nothing new: the file stays as it is.
    HistoryStore::Rebuild();
    EXPECT_EQ(HistoryStore::ReadFile(), lines);
}

// A history file that grew elsewhere to 100,000 lines (in folders of their
// own, as the program's writer never makes them): the listing, the rebuild
// and a new capture go by the 80 lines the store keeps, and what lies past
// them is neither listed nor searched.
TEST_F(HistoryStoreTest, AHistoryFileOfAHundredThousandLinesGoesByTheLinesKept) {
    const std::wstring keptFolder = In(L"kept");
    const std::wstring lateFolder = In(L"late");
    CreateDirectoryW(keptFolder.c_str(), nullptr);
    CreateDirectoryW(lateFolder.c_str(), nullptr);
    std::wstring text = L"\xFEFF";
    std::vector<std::wstring> keptNames;
    for (int i = 0; i < 60; ++i) {
        const std::wstring name = L"kept_" + std::to_wstring(i) + L".png";
        // Each picture is 0.01 days older than the one before, so newest first gives the same
        // order as the lines, and all are at least a day old.
        SetAgeInDays(WriteImage(keptFolder + L"\\" + name, 8, 8), 1 + 0.01 * i);
        keptNames.push_back(name);
        text += keptFolder + L"\\" + name + L"\r\n";
    }
    // Together with the 60 pictures these fill exactly the 80 lines that are kept. They use up
    // lines but are never listed, as their files do not exist.
    for (int i = 0; i < 20; ++i) text += L"C:\\gone\\" + std::to_wstring(i) + L".png\r\n";
    const std::wstring keptProject = WriteProject(keptFolder + L"\\kept_project.qelix", 20, 20);
    // Only lines past the 80th point to this folder, so a rebuild that finds this project has
    // searched too far.
    WriteProject(lateFolder + L"\\late_project.qelix", 20, 20);
    for (int i = 0; i < 5; ++i) {
        text += WriteImage(lateFolder + L"\\late_" + std::to_wstring(i) + L".png", 8, 8) + L"\r\n";
        // The running number puts each line in a folder of its own, so a rebuild that went by all
        // lines would have 100,000 more folders to look into.
        for (int line = 0; line < 20000; ++line) text += L"C:\\" + std::to_wstring(i * 20000 + line) + L"\\a.png\r\n";
    }
    WriteBytes(HistoryStore::GetHistoryFilePath(), Utf16(text));
    // 60 + 20 + 5 * (1 + 20000) = 100085. Reading returns every line; the cut to 80 belongs to the
    // functions tested below.
    ASSERT_EQ(HistoryStore::ReadFile().size(), 100085u);

    HistoryStore::Rebuild();
    // The project was written just now and the pictures are at least a day old, so it leads the
    // list.
    std::vector<std::wstring> expected{L"kept_project.qelix"};
    expected.insert(expected.end(), keptNames.begin(), keptNames.end());
    EXPECT_EQ(Names(HistoryStore::List(100)), expected);
    const std::vector<std::wstring> lines = HistoryStore::ReadFile();
    ASSERT_EQ(lines.size(), 80u);
    EXPECT_EQ(lines[0], FullPathOf(keptProject));
    EXPECT_EQ(lines[1], keptFolder + L"\\kept_0.png");
    EXPECT_EQ(lines[79], L"C:\\gone\\18.png");

    const std::wstring capture = In(L"new_capture.png");
    HistoryStore::AddFile(capture);
    const std::vector<std::wstring> afterCapture = HistoryStore::ReadFile();
    ASSERT_EQ(afterCapture.size(), 80u);
    EXPECT_EQ(afterCapture[0], capture);
    // The capture takes one more line, so number 18 goes as well.
    EXPECT_EQ(afterCapture[79], L"C:\\gone\\17.png");
}

TEST_F(HistoryStoreTest, RemovingDropsLinesInAnyLetterCase) {
    HistoryStore::WriteFile({In(L"a.png"), In(L"b.png"), In(L"c.png")});
    // A path that is not in the history is passed over and does not keep the others from being
    // removed.
    HistoryStore::RemovePaths({In(L"B.PNG"), In(L"absent.png")});
    EXPECT_EQ(HistoryStore::ReadFile(), (std::vector<std::wstring>{In(L"a.png"), In(L"c.png")}));
}

TEST_F(HistoryStoreTest, DeletedFilesGoToTheRecycleBinAndHeldOnesStay) {
    // Process number and tick count make the name unique, so a file left in the recycle bin by an
    // earlier run cannot be mistaken for this one.
    const std::wstring name = L"trash-me-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount()) + L".png";
    const std::wstring path = WriteImage(In(name), 8, 8);
    // Starts as true, so the check below proves that the call itself sets it to false on success.
    bool aborted = true;
    EXPECT_TRUE(HistoryStore::MoveToRecycleBin(path, nullptr, &aborted));
    EXPECT_FALSE(aborted);
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(IsInTrash(name));
    ForgetTrashedFile(name);

    // A file held open cannot be recycled: the system asks before deleting
    // it for good. Refused, the file stays and the deletion counts as
    // aborted; agreed, deleting fails as well, and that is no abort.
    const std::wstring held = WriteImage(In(L"held.png"), 8, 8);
    // A share mode of 0 lets nobody else open or delete the file as long as this handle lives,
    // which is until the end of the test.
    Wui::UIFileHandle open(CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(open.IsValid());
    // The same held file serves both answers, because it must survive the first.
    for (const int answer : {IDNO, IDYES}) {
        SystemDialogAnswerer answerer(answer);
        EXPECT_FALSE(HistoryStore::MoveToRecycleBin(held, nullptr, &aborted));
        EXPECT_TRUE(answerer.Answered()) << answer;
        EXPECT_EQ(aborted, answer == IDNO);
        EXPECT_NE(GetFileAttributesW(held.c_str()), INVALID_FILE_ATTRIBUTES) << answer;
    }
    EXPECT_FALSE(HistoryStore::MoveToRecycleBin(L"", nullptr, &aborted));
}

TEST_F(HistoryStoreTest, ThumbnailsFitBothSidesOnWhite) {
    const std::wstring path = WriteImage(In(L"wide.png"), 400, 100);
    struct Case {
        int maxWidth, maxHeight, width, height;
    };
    // A limit of 0 leaves that side free, and pictures are never enlarged. With both limits the
    // tighter one decides: {0, 20} gives 400 * 20 / 100 = 80 wide, {100, 100} gives 100 wide and
    // 100 * 100 / 400 = 25 high.
    const Case cases[] = {{0, 0, 400, 100}, {200, 0, 200, 50}, {0, 20, 80, 20}, {1000, 1000, 400, 100}, {100, 100, 100, 25}};
    for (const Case& c : cases) {
        Wui::UIBitmapHandle thumbnail(HistoryStore::LoadThumbnail(path, c.maxWidth, c.maxHeight));
        const ShellTest::Pixels pixels = ShellTest::ReadPixels(thumbnail.Get());
        EXPECT_EQ(pixels.width, c.width) << c.maxWidth << "x" << c.maxHeight;
        EXPECT_EQ(pixels.height, c.height) << c.maxWidth << "x" << c.maxHeight;
    }
    EXPECT_EQ(HistoryStore::LoadThumbnail(In(L"missing.png"), 0, 0), nullptr);
}

TEST_F(HistoryStoreTest, AProjectLoadsAsItsPreview) {
    const std::wstring project = WriteProject(In(L"big.qelix"), 960, 480);
    std::unique_ptr<Gdiplus::Bitmap> picture = HistoryStore::LoadImage(project);
    ASSERT_NE(picture, nullptr);
    // The preview is a third of the project's 960 by 480, so the size alone shows which of the two
    // was loaded.
    EXPECT_EQ(picture->GetWidth(), 320u);
    EXPECT_EQ(picture->GetHeight(), 160u);
    WriteBytes(In(L"hostile.qelix"), std::string(4096, '\x7F'));
    EXPECT_EQ(HistoryStore::LoadImage(In(L"hostile.qelix")), nullptr);
    // Starting at -1 shows that a failed read still writes the width: it must be 0 afterwards, not
    // the old value.
    int width = -1;
    int height = -1;
    EXPECT_FALSE(HistoryStore::ReadImageSize(In(L"hostile.qelix"), &width, &height));
    EXPECT_EQ(width, 0);
}

TEST(PathReach, OnlyDriveLettersOfFixedDrivesAreLocal) {
    LocalDrives drives;
    EXPECT_TRUE(drives.IsLocalFixed(L"C:\\windows\\a.png"));
    EXPECT_TRUE(drives.IsLocalFixed(L"c:\\windows\\b.png"));
    EXPECT_TRUE(drives.IsLocalFixed(L"\\\\?\\C:\\windows\\a.png"));
    EXPECT_FALSE(drives.IsLocalFixed(L"\\\\server\\share\\a.png"));
    // The same prefix in its UNC form still names a share, so the prefix alone must not make a
    // path local.
    EXPECT_FALSE(drives.IsLocalFixed(L"\\\\?\\UNC\\server\\share\\a.png"));
    EXPECT_FALSE(drives.IsLocalFixed(L"relative\\a.png"));
    // The result is in small letters and ends at the drive or the share, so paths of one volume
    // compare equal. The plain and the prefixed form of a share give the same text.
    EXPECT_EQ(VolumeOf(L"D:\\x\\y.png"), L"d:");
    EXPECT_EQ(VolumeOf(L"\\\\Server\\Share\\dir\\y.png"), L"\\\\server\\share");
    EXPECT_EQ(VolumeOf(L"\\\\?\\UNC\\Server\\Share\\y.png"), L"\\\\server\\share");
}

TEST(PathReach, AJobThatDoesNotAnswerInTimeIsLeftOut) {
    std::vector<std::function<int()>> jobs{[] { return 1; },
                                           [] {
                                               // Two seconds against a limit of 100 ms leave a wide
                                               // margin even on a busy machine.
                                               std::this_thread::sleep_for(std::chrono::seconds(2));
                                               return 2;
                                           }};
    const std::vector<std::optional<int>> answers = RunAllWithin(std::move(jobs), 100);
    // The late job keeps its place as an empty answer, so answers can be matched to jobs by index.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], 1);
    EXPECT_FALSE(answers[1].has_value());
}

}  // namespace
