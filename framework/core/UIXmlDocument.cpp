/*
 * Parses a small XML dialect in place and hands out light node handles to walk the result. Each
 * load puts the text into a buffer the document owns, and Parse cuts names, values and character
 * data out of it by writing zeros over the markup. Elements hold offsets into that buffer and link
 * to each other by index, with index 0 meaning none. Attributes are not recorded while parsing; a
 * node finds them in the cut text when first asked. Loading again or failing frees the buffer, so
 * nodes and strings obtained earlier must not be used afterwards.
 */
#include "framework/core/UIXmlDocument.h"

#include <climits>
#include <cwchar>
#include <cwctype>

#include "framework/core/UISkinFiles.h"

namespace Wui {

namespace {

// Zero is not a blank here, so loops that skip blanks stop at the end of the text.
bool IsBlank(wchar_t unit) { return unit > 0 && unit <= 32; }

// Parse and MapAttributes share this test and so agree on where a name ends. Among ASCII units a
// hyphen or dot ends a name: an attribute "min-width" stops after "min" and fails for lack of '='.
bool IsNameUnit(wchar_t unit) {
    if (unit < 128) {
        return (unit >= L'a' && unit <= L'z') || (unit >= L'A' && unit <= L'Z') || (unit >= L'0' && unit <= L'9') ||
               unit == L'_' || unit == L':';
    }
    return std::iswalnum(unit) != 0;
}

void SkipBlanks(wchar_t*& cursor) {
    while (IsBlank(*cursor)) ++cursor;
}

// Skips "<!...->" or "<?...?>" (cursor after the '<'); stops at the end of
// the text when the closing pair never comes.
void SkipDeclaration(wchar_t*& cursor) {
    const wchar_t closing = *cursor == L'!' ? L'-' : L'?';
    // Starts past the opening unit, so the '?' of "<?>" cannot serve as its own closing one.
    for (++cursor; *cursor; ++cursor) {
        if (cursor[0] == closing && cursor[1] == L'>') {
            cursor += 2;
            return;
        }
    }
}

// The length counts the semicolon but not the final zero, and has to agree with the name, as
// ParseData both compares and skips that many units.
struct Entity {
    const wchar_t* name;  // with its semicolon
    size_t length;
    wchar_t unit;
};
const Entity kEntities[] = {
    {L"amp;", 4, L'&'}, {L"lt;", 3, L'<'}, {L"gt;", 3, L'>'}, {L"quot;", 5, L'"'}, {L"apos;", 5, L'\''}};

}  // namespace

// ---- document ----

CUIXmlDocument::CUIXmlDocument(const wchar_t* text) {
    // A constructor has no result to return, so a failed parse shows in the error message and in
    // an empty root.
    if (text) LoadFromText(text);
}

CUIXmlDocument::~CUIXmlDocument() { Release(); }

// Leaves the error texts alone, which lets Fail write them before calling this.
void CUIXmlDocument::Release() {
    delete[] m_text;
    m_text = nullptr;
    m_elements.clear();
    m_elements.shrink_to_fit();
}

// Keeps at most 99 units of the message and 49 of the location. wcsncpy writes no final zero when
// it cuts, so the last unit is set by hand.
bool CUIXmlDocument::Fail(const wchar_t* message, const wchar_t* location) {
    wcsncpy(m_errorMessage, message, 99);
    m_errorMessage[99] = 0;
    m_errorLocation[0] = 0;
    if (location) {
        wcsncpy(m_errorLocation, location, 49);
        m_errorLocation[49] = 0;
    }
    // Comes last because location usually points into the text that is freed here.
    Release();
    return false;
}

// The parser works on its own copy of the text, cut at its first 0 unit.
bool CUIXmlDocument::ParseOwnText(size_t length) {
    m_text[length] = 0;
    return Parse();
}

bool CUIXmlDocument::LoadFromText(const wchar_t* text) {
    // Null loads as empty text, which parses successfully and has no root.
    if (!text) text = L"";
    // Copy before releasing: the text may be a value of this very document.
    size_t length = wcslen(text);
    auto* copy = new wchar_t[length + 1];
    wmemcpy(copy, text, length);
    Release();
    m_text = copy;
    return ParseOwnText(length);
}

// Frees the old content first, so bytes must not point into this document. The failures found
// before parsing return false with both error texts empty.
bool CUIXmlDocument::LoadFromMemory(const BYTE* bytes, DWORD size, int encoding) {
    Release();
    m_errorMessage[0] = m_errorLocation[0] = 0;
    // MultiByteToWideChar takes the size as an int, hence the upper limit.
    if (!bytes || size > static_cast<DWORD>(INT_MAX)) return false;
    if (encoding == kUtf16) {
        if (size < 2) return false;
        bool littleEndian = bytes[0] == 0xFF && bytes[1] == 0xFE;
        bool bigEndian = bytes[0] == 0xFE && bytes[1] == 0xFF;
        // UTF-16 input needs a byte order mark, as nothing else tells the byte order.
        if (!littleEndian && !bigEndian) return false;
        // One unit goes to the byte order mark and an odd last byte is dropped: 7 bytes give 3 - 1
        // = 2 units.
        size_t units = size / 2 - 1;
        m_text = new wchar_t[units + 1];
        for (size_t i = 0; i < units; ++i) {
            BYTE first = bytes[2 + 2 * i], second = bytes[3 + 2 * i];
            // The bytes 41 00 in little-endian and 00 41 in big-endian order both give 0x0041.
            m_text[i] = static_cast<wchar_t>(littleEndian ? first | second << 8 : second | first << 8);
        }
        // The buffer has no final zero yet, so the search for one is bounded by the unit count.
        return ParseOwnText(wcsnlen(m_text, units));
    }
    UINT codePage = encoding == kAnsi ? CP_ACP : CP_UTF8;
    if (encoding != kAnsi && size > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        size -= 3;
    }
    const char* source = reinterpret_cast<const char*>(bytes);
    // The first call just measures. Size 0, which also remains when the input was a byte order
    // mark alone, is kept from the call because the function rejects it. The explicit size means
    // no final zero is counted, hence the extra unit allocated below.
    int units = size ? MultiByteToWideChar(codePage, 0, source, static_cast<int>(size), nullptr, 0) : 0;
    if (size && units <= 0) return false;
    m_text = new wchar_t[static_cast<size_t>(units) + 1];
    if (units) MultiByteToWideChar(codePage, 0, source, static_cast<int>(size), m_text, units);
    return ParseOwnText(wcsnlen(m_text, static_cast<size_t>(units)));
}

// The old content goes only after the file is read (by LoadFromMemory, or
// by Fail): the name may be a value of this very document.
bool CUIXmlDocument::LoadFromFile(const wchar_t* name, int encoding) {
    std::vector<BYTE> bytes;
    const wchar_t* error = CUISkinFiles::Read(name, bytes, kMaxFileSize);
    if (error) return Fail(error, nullptr);
    return LoadFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()), encoding);
}

