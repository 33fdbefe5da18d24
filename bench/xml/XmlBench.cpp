// Parses a 1 MB layout-like XML text and reports the throughput of the
// layout reader: UTF-8 bytes to a document, UTF-16 text to a document, and a
// full walk that reads every attribute.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/core/UIXmlDocument.h"

namespace {

// The size is checked only between rows, so the text ends a little above the target but each row
// is whole and its elements are closed.
std::string MakeLayout(size_t targetBytes) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Window size=\"800,600\" caption=\"0,0,0,32\">\n";
    text += "  <!-- generated for timing -->\n  <VerticalLayout name=\"root\" bkcolor=\"#FFF0F0F0\">\n";
    for (int row = 0; text.size() < targetBytes; ++row) {
        std::string id = std::to_string(row);
        text += "    <HorizontalLayout name=\"row" + id + "\" height=\"32\" inset=\"4,2,4,2\" childpadding=\"6\">\n";
        text += "      <Label name=\"label" + id + "\" text=\"Item " + id +
                " &amp; more\" width=\"120\" textcolor=\"#FF333333\" align=\"left\"/>\n";
        // The escaped bytes are two characters of three UTF-8 bytes each, so 6 bytes become 2
        // UTF-16 units and the decoder meets more than ASCII.
        text += "      <Button name=\"button" + id +
                "\" text=\"\xE7\xA1\xAE\xE5\xAE\x9A\" normalimage=\"file='common/btn.png' source='0,0,80,24' "
                "corner='4,4,4,4'\" hotimage=\"file='common/btn.png' source='0,24,80,48'\" tooltip=\"&lt;ok&gt;\"/>\n";
        // Spreads the options over the groups g0 to g6, row 9 going to g2. The separate end tag
        // gives the parser a form that the self-closed elements above lack.
        text += "      <Option name=\"option" + id + "\" group=\"g" + std::to_string(row % 7) +
                "\" selected=\"false\" width=\"24\"></Option>\n";
        text += "    </HorizontalLayout>\n";
    }
    text += "  </VerticalLayout>\n</Window>\n";
    return text;
}

double Seconds(LARGE_INTEGER start, LARGE_INTEGER end) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Walks depth first with its own stack instead of recursion. The sibling is pushed before the
// child, so the child is popped first and the nodes come in document order.
size_t WalkAttributes(Wui::CUIXmlDocument& document) {
    size_t units = 0;
    std::vector<Wui::CUIXmlNode> pending{document.GetRoot()};
    while (!pending.empty()) {
        Wui::CUIXmlNode node = pending.back();
        pending.pop_back();
        for (uint32_t i = 0; i < node.GetAttributeCount(); ++i) units += wcslen(node.GetAttributeValue(i));
        if (node.GetSibling().IsValid()) pending.push_back(node.GetSibling());
        if (node.GetChild().IsValid()) pending.push_back(node.GetChild());
    }
    return units;
}

// Returns the shortest round in seconds, or -1 as soon as a step reports failure, which the caller
// tests for.
template <class Step>
double BestOf(int rounds, Step step) {
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        if (!step()) return -1;
        QueryPerformanceCounter(&end);
        double seconds = Seconds(start, end);
        if (seconds < best) best = seconds;
    }
    return best;
}

}  // namespace

int wmain() {
    const std::string utf8 = MakeLayout(1 << 20);
    const double megabytes = static_cast<double>(utf8.size()) / (1 << 20);
    // The first call only measures. As the length is passed explicitly, no terminator is counted;
    // the wstring supplies its own for c_str.
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], units);

    Wui::CUIXmlDocument document;
    const int rounds = 20;
    double fromBytes = BestOf(rounds, [&] {
        return document.LoadFromMemory(reinterpret_cast<const BYTE*>(utf8.data()), static_cast<DWORD>(utf8.size()));
    });
    double fromText = BestOf(rounds, [&] { return document.LoadFromText(wide.c_str()); });
    size_t walked = 0;
    double walk = BestOf(rounds, [&] {
        // The document is parsed anew in each round, so this figure holds parse and walk together.
        // A walk that finds no attribute text counts as a failure.
        document.LoadFromText(wide.c_str());
        walked = WalkAttributes(document);
        return walked > 0;
    });
    if (fromBytes < 0 || fromText < 0 || walk < 0) {
        std::printf("xml: the generated layout did not parse: %ls\n", document.GetErrorMessage());
        return 1;
    }
    std::printf("xml: layout of %.2f MB (%d units), best of %d rounds\n", megabytes, units, rounds);
    // All three rates divide the UTF-8 size, the UTF-16 ones too, so they compare directly: 1 MB
    // in 0.004 s prints as 4.00 ms and 250.0 MB/s.
    std::printf("  UTF-8 bytes to document     %8.2f ms  %8.1f MB/s\n", fromBytes * 1000, megabytes / fromBytes);
    std::printf("  UTF-16 text to document     %8.2f ms  %8.1f MB/s\n", fromText * 1000, megabytes / fromText);
    std::printf("  text to document + walk     %8.2f ms  %8.1f MB/s (%zu value units)\n", walk * 1000,
                megabytes / walk, walked);
    return 0;
}
