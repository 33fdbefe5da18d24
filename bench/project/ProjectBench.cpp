// Figures for project files: Save, Open and ReadThumbnail of a 1920 x 1080
// capture with 50 tool records, Open of a project at the bounds of what one
// may hold (its time and the memory it takes at its peak), and
// ReadThumbnail over a folder of 500 projects as the history reads them.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/ProjectBounds.h"
#include "editor/ProjectFile.h"
#include "framework/core/UIGdiplusSession.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/BenchGoal.h"
#include "tests/support/BenchTimer.h"
#include "tests/support/DesktopState.h"
#include "tests/support/HostileProjects.h"
#include "tests/support/HostTools.h"
#include "tests/support/BenchScreenshot.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFolderProjects = 500;

// Converts tightly packed RGBA bytes into a 32-bit DIB with its bytes in blue, green, red order.
// The negative height asks for top-down rows, so offset i means the same pixel in both buffers and
// one index serves source and target. Alpha is forced to 255, whatever the source holds. If no
// bitmap could be made, the loop is skipped and the empty handle goes back to the caller.
Wui::UIBitmapHandle MakeBitmap(const std::vector<uint8_t>& rgba) {
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, kWidth, -kHeight, &bits));
    for (size_t i = 0; bitmap && i < rgba.size(); i += 4) {
        bits[i] = rgba[i + 2];
        bits[i + 1] = rgba[i + 1];
        bits[i + 2] = rgba[i];
        bits[i + 3] = 255;
    }
    GdiFlush();
    return bitmap;
}

// The picture with red frames drawn over it, as the annotated rendering.
std::vector<uint8_t> Annotate(std::vector<uint8_t> rgba) {
    // Ten boxes of 150 x 120 run down the diagonal. The last one, box 9, starts at 1630, 890 and
    // ends at 1780, 1010, so the unchecked pixel index below stays inside the 1920 x 1080 picture.
    for (int box = 0; box < 10; ++box) {
        const int left = 100 + box * 170, top = 80 + box * 90;
        for (int y = top; y < top + 120; ++y) {
            for (int x = left; x < left + 150; ++x) {
                // Skips the inside of the box, which leaves a border three pixels thick: rows 0 to
                // 2 and 117 to 119, columns 0 to 2 and 147 to 149.
                if (y - top > 2 && y - top < 117 && x - left > 2 && x - left < 147) continue;
                uint8_t* pixel = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
                pixel[0] = 255;
                pixel[1] = pixel[2] = 0;
            }
        }
    }
    // The parameter was taken by value, so the caller's pixels remain unmarked and can still serve
    // as the base image.
    return rgba;
}

// 50 records of the kinds an annotated capture holds, strokes with 60 points.
Json::Value MakeTools() {
    Json::Value tools(Json::arrayValue);
    for (int i = 0; i < 50; ++i) {
        Json::Value record(Json::objectValue);
        // Types run from 2 to 11, five records of each. Types 4, 5 and 11 carry points, which
        // makes 15 strokes and 900 points in the file.
        const int type = 2 + i % 10;
        record["tool_type"] = type;
        record["uuid"] = std::to_string(1000000 + i);
        record["left"] = 20 * i;
        record["top"] = 15 * i;
        record["right"] = 20 * i + 180;
        record["bottom"] = 15 * i + 120;
        record["pen_color"] = 0xFFFF0000u;
        record["pen_size"] = 1;
        record["pen_width"] = 3;
        record["line_style"] = i % 3;
        if (type == 4 || type == 5 || type == 11) {
            for (int p = 0; p < 60; ++p) {
                Json::Value point(Json::objectValue);
                point["x"] = 20 * i + p * 3;
                // The remainder keeps y within the record's box, which is 120 high; x reaches at
                // most 59 * 3 = 177 of its 180 width.
                point["y"] = 15 * i + (p * p) % 120;
                record["points"].append(point);
            }
        }
        if (type == 6) {
            record["start_x"] = 20.0 * i;
            record["start_y"] = 15.0 * i;
            record["end_x"] = 20.0 * i + 180;
            record["end_y"] = 15.0 * i + 120;
        }
        if (type == 7 || type == 9) {
            record["font_size"] = 24;
            record["text_content"] = "标注 note number " + std::to_string(i);
        }
        tools.append(record);
    }
    return tools;
}

// Joins the two 32-bit halves of the size (4294967296 is 2 to the 32nd) and divides by 1048576, so
// the result is in MiB. The structure starts zeroed and the call's result is not tested.
double FileMegabytes(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA attributes = {};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes);
    return (static_cast<double>(attributes.nFileSizeHigh) * 4294967296.0 + attributes.nFileSizeLow) / 1048576.0;
}

}  // namespace