// Entry 0 is the placeholder, so the first element of the text is entry 1. Further top-level
// elements are its siblings.
CUIXmlNode CUIXmlDocument::GetRoot() {
    if (m_elements.size() < 2) return CUIXmlNode();
    return CUIXmlNode(this, 1);
}

uint32_t CUIXmlDocument::AddElement(wchar_t* name, uint32_t parent) {
    // Grows by half plus 500 entries, so a capacity of 1000 becomes 2000. Growth moves the
    // entries; links are indexes and survive that, references into the vector do not.
    if (m_elements.size() == m_elements.capacity())
        m_elements.reserve(m_elements.capacity() + m_elements.capacity() / 2 + 500);
    m_elements.push_back(Element{Offset(name), 0, 0, parent, 0});
    return static_cast<uint32_t>(m_elements.size() - 1);
}

// Decodes character data in place up to the terminator unit or the end of
// the text. The output never runs ahead of the input; when entities made it
// shorter, it is terminated and the gap filled with blanks.
void CUIXmlDocument::ParseData(wchar_t*& cursor, wchar_t*& output, wchar_t terminator) {
    while (*cursor && *cursor != terminator) {
        if (*cursor != L'&') {
            *output++ = *cursor++;
            continue;
        }
        ++cursor;
        // A reference not in the table, such as "&nbsp;", keeps its ampersand and the rest is
        // copied as plain text.
        wchar_t decoded = L'&';
        for (const Entity& entity : kEntities) {
            if (wcsncmp(cursor, entity.name, entity.length) == 0) {
                decoded = entity.unit;
                cursor += entity.length;
                break;
            }
        }
        *output++ = decoded;
    }
    if (output < cursor) {
        *output = 0;
        // For "a&lt;b" the 6 input units become "a<b", a zero and 2 blanks. Without the blanks,
        // MapAttributes would read the leftovers as another attribute.
        for (wchar_t* blank = output + 1; blank < cursor; ++blank) *blank = L' ';
    }
}

