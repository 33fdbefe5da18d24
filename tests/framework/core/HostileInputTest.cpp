// Damaged archives and XML texts: every reader must answer with an error or
// a result, never crash or read outside its input.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/core/UIXmlDocument.h"
#include "framework/core/UIZipReader.h"
#include "tests/framework/core/TestArchives.h"

using Wui::CUIXmlDocument;
using Wui::CUIXmlNode;
using Wui::CUIZipReader;
using Wui::UIZipEntry;
using Wui::UIZipHandle;

namespace {

using Bytes = std::vector<BYTE>;

// Input placed right before an inaccessible page: one byte read past its end
// faults at once.
class GuardedBlock {
public:
    // The capacity is rounded up to whole pages and one more page is added as the guard: with
    // 4096-byte pages, 5000 bytes give 8192 usable bytes in a 12288-byte allocation.
    explicit GuardedBlock(size_t capacity) {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        page_ = system.dwPageSize;
        usable_ = (capacity + page_ - 1) / page_ * page_;
        base_ = static_cast<BYTE*>(VirtualAlloc(nullptr, usable_ + page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old;
        // VirtualProtect fails when it gets no place for the old protection, so old is passed
        // although nothing reads it.
        VirtualProtect(base_ + usable_, page_, PAGE_NOACCESS, &old);
    }
    // MEM_RELEASE demands a size of 0 and frees the whole allocation, guard page included.
    ~GuardedBlock() { VirtualFree(base_, 0, MEM_RELEASE); }
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;

    // The data is aligned to the end of the usable pages, so its start may have any alignment. The
    // size is not checked: it must not exceed the capacity given to the constructor. Each call
    // overwrites the bytes of the one before. Empty data yields the address of the guard page
    // itself, where even a one-byte read faults.
    const BYTE* Place(const Bytes& data) {
        BYTE* start = base_ + usable_ - data.size();
        if (!data.empty()) std::memcpy(start, data.data(), data.size());
        return start;
    }

private:
    BYTE* base_ = nullptr;
    size_t page_ = 4096;
    size_t usable_ = 0;
};

// Returns the truncated copies first, then one altered copy per flip. No case is longer than the
// original, so a block sized for the original holds them all. The original must not be empty, or
// size() - 1 below wraps around.
std::vector<Bytes> Damaged(const Bytes& original, std::mt19937& random, int flips) {
    std::vector<Bytes> cases;
    for (size_t length = 0; length < original.size(); length += 3) cases.emplace_back(original.begin(), original.begin() + length);
    const uint32_t extremes[] = {0, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFF, 1};
    for (int i = 0; i < flips; ++i) {
        Bytes damaged = original;
        std::uniform_int_distribution<size_t> position(0, damaged.size() - 1);
        // Every fourth case (i = 3, 7, 11, ...) overwrites a whole field; the size test keeps
        // size() - 4 from wrapping.
        if (i % 4 == 3 && damaged.size() >= 4) {
            // Sizes, offsets and counts set to the values that overflow arithmetic.
            size_t at = std::uniform_int_distribution<size_t>(0, damaged.size() - 4)(random);
            uint32_t value = extremes[random() % std::size(extremes)];
            // The two-byte form writes only the low half of the value on a little-endian machine:
            // 0x80000000 then stores two zero bytes.
            std::memcpy(&damaged[at], &value, random() % 2 ? 4 : 2);
        } else {
            // One to three bits are flipped. The same bit may be drawn twice and flip back, so a
            // case can equal the original.
            for (int bit = 0, count = 1 + static_cast<int>(random() % 3); bit < count; ++bit)
                damaged[position(random)] ^= static_cast<BYTE>(1u << (random() % 8));
        }
        cases.push_back(std::move(damaged));
    }
    return cases;
}

// A refused archive is a valid answer. An opened one is listed, searched and unpacked, and results
// of damaged entries are ignored.
void ExerciseArchive(const BYTE* bytes, DWORD size, const char* password) {
    UIZipHandle* archive = CUIZipReader::OpenFromMemory(bytes, size, password);
    if (!archive) return;
    UIZipEntry summary;
    // Index -1 asks for the summary, whose index field serves as the entry count.
    archive->reader->GetItem(-1, &summary);
    // A damaged count can be huge, so at most 64 entries are tried; a negative one runs no loop.
    int count = summary.index > 64 ? 64 : summary.index;
    BYTE piece[37];
    for (int index = 0; index < count; ++index) {
        UIZipEntry entry;
        if (archive->reader->GetItem(index, &entry) != Wui::kZipOk) continue;
        int found = -1;
        CUIZipReader::FindItem(archive, entry.name, true, &found, &entry);
        // The odd, small buffer forces many partial reads. The limit stops an entry that keeps
        // reporting more data after 4096 * 37 = 151552 bytes.
        for (int round = 0; round < 4096; ++round)
            if (CUIZipReader::UnzipItem(archive, index, piece, sizeof piece) != Wui::kZipMoreData) break;
    }
    EXPECT_EQ(CUIZipReader::Close(archive), Wui::kZipOk);
}

TEST(HostileInput, DamagedArchives) {
    std::mt19937 random(20261212);
    for (const wchar_t* name : {L"small.zip", L"secret.zip"}) {
        Bytes original = CoreTest::ReadWholeFile(CoreTest::ArchivePath(name));
        ASSERT_FALSE(original.empty());
        GuardedBlock block(original.size());
        for (const Bytes& damaged : Damaged(original, random, 1500))
            ExerciseArchive(block.Place(damaged), static_cast<DWORD>(damaged.size()), "secret");
    }
}

// Keeps pending nodes in a vector rather than recursing, so a deeply nested tree cannot exhaust
// the stack. A failed ASSERT leaves only this function, not the calling test.
void WalkTree(CUIXmlDocument& document) {
    std::vector<CUIXmlNode> pending;
    if (document.GetRoot().IsValid()) pending.push_back(document.GetRoot());
    wchar_t value[16];
    while (!pending.empty()) {
        CUIXmlNode node = pending.back();
        pending.pop_back();
        ASSERT_NE(node.GetName(), nullptr);
        for (uint32_t i = 0; i < node.GetAttributeCount(); ++i) {
            ASSERT_NE(node.GetAttributeName(i), nullptr);
            ASSERT_NE(node.GetAttributeValue(i), nullptr);
        }
        // The limit excludes the terminator, hence 15 for 16 units.
        node.GetAttributeValueByName(L"name", value, 15);
        if (node.GetChild().IsValid()) pending.push_back(node.GetChild());
        if (node.GetSibling().IsValid()) pending.push_back(node.GetSibling());
    }
}

const char kLayout[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- main window -->\n"
    "<Window size=\"400,300\" caption=\"0,0,0,32\" mininfo=\"200,100\">\n"
    "  <Font id=\"0\" name=\"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91\" size=\"12\" />\n"
    "  <VerticalLayout bkcolor=\"#FF202020\" inset=\"4,4,4,4\">\n"
    "    <Label text=\"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; &unknown;\" />\n"
    "    <Button name=\"ok\" text=\"\xE7\xA1\xAE\xE5\xAE\x9A\" normalimage=\"file='btn.png' corner='4,4,4,4'\"/>\n"
    "    <?pi skipped?><HorizontalLayout><Edit/><Option group=\"g\" selected=\"true\"></Option></HorizontalLayout>\n"
    "  </VerticalLayout>\n"
    "</Window>\n";

TEST(HostileInput, DamagedXmlTexts) {
    // The terminating zero is left out, so a parser that relies on one runs into the guard page.
    const Bytes original(kLayout, kLayout + sizeof kLayout - 1);
    std::mt19937 random(6);
    GuardedBlock block(original.size());
    for (const Bytes& damaged : Damaged(original, random, 2000)) {
        CUIXmlDocument fromBytes;
        if (fromBytes.LoadFromMemory(block.Place(damaged), static_cast<DWORD>(damaged.size()))) WalkTree(fromBytes);
    }

    // Texts made of the dialect's own tokens reach the parser's odd corners.
    const wchar_t* const tokens[] = {L"<",  L">",    L"/",     L"</",  L"/>", L"<!", L"<?", L"-->", L"?>",
                                     L"\"", L"=",    L"&",     L"amp;", L"&lt;", L" ", L"\t", L"a",  L"b1",
                                     L"'",  L"<a>",  L"</a>",  L"<a/>", L"x=\"1\"", L"\x4E2D"};
    for (int i = 0; i < 3000; ++i) {
        std::wstring text;
        for (int count = 1 + static_cast<int>(random() % 24); count > 0; --count) text += tokens[random() % std::size(tokens)];
        CUIXmlDocument document;
        if (document.LoadFromText(text.c_str())) WalkTree(document);
    }
}

}  // namespace
