// From file to first paint: a skinned window whose 300-element layout is
// read from the skin archive, built, attached, shown and painted once.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/core/UIControl.h"
#include "framework/core/UISkinFiles.h"
#include "framework/core/UIWindowImplBase.h"
#include "framework/factory/UIControlClasses.h"
#include "libs/zip/ZipWriter.h"
#include "tests/support/BenchGoal.h"
#include "tests/support/SkinKit.h"

namespace {

constexpr int kRounds = 20;
// Rows take these in turn by row % 5, so row 7 shows the third. OpenBenchSkin packs the same list,
// so each icon the layout names is in the archive.
const char* const kIcons[] = {"traymenu/capture.svg", "traymenu/history.svg", "traymenu/open.svg",
                              "traymenu/setup.svg", "traymenu/quit.svg"};

// A window of rows of everyday controls: 300 elements in all.
std::string MakeLayout() {
    // The Default and Style values are attribute lists held inside an attribute, so their inner
    // quotes are written as &quot; to keep the XML well formed.
    std::string layout =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Window size=\"800,600\" caption=\"0,0,0,32\" sizebox=\"4,4,4,4\">\n"
        "<Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>\n"
        "<Font id=\"1\" name=\"微软雅黑\" size=\"14\" bold=\"true\"/>\n"
        "<Default name=\"Button\" value=\"bkcolor=&quot;#FFFFFFFF&quot; hotbkcolor=&quot;#FFEEF3FE&quot; "
        "bordersize=&quot;1&quot; bordercolor=&quot;#FFDCDFE6&quot;\"/>\n"
        "<Style name=\"cell\" value=\"textcolor=&quot;#FF1F2329&quot; width=&quot;70&quot;\"/>\n"
        "<VerticalLayout bkcolor=\"#FFF5F7FA\">\n"
        "<HorizontalLayout height=\"32\" bkcolor=\"#FF2F6FED\"><Label text=\"基准窗口\" font=\"1\" "
        "textcolor=\"#FFFFFFFF\" width=\"200\"/><Control/><Button name=\"closebtn\" text=\"x\" width=\"32\"/>"
        "</HorizontalLayout>\n";
    // Each row is a layout with nine children, so 29 rows make 290 elements. The root, the title
    // bar's four and the last row's five bring the sum to 300. In height, 32 + 29 * 18 + 30 = 584
    // fits the window's 600.
    for (int row = 0; row < 29; ++row) {
        const std::string n = std::to_string(row);
        // Each row has an option group of its own, so the options don't switch one another off.
        // The progress values run from 0 to 84.
        layout += "<HorizontalLayout height=\"18\" childpadding=\"4\" inset=\"8,0,8,0\">"
                  "<Control width=\"16\" height=\"16\" bkimage=\"" + std::string(kIcons[row % 5]) + "\"/>"
                  "<Label style=\"cell\" text=\"行 " + n + "\"/>"
                  "<Button text=\"按钮 " + n + "\" width=\"60\"/>"
                  "<CheckBox text=\"选项\" width=\"50\"/>"
                  "<Option text=\"单选\" group=\"g" + n + "\" width=\"50\"/>"
                  "<Progress value=\"" + std::to_string(row * 3) + "\" width=\"90\" bkcolor=\"#FFE4E7ED\" "
                  "forecolor=\"#FF2F6FED\"/>"
                  "<Edit text=\"文本 " + n + "\" width=\"120\" bkcolor=\"#FFFFFFFF\"/>"
                  "<Label text=\"说明文字 " + n + "\" textcolor=\"#FF606266\"/>"
                  "<Control width=\"10\"/>"
                  "</HorizontalLayout>\n";
    }
    layout += "<HorizontalLayout height=\"30\"><Control/><Button text=\"确定\" width=\"80\"/>"
              "<Button text=\"取消\" width=\"80\"/><Control width=\"8\"/></HorizontalLayout>\n"
              "</VerticalLayout>\n</Window>\n";
    return layout;
}

// The skin archive with the benchmark's layout added, held in memory.
bool OpenBenchSkin() {
    if (!QelixTest::UseEmbeddedSkin()) return false;
    Zip::Writer writer;
    for (const char* icon : kIcons) {
        std::vector<BYTE> bytes;
        // Widens the path one character at a time, which is enough because the icon paths are
        // plain ASCII.
        const std::wstring name(icon, icon + std::char_traits<char>::length(icon));
        // Read reports success with null, so anything else ends the setup.
        if (Wui::CUISkinFiles::Read(name.c_str(), bytes, 1 << 20) != nullptr) return false;
        // A default time stamp instead of the current time keeps the archive's entries the same
        // from run to run.
        writer.AddEntry(icon, bytes.data(), bytes.size(), Zip::Compression::Deflated, Zip::DosDateTime{});
    }
    const std::string layout = MakeLayout();
    writer.AddEntry("bench.xml", layout.data(), layout.size(), Zip::Compression::Deflated, Zip::DosDateTime{});
    std::vector<unsigned char> archive;
    if (writer.Finish(archive) != Zip::Status::Ok) return false;
    Wui::CUISkinFiles::SetArchive(L"", nullptr);
    return Wui::CUISkinFiles::OpenArchiveFromMemory(archive.data(), static_cast<DWORD>(archive.size()), nullptr);
}

// Supplies only the class name and the layout's name; the base class creates the window and builds
// its controls from them.
class BenchWindow : public Wui::WindowImplBase {
public:
    const wchar_t* GetWindowClassName() const override { return L"QelixBenchWnd"; }
    Wui::CUIString GetSkinFile() override { return Wui::CUIString(L"bench.xml"); }
};

// Returning null tells FindControl that this control is not the one sought, so it goes on and the
// counter ends up with every control visited.
Wui::CControlUI* CountVisit(Wui::CControlUI*, void* data) {
    ++*static_cast<int*>(data);
    return nullptr;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int wmain() {
    Wui::RegisterControlClasses();
    if (!OpenBenchSkin()) {
        std::printf("the skin archive cannot be opened\n");
        return 1;
    }
    int elements = 0;
    double bestBuild = 1e300;
    double bestTotal = 1e300;
    double bestAfterBuild = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        // A new window object in each round, so the layout is read and built again each time.
        BenchWindow window;
        const auto start = std::chrono::steady_clock::now();
        // The layout is read and built within this call, so the time until it returns is the
        // building part.
        HWND handle = window.Create(nullptr, L"bench", WS_POPUP, 0, 40, 40, 10, 10);
        const double built = MillisecondsSince(start);
        // Shows the window without taking the focus from the window in use.
        ShowWindow(handle, SW_SHOWNOACTIVATE);
        // Paints at once instead of waiting for a message loop, so the total includes the first
        // paint.
        UpdateWindow(handle);
        const double total = MillisecondsSince(start);
        bestBuild = std::min(bestBuild, built);
        bestTotal = std::min(bestTotal, total);
        // Taken within one round, since the two other minima may come from different ones: rounds
        // of 5 of 9 ms and 6 of 8 ms give 2 ms here, while 8 - 5 would give 3.
        bestAfterBuild = std::min(bestAfterBuild, total - built);
        // Reset so the count is that of one window and not a sum over the rounds. Counting comes
        // after the last clock reading and adds nothing to the figures.
        elements = 0;
        window.GetManager().GetRoot()->FindControl(CountVisit, &elements, 0);
        // Destroys the window while its object, which is about to go out of scope, still exists.
        DestroyWindow(handle);
    }
    std::printf("%d-element layout from the skin archive to the first paint: %.2f ms (goal <= 20), "
                "of which reading and building %.2f ms\n",
                elements, bestTotal, bestBuild);
    // From the built window to its first paint: showing, laying out,
    // painting and copying to the screen.
    QelixTest::ReportGoal("layout first paint over its reading and building", bestAfterBuild / bestBuild, 1, "");
    return 0;
}