bool CUIXmlDocument::ParseAttributes(wchar_t*& cursor) {
    // With no attributes the name stays unterminated for now, since the unit after it is markup
    // the caller still has to read.
    if (*cursor == L'>' || (cursor[0] == L'/' && cursor[1] == L'>')) return true;
    *cursor++ = 0;
    SkipBlanks(cursor);
    while (*cursor && *cursor != L'/' && *cursor != L'>') {
        wchar_t* nameEnd = cursor;
        while (IsNameUnit(*nameEnd)) ++nameEnd;
        cursor = nameEnd;
        SkipBlanks(cursor);
        // Past this check the '=' is blanked before the name gets its zero: without a space
        // between them both are the same unit, and the zero has to win.
        if (*cursor != L'=') return Fail(L"Error while parsing attributes", cursor);
        *cursor++ = L' ';
        *nameEnd = 0;
        SkipBlanks(cursor);
        // Values in single quotes are refused.
        if (*cursor != L'"') return Fail(L"Expected attribute value", *cursor ? cursor + 1 : cursor);
        wchar_t* output = ++cursor;
        ParseData(cursor, output, L'"');
        if (!*cursor) return Fail(L"Error while parsing attribute string", cursor);
        *output = 0;
        // If nothing was shortened, the closing quote has just become the value's zero. Otherwise
        // the quote is still there and must go, or MapAttributes would take it for the start of a
        // value.
        if (output != cursor) *cursor = L' ';
        ++cursor;
        SkipBlanks(cursor);
    }
    return true;
}

// At "</" of element: the character data ends, the name must match
// (case-sensitive, over the start tag's length) and '>' must follow.
bool CUIXmlDocument::ParseEndTag(wchar_t*& cursor, const OpenElement& element) {
    *cursor = 0;
    cursor += 2;
    SkipBlanks(cursor);
    size_t nameLength = static_cast<size_t>(element.nameEnd - element.name);
    if (wcsncmp(cursor, element.name, nameLength) != 0) return Fail(L"Unmatched closing tag", cursor);
    cursor += nameLength;
    SkipBlanks(cursor);
    // Also catches longer names: "</ab>" matches an open "a" over one unit, then fails here at
    // 'b'.
    if (*cursor != L'>') return Fail(L"Unmatched closing tag", cursor);
    ++cursor;
    *element.nameEnd = 0;
    return true;
}

