#pragma once
// The layout reader: an in-place XML parser for a small dialect (elements,
// double-quoted attributes, the five entities; comments and processing
// instructions skipped). Names and values are terminated inside the
// document's own text; elements are records of offsets; nodes are light
// values that point into the document.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace Wui {

class CUIXmlDocument;

class CUIXmlNode {
public:
    static constexpr uint32_t kMaxAttributes = 64;

    CUIXmlNode() = default;
    CUIXmlNode(CUIXmlDocument* document, uint32_t element) : m_document(document), m_element(element) {}

    bool IsValid() const { return m_document != nullptr; }
    const wchar_t* GetName() const;
    CUIXmlNode GetChild() const;
    CUIXmlNode GetSibling() const;
    bool HasChildren() const;

    bool HasAttributes() const { return GetAttributeCount() > 0; }
    uint32_t GetAttributeCount() const;
    // "" when index is out of range.
    const wchar_t* GetAttributeName(uint32_t index) const;
    const wchar_t* GetAttributeValue(uint32_t index) const;
    // Copies the value of the first attribute named name (case ignored) into
    // buffer, at most maxUnits units and terminated; buffer holds maxUnits + 1.
    bool GetAttributeValueByName(const wchar_t* name, wchar_t* buffer, int maxUnits) const;

private:
    void MapAttributes() const;

    CUIXmlDocument* m_document = nullptr;
    uint32_t m_element = 0;
    mutable bool m_mapped = false;
    mutable uint32_t m_attributeCount = 0;
    mutable uint32_t m_attributes[kMaxAttributes][2] = {};  // name offset, value offset
};

class CUIXmlDocument {
public:
    enum Encoding { kUtf8 = 0, kUtf16 = 1, kAnsi = 2 };
    // Files and archive entries above this size are refused.
    static constexpr uint32_t kMaxFileSize = 4194304;

    explicit CUIXmlDocument(const wchar_t* text = nullptr);
    ~CUIXmlDocument();
    CUIXmlDocument(const CUIXmlDocument&) = delete;
    CUIXmlDocument& operator=(const CUIXmlDocument&) = delete;

    bool LoadFromText(const wchar_t* text);
    bool LoadFromMemory(const BYTE* bytes, DWORD size, int encoding = kUtf8);
    // Reads the file from the resource folder or the skin archive.
    bool LoadFromFile(const wchar_t* name, int encoding = kUtf8);
    void Release();

    CUIXmlNode GetRoot();
    const wchar_t* GetErrorMessage() const { return m_errorMessage; }
    const wchar_t* GetErrorLocation() const { return m_errorLocation; }

private:
    friend class CUIXmlNode;

    struct Element {
        uint32_t name;
        uint32_t child;
        uint32_t sibling;
        uint32_t parent;
        uint32_t data;
    };
    struct OpenElement {
        uint32_t index;
        wchar_t* name;
        wchar_t* nameEnd;
        uint32_t lastChild;
    };

    bool ParseOwnText(size_t length);
    bool Parse();
    bool ParseAttributes(wchar_t*& cursor);
    bool ParseEndTag(wchar_t*& cursor, const OpenElement& element);
    static void ParseData(wchar_t*& cursor, wchar_t*& output, wchar_t terminator);
    uint32_t AddElement(wchar_t* name, uint32_t parent);
    uint32_t Offset(const wchar_t* position) const { return static_cast<uint32_t>(position - m_text); }
    bool Fail(const wchar_t* message, const wchar_t* location);

    wchar_t* m_text = nullptr;
    std::vector<Element> m_elements;
    wchar_t m_errorMessage[100] = {};
    wchar_t m_errorLocation[50] = {};
};

// UTF-16 to a code page in a new zero-terminated array that the caller frees
// with delete[]; null for a null text.
char* WideToMultiByte(const wchar_t* text, UINT codePage);

}  // namespace Wui
