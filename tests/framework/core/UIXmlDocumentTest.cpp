/*
 * Checks the XML reader from text or bytes to a tree of elements, then a text conversion helper
 * and the resource texts. A document is loaded first and then queried through light node objects,
 * which move by first child and next sibling. The tests record a dialect of its own: it refuses
 * single-quoted values but accepts some unclosed elements and several top-level ones. Load
 * results, error messages and error locations are compared exactly, so rewording a message breaks
 * tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/UIResources.h"
#include "framework/core/UIXmlDocument.h"

using Wui::CUIXmlDocument;
using Wui::CUIXmlNode;

namespace {

// Joins the attributes as name=value; in index order, so one comparison covers names, values,
// order and count. A node without attributes gives an empty text.
std::wstring AttributeText(const CUIXmlNode& node) {
    std::wstring text;
    for (uint32_t i = 0; i < node.GetAttributeCount(); ++i)
        text += std::wstring(node.GetAttributeName(i)) + L"=" + node.GetAttributeValue(i) + L";";
    return text;
}

TEST(UIXmlDocument, BuildsTheElementTree) {
    CUIXmlDocument document;
    ASSERT_TRUE(document.LoadFromText(
        L"<?xml version=\"1.0\"?>\n<!-- layout -->\n<Window size=\"105,64\" caption=\"0,0,0,30\">\n"
        L"  <VerticalLayout name=\"body\">\n    <Button text=\"ok\"/>\n    <Label />\n  </VerticalLayout>\n"
        L"  <Button/>\n</Window>"))
        << document.GetErrorMessage();
    CUIXmlNode root = document.GetRoot();
    ASSERT_TRUE(root.IsValid());
    EXPECT_STREQ(root.GetName(), L"Window");
    EXPECT_EQ(AttributeText(root), L"size=105,64;caption=0,0,0,30;");
    EXPECT_FALSE(root.GetSibling().IsValid());

    // The line breaks and blanks between the tags create no nodes, so the first child is the
    // element itself.
    CUIXmlNode layout = root.GetChild();
    EXPECT_STREQ(layout.GetName(), L"VerticalLayout");
    EXPECT_TRUE(layout.HasChildren());
    CUIXmlNode button = layout.GetChild();
    EXPECT_STREQ(button.GetName(), L"Button");
    EXPECT_EQ(AttributeText(button), L"text=ok;");
    CUIXmlNode label = button.GetSibling();
    EXPECT_STREQ(label.GetName(), L"Label");
    EXPECT_FALSE(label.HasAttributes());
    EXPECT_FALSE(label.GetSibling().IsValid());
    CUIXmlNode last = layout.GetSibling();
    EXPECT_STREQ(last.GetName(), L"Button");
    EXPECT_FALSE(last.GetChild().IsValid());
    EXPECT_FALSE(last.GetSibling().IsValid());

    wchar_t buffer[8] = {};
    // The name is matched without regard to case. At most 4 units of "105,64" are copied and the
    // call still succeeds.
    EXPECT_TRUE(root.GetAttributeValueByName(L"SIZE", buffer, 4));
    EXPECT_STREQ(buffer, L"105,");
    EXPECT_FALSE(root.GetAttributeValueByName(L"width", buffer, 4));
    // A valid node answers a bad index with empty text, while an invalid node answers with null.
    EXPECT_STREQ(root.GetAttributeName(9), L"");
}

TEST(UIXmlDocument, InvalidNodesAnswerNothing) {
    CUIXmlNode node;
    EXPECT_FALSE(node.IsValid());
    EXPECT_EQ(node.GetName(), nullptr);
    EXPECT_EQ(node.GetAttributeCount(), 0u);
    EXPECT_EQ(node.GetAttributeValue(0), nullptr);
    // Moving on from an invalid node gives another invalid node, so calls can be chained without a
    // check at each step.
    EXPECT_FALSE(node.GetChild().IsValid());
    EXPECT_FALSE(node.HasChildren());
}

TEST(UIXmlDocument, DecodesEntitiesInValues) {
    // The five known entities are decoded. A bare &, an unknown entity and one without its
    // semicolon stay as written. Decoding happens once: &amp;amp; becomes &amp; and is not read
    // again.
    CUIXmlDocument document(L"<a v=\"&amp;&lt;&gt;&quot;&apos;\" w=\"a&b &copy; &amp\" x=\"&amp;amp;\"/>");
    CUIXmlNode root = document.GetRoot();
    ASSERT_TRUE(root.IsValid()) << document.GetErrorMessage();
    EXPECT_EQ(AttributeText(root), L"v=&<>\"';w=a&b &copy; &amp;x=&amp;;");
}

TEST(UIXmlDocument, ReportsSyntaxErrors) {
    struct Case {
        const wchar_t* text;
        const wchar_t* error;
    };
    // Text is refused where an element is expected: before the root, after it, or ahead of a
    // child. Three elements left open are an error here, although two open ones load in
    // LenientEndings.
    const Case cases[] = {
        {L"<a v='1'/>", L"Expected attribute value"},
        {L"<a><b></a></b>", L"Unmatched closing tag"},
        {L"<a><b><c></c></a>", L"Unmatched closing tag"},
        {L"<a></ab>", L"Unmatched closing tag"},
        {L"<Tag-name a=\"1\"/>", L"Error while parsing attributes"},
        {L"<a/>text", L"Expected start tag"},
        {L"text", L"Expected start tag"},
        {L"<a", L"Error parsing element name"},
        {L"<a v=\"1", L"Error while parsing attribute string"},
        {L"<a v=\"1\"", L"Expected start-tag closing"},
        {L"<a / >", L"Expected start-tag closing"},
        {L"<a><b><c>", L"Expected end-tag start"},
        {L"<a><b><c/>", L"Expected start tag"},
        {L"<a>x<b/>y</a>", L"Expected start tag"},
    };
    for (const auto& c : cases) {
        CUIXmlDocument document;
        EXPECT_FALSE(document.LoadFromText(c.text)) << c.text;
        EXPECT_STREQ(document.GetErrorMessage(), c.error) << c.text;
        // A failed load leaves no root, even when complete elements came before the error.
        EXPECT_FALSE(document.GetRoot().IsValid());
    }
}

TEST(UIXmlDocument, ErrorLocationShowsTheTextThere) {
    CUIXmlDocument document;
    EXPECT_FALSE(document.LoadFromText(L"<Window><Button></Label></Window>"));
    // For a mismatched closing tag, the location starts at the name, after the "</".
    EXPECT_STREQ(document.GetErrorLocation(), L"Label></Window>");
    EXPECT_FALSE(document.LoadFromText(L"<a v='1'/>"));
    // Here the location is one unit past the refused quote.
    EXPECT_STREQ(document.GetErrorLocation(), L"1'/>");
}

TEST(UIXmlDocument, LenientEndings) {
    struct Case {
        const wchar_t* text;
        bool hasRoot;
        const wchar_t* rootName;
    };
    // Success does not promise a root: an empty text, a lone comment or an unfinished declaration
    // loads without one. Callers must test GetRoot().IsValid() as well.
    const Case cases[] = {
        {L"<Window size=\"1,2\">", true, L"Window"},
        {L"<Window><Button>", true, L"Window"},
        {L"<Window><Button/>", true, L"Window"},
        {L"<!-- only a comment -->", false, nullptr},
        {L"<!-- a comment that never ends", false, nullptr},
        {L"<?xml version=\"1.0\"", false, nullptr},
        {L"", false, nullptr},
    };
    for (const auto& c : cases) {
        CUIXmlDocument document;
        EXPECT_TRUE(document.LoadFromText(c.text)) << c.text << ": " << document.GetErrorMessage();
        EXPECT_EQ(document.GetRoot().IsValid(), c.hasRoot) << c.text;
        if (c.hasRoot) {
            EXPECT_STREQ(document.GetRoot().GetName(), c.rootName) << c.text;
        }
    }
    CUIXmlDocument open(L"<Window><Button>");
    EXPECT_STREQ(open.GetRoot().GetChild().GetName(), L"Button");
}

TEST(UIXmlDocument, SecondTopLevelElementIsTheRootsSibling) {
    CUIXmlDocument document(L"<a/><b x=\"1\"></b>");
    CUIXmlNode root = document.GetRoot();
    ASSERT_TRUE(root.IsValid());
    EXPECT_STREQ(root.GetSibling().GetName(), L"b");
    EXPECT_EQ(AttributeText(root.GetSibling()), L"x=1;");
}

TEST(UIXmlDocument, ShowsTheFirstSixtyFourAttributes) {
    // All 70 attributes are parsed without an error, but only indexes 0 to 63 can be reached.
    std::wstring text = L"<a";
    for (int i = 0; i < 70; ++i) text += L" n" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
    text += L"/>";
    CUIXmlDocument document(text.c_str());
    CUIXmlNode root = document.GetRoot();
    ASSERT_EQ(root.GetAttributeCount(), 64u);
    EXPECT_STREQ(root.GetAttributeName(63), L"n63");
    EXPECT_STREQ(root.GetAttributeValue(63), L"63");
}

TEST(UIXmlDocument, AttributesKeepTheirWhiteSpace) {
    // Blanks around the equals sign are allowed and are not part of the name or value. The text
    // between the tags is accepted but is no attribute, so it does not show up here.
    CUIXmlDocument document(L"<a text=\"  two\tblanks \" b = \"x\">  data  </a>");
    EXPECT_EQ(AttributeText(document.GetRoot()), L"text=  two\tblanks ;b=x;");
}

TEST(UIXmlDocument, DeepNestingNeedsNoCallStack) {
    // Parsing or releasing 200000 nested elements by recursion would use up the stack, so both
    // have to work with loops.
    std::wstring text;
    for (int i = 0; i < 200000; ++i) text += L"<a>";
    for (int i = 0; i < 200000; ++i) text += L"</a>";
    CUIXmlDocument document;
    EXPECT_TRUE(document.LoadFromText(text.c_str()));
    // Each closing tag is 4 units long, so cutting 12 removes three.
    text.resize(text.size() - 12);  // three levels left open
    EXPECT_FALSE(document.LoadFromText(text.c_str()));
}

TEST(UIXmlDocument, LoadsEveryEncoding) {
    const std::string utf8 = "<Window text=\"\xE6\x88\xAA\xE5\x9B\xBE\"/>";
    std::vector<BYTE> plain(utf8.begin(), utf8.end());
    const std::string marked = "\xEF\xBB\xBF" + utf8;
    std::vector<BYTE> withMark(marked.begin(), marked.end());
    const std::wstring wide = L"<Window text=\"\x622A\x56FE\"/>";
    std::vector<BYTE> little = {0xFF, 0xFE}, big = {0xFE, 0xFF}, unmarked;
    // Each unit is split into its two bytes: 0x622A goes in as 2A 62 for little-endian and as 62
    // 2A for big-endian.
    for (wchar_t unit : wide) {
        BYTE low = static_cast<BYTE>(unit & 0xFF), high = static_cast<BYTE>(unit >> 8);
        little.insert(little.end(), {low, high});
        big.insert(big.end(), {high, low});
        unmarked.insert(unmarked.end(), {low, high});
    }
    struct Case {
        const char* what;
        // The table refers to the vectors above without copying them, so they must outlive it.
        const std::vector<BYTE>& bytes;
        int encoding;
        bool loads;
    };
    // With kUtf16 the mark is required: the same little-endian bytes load with it and are refused
    // without it.
    const Case cases[] = {
        {"utf-8", plain, CUIXmlDocument::kUtf8, true},
        {"utf-8 with mark", withMark, CUIXmlDocument::kUtf8, true},
        {"utf-16 little-endian", little, CUIXmlDocument::kUtf16, true},
        {"utf-16 big-endian", big, CUIXmlDocument::kUtf16, true},
        {"utf-16 without mark", unmarked, CUIXmlDocument::kUtf16, false},
    };
    for (const auto& c : cases) {
        CUIXmlDocument document;
        ASSERT_EQ(document.LoadFromMemory(c.bytes.data(), static_cast<DWORD>(c.bytes.size()), c.encoding), c.loads)
            << c.what;
        // Nodes of a document that did not load have no name to compare.
        if (!c.loads) continue;
        EXPECT_STREQ(document.GetRoot().GetName(), L"Window") << c.what;
        EXPECT_STREQ(document.GetRoot().GetAttributeValue(0), L"\x622A\x56FE") << c.what;
    }
    // One byte is shorter than the two-byte mark, so it must be refused without reading a second.
    BYTE one = 0xFF;
    CUIXmlDocument document;
    EXPECT_FALSE(document.LoadFromMemory(&one, 1, CUIXmlDocument::kUtf16));
}

TEST(UIXmlDocument, ReloadingReplacesTheOldContent) {
    CUIXmlDocument document(L"<a/>");
    ASSERT_TRUE(document.LoadFromText(L"<b/>"));
    EXPECT_STREQ(document.GetRoot().GetName(), L"b");
    // Release empties the document, and the root is then invalid as if nothing had been loaded.
    document.Release();
    EXPECT_FALSE(document.GetRoot().IsValid());
}

// A layout carried in an attribute of another document can be loaded into
// that same document: the text is taken before the old content goes. The
// text is large enough for its block to be given back to the system when
// freed, so reading it afterwards would fault.
TEST(UIXmlDocument, ReloadsFromItsOwnValue) {
    const std::wstring inner(400000, L'x');
    // The inner layout is written with entities, and loading decodes them, so the attribute value
    // is itself markup that the parser accepts.
    const std::wstring outer = L"<Template layout=\"&lt;Button text=&quot;" + inner + L"&quot;/&gt;\"/>";
    CUIXmlDocument document(outer.c_str());
    ASSERT_TRUE(document.LoadFromText(document.GetRoot().GetAttributeValue(0))) << document.GetErrorMessage();
    EXPECT_STREQ(document.GetRoot().GetName(), L"Button");
    // Comparing with a std::wstring compares the text and not the pointer.
    EXPECT_EQ(document.GetRoot().GetAttributeValue(0), inner);
}

TEST(WideToMultiByte, ConvertsAndTerminates) {
    EXPECT_EQ(Wui::WideToMultiByte(nullptr, CP_UTF8), nullptr);
    // The result is allocated with new[] and belongs to the caller, who frees it with delete[].
    char* bytes = Wui::WideToMultiByte(L"a\x622A", CP_UTF8);
    EXPECT_STREQ(bytes, "a\xE6\x88\xAA");
    delete[] bytes;
}

// Counts the questions it gets and knows a single key. Null stands for an unknown key.
struct CountingSource : Wui::IQueryControlText {
    int asked = 0;
    const wchar_t* QueryControlText(const wchar_t* key, int) override {
        ++asked;
        // The key is wrapped in a string because comparing the pointers would compare addresses.
        return std::wstring(key) == L"greeting" ? L"\x4F60\x597D" : nullptr;
    }
};

TEST(UIResources, TextsFallBackToTheirKey) {
    Wui::CUIResources& resources = Wui::CUIResources::Get();
    EXPECT_STREQ(resources.GetText(nullptr).GetData(), L"");
    EXPECT_STREQ(resources.GetText(L"plain").GetData(), L"plain");
    EXPECT_EQ(resources.GetLayoutPath(L"main_wnd.xml"), nullptr);
    EXPECT_EQ(resources.GetImagePath(L"bk.png"), nullptr);

    CountingSource source;
    // The source is a local object while the resources are shared, so it has to be taken out again
    // before this test ends.
    resources.SetTextSource(&source);
    EXPECT_STREQ(resources.GetText(L"greeting").GetData(), L"\x4F60\x597D");
    EXPECT_STREQ(resources.GetText(L"greeting").GetData(), L"\x4F60\x597D");
    // The second request was answered from a stored text, without asking the source again.
    EXPECT_EQ(source.asked, 1);
    // The source returns null for this key, so the key itself is the text.
    EXPECT_STREQ(resources.GetText(L"other").GetData(), L"other");
    resources.SetTextSource(nullptr);
    // The stored text outlives its source: it is still found after the source is gone.
    EXPECT_STREQ(resources.GetText(L"greeting").GetData(), L"\x4F60\x597D");
}

}  // namespace