// One pass over the text with an explicit stack of open elements, so deep
// nesting cannot exhaust the call stack. The top level and the root's own
// children may end with the text; deeper levels may not.
bool CUIXmlDocument::Parse() {
    m_elements.clear();
    m_elements.push_back(Element{});  // entry 0: "none"
    m_errorMessage[0] = m_errorLocation[0] = 0;

    std::vector<OpenElement> open;
    uint32_t topLast = 0;
    wchar_t* cursor = m_text;
    // In "<a><b>text" the element b has parent 1, so the end is accepted; in "<a><b><c>text" the
    // parent of c is 2 and parsing fails.
    auto finishAtEnd = [&](uint32_t parent, const wchar_t* error) {
        if (parent > 1) return Fail(error, cursor);
        // Names of elements left open end here too.
        for (const OpenElement& element : open) *element.nameEnd = 0;
        return true;
    };

    for (;;) {
        uint32_t parent = open.empty() ? 0 : open.back().index;
        // Refers into the open stack, so it has to be updated before a push, which may move the
        // stack's entries.
        uint32_t& last = open.empty() ? topLast : open.back().lastChild;
        SkipBlanks(cursor);
        if (!*cursor) return finishAtEnd(parent, L"Expected start tag");
        // Character data is taken just before the first child: "<a><b/>text</a>" fails here.
        if (*cursor != L'<') return Fail(L"Expected start tag", cursor);
        if (cursor[1] == L'/') {
            // A stray end tag at the top level ends the document.
            if (open.empty()) return true;
            if (!ParseEndTag(cursor, open.back())) return false;
            open.pop_back();
            continue;
        }
        *cursor++ = 0;
        // The zero written over '<' also ends the parent's character data when a child or a
        // comment follows it.
        SkipBlanks(cursor);
        if (*cursor == L'!' || *cursor == L'?') {
            SkipDeclaration(cursor);
            continue;
        }

        uint32_t index = AddElement(cursor, parent);
        // The first child is hooked to its parent, later ones to the sibling before them;
        // top-level elements have no parent entry to hook to.
        if (last) m_elements[last].sibling = index;
        else if (parent) m_elements[parent].child = index;
        last = index;

        OpenElement element{index, cursor, nullptr, 0};
        while (IsNameUnit(*cursor)) ++cursor;
        if (!*cursor) return Fail(L"Error parsing element name", cursor);
        element.nameEnd = cursor;
        if (!ParseAttributes(cursor)) return false;
        SkipBlanks(cursor);

        if (cursor[0] == L'/' && cursor[1] == L'>') {
            // The data starts at the '/', which then becomes zero, so a self-closed element has an
            // empty value.
            m_elements[index].data = Offset(cursor);
            *cursor = 0;
            cursor += 2;
            *element.nameEnd = 0;
            continue;
        }
        if (*cursor != L'>') return Fail(L"Expected start-tag closing", cursor);
        // This offset is also the limit up to which MapAttributes searches.
        m_elements[index].data = Offset(++cursor);
        wchar_t* output = cursor;
        ParseData(cursor, output, L'<');
        if (!*cursor) {
            // Pushed so that finishAtEnd ends this element's name too.
            open.push_back(element);
            return finishAtEnd(parent, L"Expected end-tag start");
        }
        // An element without children is closed right here and never enters the stack.
        if (cursor[1] == L'/') {
            if (!ParseEndTag(cursor, element)) return false;
        } else {
            open.push_back(element);
        }
    }
}

// ---- nodes ----

const wchar_t* CUIXmlNode::GetName() const {
    // An empty node gives null. Otherwise the pointer leads into the document's buffer and lasts
    // as long as that does.
    if (!m_document) return nullptr;
    return m_document->m_text + m_document->m_elements[m_element].name;
}

CUIXmlNode CUIXmlNode::GetChild() const {
    if (!m_document) return CUIXmlNode();
    uint32_t child = m_document->m_elements[m_element].child;
    return child ? CUIXmlNode(m_document, child) : CUIXmlNode();
}