// A project of as many shapes and stroke points as one may hold, opened
// before anything else took the process's memory: the time of the open and
// how far it lifts the peak working set. Opening it in the editor adds the
// shapes' making and first paint (the program's hostile-project test).
bool MeasureOpenAtTheBounds() {
    using namespace ProjectFile;
    // Two strokes share the whole allowance of points, and the rectangles take up the shapes that
    // remain, so both bounds are reached together.
    const std::string strokes = QelixTest::StrokesJson(2, kMaxProjectPoints / 2);
    const std::string rectangles = QelixTest::RectanglesJson(kMaxProjectShapes - 2);
    // Splices two JSON arrays into one: the first loses its closing bracket, the second its
    // opening one, and a comma joins them. "[a,b]" and "[c]" become "[a,b,c]". Neither array may
    // be empty, or a stray comma would result.
    const std::string file =
        QelixTest::HostileProjectFile({strokes.substr(0, strokes.size() - 1) + "," + rectangles.substr(1)});
    const std::wstring path = QelixTest::OutputPath(L"at the bounds.qelix");
    FILE* out = _wfopen(path.c_str(), L"wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // The close comes first in the condition so that the file is closed even after a short write.
    // Its own result counts too, since buffered bytes may reach the disk only then.
    if (std::fclose(out) != 0 || !written) return false;
    // Read after the test file has been built, so the strings above are already part of the
    // starting peak. A process's peak never falls, which is why this measurement has to come
    // before larger work.
    const size_t peakBefore = QelixTest::PeakWorkingSetBytes();
    bool ok = true;
    // One round only: a second open could reuse memory and would no longer be a first open. The
    // document is local to the lambda, so its release falls inside the timed call as well.
    const double openMs = QelixTest::BestMilliseconds(1, [&] {
        ProjectDocument project;
        ok = ProjectFile::Open(path, project);
    });
    const size_t peakAfter = QelixTest::PeakWorkingSetBytes();
    std::printf("project at the bounds (%zu shapes, %zu points, %.2f MiB): Open %.0f ms, peak working set %.0f -> "
                "%.0f MiB%s\n",
                kMaxProjectShapes, kMaxProjectPoints, file.size() / 1048576.0, openMs, peakBefore / 1048576.0,
                peakAfter / 1048576.0, ok ? "" : " - THE OPEN FAILED");
    DeleteFileW(path.c_str());
    return ok;
}

// The GDI+ session is declared first and so outlives the bitmaps held by the document. The
// measurement at the bounds runs before the large pictures are made, as they would raise the peak
// it compares against.
int wmain() {
    Wui::UIGdiplusSession gdiplus;
    if (!MeasureOpenAtTheBounds()) return 1;
    const std::vector<uint8_t> pixels = QelixTest::MakeScreenshot(kWidth, kHeight);
    ProjectDocument document;
    document.baseImage = MakeBitmap(pixels);
    document.preview = MakeBitmap(Annotate(pixels));
    document.tools = MakeTools();
    const std::wstring path = QelixTest::OutputPath(L"capture.qelix");

    bool ok = true;
    std::string error;
    // The call stands left of && so that it runs in every round, even after a failure; the other
    // way round, a failed round would be followed by rounds that time nothing. One failure keeps
    // ok false to the end.
    const double saveMs = QelixTest::BestMilliseconds(
        5, [&] { ok = ProjectFile::Save(path, document, error) && ok; });
    if (!ok) {
        std::printf("save failed: %s\n", error.c_str());
        return 1;
    }
    const double openMs = QelixTest::BestMilliseconds(10, [&] {
        ProjectDocument project;
        ok = ProjectFile::Open(path, project) && ok;
    });
    const double thumbnailMs = QelixTest::BestMilliseconds(50, [&] {
        ProjectThumbnail thumbnail;
        ok = ProjectFile::ReadThumbnail(path, thumbnail) && ok;
    });
    std::printf("project 1920x1080, 50 tool records, %.2f MiB: Save %.1f ms (goal 350), Open %.1f ms (goal 100), "
                "ReadThumbnail %.2f ms (goal 5)%s\n",
                FileMegabytes(path), saveMs, openMs, thumbnailMs, ok ? "" : " - A READ FAILED");
    QelixTest::ReportGoal("project: save of 1920x1080 with 50 records", saveMs, 350, "ms");
    QelixTest::ReportGoal("project: open of 1920x1080 with 50 records", openMs, 100, "ms");
    QelixTest::ReportGoal("project: its thumbnail read", thumbnailMs, 5, "ms");

    // The history's view: every project of a folder, read once each.
    const std::wstring folder = QelixTest::OutputPath(L"history");
    CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<std::wstring> paths;
    for (int i = 0; i < kFolderProjects; ++i) {
        paths.push_back(folder + L"\\capture " + std::to_wstring(i) + L".qelix");
        // FALSE lets the copy replace a file of the same name left by an earlier run.
        CopyFileW(path.c_str(), paths.back().c_str(), FALSE);
    }
    int read = 0;
    // A single round, because read adds up over rounds: a second one would take it past
    // kFolderProjects and fail the comparison at the end.
    const double folderMs = QelixTest::BestMilliseconds(1, [&] {
        for (const std::wstring& project : paths) {
            ProjectThumbnail thumbnail;
            read += ProjectFile::ReadThumbnail(project, thumbnail) ? 1 : 0;
        }
    });
    std::printf("folder of %d projects: ReadThumbnail of all %.0f ms, %.2f ms each, %d read\n", kFolderProjects,
                folderMs, folderMs / kFolderProjects, read);
    for (const std::wstring& project : paths) DeleteFileW(project.c_str());
    // Removes the folder only if it is empty, so the files have to go first.
    RemoveDirectoryW(folder.c_str());
    // Failed reads decide the exit code here; the measured times do not enter into it.
    return ok && read == kFolderProjects ? 0 : 1;
}
