#pragma once
// The framework's UTF-16 string. Texts of up to 62 units live in an inline
// buffer, so names, attribute values and notification types never touch the
// heap; longer texts get a heap block of their own. A null text reads as "".
#include <cstdarg>

namespace Wui {

class CUIString {
public:
    static constexpr int kInlineUnits = 64;
    static constexpr int kMaxInlineLength = 62;

    CUIString();
    // Copies the first n units of text (n < 0: all of it).
    CUIString(const wchar_t* text, int n = -1);
    CUIString(const CUIString& other);
    ~CUIString();
    CUIString& operator=(const CUIString& other) { return AssignString(other); }

    // The text; valid for as long as the string is not changed. Never null.
    const wchar_t* GetData() const { return m_text; }
    int GetLength() const;
    bool IsEmpty() const { return m_text[0] == 0; }
    wchar_t GetAt(int index) const { return m_text[index]; }

    void Empty();
    CUIString& Assign(const wchar_t* text);
    CUIString& AssignString(const CUIString& other);
    CUIString& AssignChars(const wchar_t* text, int n);

    CUIString& AppendString(const CUIString& other);
    CUIString& AppendText(const wchar_t* text);
    CUIString& AppendChar(wchar_t unit);
    CUIString Concat(const wchar_t* text) const;

    bool Equals(const wchar_t* text) const;
    bool NotEquals(const wchar_t* text) const { return !Equals(text); }
    bool LessThan(const wchar_t* text) const;
    int CompareNoCase(const wchar_t* text) const;
    void MakeLower();

    int Find(const wchar_t* text, int start = 0) const;
    int FindChar(wchar_t unit, int start = 0) const;
    int ReverseFind(wchar_t unit) const;

    CUIString Left(int n) const;
    CUIString Mid(int start, int n = -1) const;
    CUIString Right(int n) const;

    int Replace(const wchar_t* from, const wchar_t* to);
    CUIString& TrimLeft();
    CUIString& TrimRight();
    CUIString& Trim();

    // printf-style formatting with a UTF-16 format (wide strings are "%ls").
    // Returns the number of units produced.
    int Format(const wchar_t* format, ...);
    int FormatV(const wchar_t* format, va_list arguments);
    // Keeps at most 63 units of output; returns -1 when the output was cut.
    int FormatShort(const wchar_t* format, ...);

private:
    bool IsHeap() const { return m_text != m_inline; }
    bool Holds(const wchar_t* text) const;
    void AppendRaw(const wchar_t* text, int count);

    wchar_t* m_text;
    wchar_t m_inline[kInlineUnits];
};

}  // namespace Wui