CUIXmlNode CUIXmlNode::GetSibling() const {
    if (!m_document) return CUIXmlNode();
    uint32_t sibling = m_document->m_elements[m_element].sibling;
    return sibling ? CUIXmlNode(m_document, sibling) : CUIXmlNode();
}

bool CUIXmlNode::HasChildren() const { return m_document && m_document->m_elements[m_element].child != 0; }

// Finds the attributes between the element's name and its data, where the
// parser left each name terminated, blanks and zeros between, and each value
// after its opening quote.
void CUIXmlNode::MapAttributes() const {
    // Set even when nothing is found, so an element without attributes is scanned once per node
    // object.
    m_mapped = true;
    m_attributeCount = 0;
    const auto& element = m_document->m_elements[m_element];
    const wchar_t* text = m_document->m_text;
    const wchar_t* end = text + element.data;
    const wchar_t* cursor = text + element.name;
    // Steps over the name and its zero. Without attributes this already reaches or passes the data
    // offset, and the loop does not run.
    cursor += wcslen(cursor) + 1;
    auto skipBlanks = [&] {
        while (cursor < end && *cursor <= 32) ++cursor;
    };
    // Attributes beyond kMaxAttributes are left out.
    while (cursor < end && m_attributeCount < kMaxAttributes) {
        skipBlanks();
        const wchar_t* name = cursor;
        while (cursor < end && IsNameUnit(*cursor)) ++cursor;
        skipBlanks();
        if (cursor >= end || *cursor != L'"') return;
        const wchar_t* value = ++cursor;
        while (cursor < end && *cursor) ++cursor;
        ++cursor;
        // For <a x="1" y="2"> at the start of the text, the pairs are 3, 6 and 9, 12.
        m_attributes[m_attributeCount][0] = static_cast<uint32_t>(name - text);
        m_attributes[m_attributeCount][1] = static_cast<uint32_t>(value - text);
        ++m_attributeCount;
    }
}

uint32_t CUIXmlNode::GetAttributeCount() const {
    if (!m_document) return 0;
    if (!m_mapped) MapAttributes();
    return m_attributeCount;
}

const wchar_t* CUIXmlNode::GetAttributeName(uint32_t index) const {
    if (!m_document) return nullptr;
    // An index past the end gives an empty string, not null; null is kept for an empty node.
    if (index >= GetAttributeCount()) return L"";
    return m_document->m_text + m_attributes[index][0];
}

const wchar_t* CUIXmlNode::GetAttributeValue(uint32_t index) const {
    if (!m_document) return nullptr;
    if (index >= GetAttributeCount()) return L"";
    return m_document->m_text + m_attributes[index][1];
}

// The buffer needs maxUnits + 1 units, since the final zero goes to buffer[maxUnits]. Case is
// ignored, the first match wins, and the buffer is left untouched when no attribute matches.
bool CUIXmlNode::GetAttributeValueByName(const wchar_t* name, wchar_t* buffer, int maxUnits) const {
    if (!m_document || !name || !buffer || maxUnits < 0) return false;
    for (uint32_t i = 0; i < GetAttributeCount(); ++i) {
        if (_wcsicmp(GetAttributeName(i), name) != 0) continue;
        wcsncpy(buffer, GetAttributeValue(i), static_cast<size_t>(maxUnits));
        buffer[maxUnits] = 0;
        return true;
    }
    return false;
}

// The caller owns the result and frees it with delete[]. The length counts the final zero, so "ab"
// in UTF-8 gives 3 and 4 bytes are allocated. If the conversion fails, the zeroed array serves as
// an empty string.
char* WideToMultiByte(const wchar_t* text, UINT codePage) {
    if (!text) return nullptr;
    int length = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length < 1) length = 1;
    char* bytes = new char[static_cast<size_t>(length) + 1]();
    WideCharToMultiByte(codePage, 0, text, -1, bytes, length, nullptr, nullptr);
    return bytes;
}

}  // namespace Wui
