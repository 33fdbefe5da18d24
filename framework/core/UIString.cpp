#include "framework/core/UIString.h"

#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace Wui {

namespace {

// A string that cannot get memory cannot keep its promise; like every failed
// allocation in the program, it ends the process.
wchar_t* AllocateUnits(int count) {
    void* block = std::malloc(static_cast<size_t>(count) * sizeof(wchar_t));
    if (!block) std::abort();
    return static_cast<wchar_t*>(block);
}

// Lengths are int counts of units, and a block holds one unit more. A text
// too long to be counted so cannot be stored either: like a failed
// allocation, it ends the process.
int CountedLength(size_t length) {
    if (length >= static_cast<size_t>(INT_MAX)) std::abort();
    return static_cast<int>(length);
}

wchar_t* ReallocateUnits(wchar_t* block, int count) {
    void* grown = std::realloc(block, static_cast<size_t>(count) * sizeof(wchar_t));
    if (!grown) std::abort();
    return static_cast<wchar_t*>(grown);
}

// The C99 formatter of the runtime, whatever the build's printf switch: it
// reports the full length it needs, so truncation is decided by us.
int FormatInto(wchar_t* buffer, size_t count, const wchar_t* format, va_list arguments) {
    return __mingw_vsnwprintf(buffer, count, format, arguments);
}

}  // namespace

CUIString::CUIString() : m_text(m_inline) { m_inline[0] = 0; }

CUIString::CUIString(const wchar_t* text, int n) : m_text(m_inline) {
    m_inline[0] = 0;
    AssignChars(text, n);
}

CUIString::CUIString(const CUIString& other) : m_text(m_inline) {
    m_inline[0] = 0;
    AssignChars(other.m_text, -1);
}

CUIString::~CUIString() {
    if (IsHeap()) std::free(m_text);
}

int CUIString::GetLength() const { return CountedLength(std::wcslen(m_text)); }

// True when text points into this string's own text (terminator included),
// so a change of buffer would pull the source away under the copy.
bool CUIString::Holds(const wchar_t* text) const {
    auto begin = reinterpret_cast<uintptr_t>(m_text);
    auto address = reinterpret_cast<uintptr_t>(text);
    return address >= begin && address <= begin + static_cast<uintptr_t>(GetLength()) * sizeof(wchar_t);
}

void CUIString::Empty() {
    if (IsHeap()) std::free(m_text);
    m_text = m_inline;
    m_inline[0] = 0;
}

CUIString& CUIString::Assign(const wchar_t* text) {
    if (!text) {
        Empty();
        return *this;
    }
    return AssignChars(text, -1);
}

CUIString& CUIString::AssignString(const CUIString& other) { return AssignChars(other.m_text, -1); }

CUIString& CUIString::AssignChars(const wchar_t* text, int n) {
    if (!text) text = L"";
    // Never copy past the end of the source, whatever count the caller gave.
    n = CountedLength(n < 0 ? std::wcslen(text) : wcsnlen(text, static_cast<size_t>(n)));
    if (n <= kMaxInlineLength) {
        // Copy first: the source may lie in the heap block about to be freed.
        std::wmemmove(m_inline, text, static_cast<size_t>(n));
        m_inline[n] = 0;
        if (IsHeap()) std::free(m_text);
        m_text = m_inline;
        return *this;
    }
    if (!IsHeap()) {
        wchar_t* block = AllocateUnits(n + 1);
        std::wmemcpy(block, text, static_cast<size_t>(n));
        m_text = block;
    } else {
        if (GetLength() < n) {
            // realloc keeps the content, so a source inside the block moves with it.
            ptrdiff_t offset = Holds(text) ? text - m_text : -1;
            m_text = ReallocateUnits(m_text, n + 1);
            if (offset >= 0) text = m_text + offset;
        }
        std::wmemmove(m_text, text, static_cast<size_t>(n));
    }
    m_text[n] = 0;
    return *this;
}

void CUIString::AppendRaw(const wchar_t* text, int count) {
    if (count <= 0) return;
    int length = GetLength();
    int total = CountedLength(static_cast<size_t>(length) + static_cast<size_t>(count));
    if (total <= kMaxInlineLength) {
        if (IsHeap()) {
            std::wmemcpy(m_inline, m_text, static_cast<size_t>(length));
            std::wmemcpy(m_inline + length, text, static_cast<size_t>(count));
            std::free(m_text);
            m_text = m_inline;
        } else {
            std::wmemmove(m_inline + length, text, static_cast<size_t>(count));
        }
        m_inline[total] = 0;
        return;
    }
    if (!IsHeap()) {
        // The inline buffer stays alive, so a source inside it is still readable.
        wchar_t* block = AllocateUnits(total + 1);
        std::wmemcpy(block, m_text, static_cast<size_t>(length));
        std::wmemcpy(block + length, text, static_cast<size_t>(count));
        m_text = block;
    } else {
        ptrdiff_t offset = Holds(text) ? text - m_text : -1;
        m_text = ReallocateUnits(m_text, total + 1);
        if (offset >= 0) text = m_text + offset;
        std::wmemmove(m_text + length, text, static_cast<size_t>(count));
    }
    m_text[total] = 0;
}

CUIString& CUIString::AppendString(const CUIString& other) {
    AppendRaw(other.m_text, other.GetLength());
    return *this;
}

CUIString& CUIString::AppendText(const wchar_t* text) {
    if (text) AppendRaw(text, CountedLength(std::wcslen(text)));
    return *this;
}

CUIString& CUIString::AppendChar(wchar_t unit) {
    if (unit != 0) AppendRaw(&unit, 1);
    return *this;
}

CUIString CUIString::Concat(const wchar_t* text) const {
    CUIString result(*this);
    result.AppendText(text);
    return result;
}

bool CUIString::Equals(const wchar_t* text) const { return std::wcscmp(m_text, text ? text : L"") == 0; }

bool CUIString::LessThan(const wchar_t* text) const {
    if (!text) text = L"";
    const wchar_t* mine = m_text;
    while (*mine && *mine == *text) {
        ++mine;
        ++text;
    }
    return static_cast<uint16_t>(*mine) < static_cast<uint16_t>(*text);
}

int CUIString::CompareNoCase(const wchar_t* text) const { return _wcsicmp(m_text, text ? text : L""); }

void CUIString::MakeLower() { _wcslwr(m_text); }

int CUIString::Find(const wchar_t* text, int start) const {
    if (!text || start < 0 || start > GetLength()) return -1;
    // An empty text is found where the search starts, also at the very end
    // (not every runtime's wcsstr agrees).
    if (!*text) return start;
    const wchar_t* found = std::wcsstr(m_text + start, text);
    return found ? static_cast<int>(found - m_text) : -1;
}

int CUIString::FindChar(wchar_t unit, int start) const {
    if (start != 0 && (start < 0 || start >= GetLength())) return -1;
    const wchar_t* found = std::wcschr(m_text + start, unit);
    return found ? static_cast<int>(found - m_text) : -1;
}

int CUIString::ReverseFind(wchar_t unit) const {
    const wchar_t* found = std::wcsrchr(m_text, unit);
    return found ? static_cast<int>(found - m_text) : -1;
}

CUIString CUIString::Left(int n) const {
    if (n < 0) n = 0;
    return CUIString(m_text, n);
}

CUIString CUIString::Mid(int start, int n) const {
    int length = GetLength();
    if (start < 0 || start > length) return CUIString();
    if (n < 0 || n > length - start) n = length - start;
    if (n <= 0) return CUIString();
    return CUIString(m_text + start, n);
}

CUIString CUIString::Right(int n) const {
    int length = GetLength();
    if (n < 0) n = 0;
    if (n > length) n = length;
    return CUIString(m_text + length - n, n);
}

int CUIString::Replace(const wchar_t* from, const wchar_t* to) {
    if (!from || !*from) return 0;
    // Own copies: from and to may point into this string's text.
    const CUIString pattern(from);
    const CUIString replacement(to);
    int patternLength = pattern.GetLength();
    int count = 0;
    int index = Find(pattern.m_text, 0);
    while (index >= 0) {
        CUIString result = Left(index);
        result.AppendString(replacement);
        result.AppendText(m_text + index + patternLength);
        AssignString(result);
        ++count;
        // Text inside the inserted replacement is never searched again.
        index = Find(pattern.m_text, index + replacement.GetLength());
    }
    return count;
}

CUIString& CUIString::TrimLeft() {
    const wchar_t* cursor = m_text;
    while (*cursor && std::iswspace(*cursor)) cursor = CharNextW(cursor);
    if (cursor != m_text) AssignChars(cursor, -1);
    return *this;
}

CUIString& CUIString::TrimRight() {
    wchar_t* trailing = nullptr;
    for (wchar_t* cursor = m_text; *cursor; cursor = CharNextW(cursor)) {
        if (std::iswspace(*cursor)) {
            if (!trailing) trailing = cursor;
        } else {
            trailing = nullptr;
        }
    }
    if (trailing) *trailing = 0;
    return *this;
}

CUIString& CUIString::Trim() {
    TrimLeft();
    return TrimRight();
}

int CUIString::Format(const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int length = FormatV(format, arguments);
    va_end(arguments);
    return length;
}

int CUIString::FormatV(const wchar_t* format, va_list arguments) {
    va_list measuring;
    va_copy(measuring, arguments);
    int length = FormatInto(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length < 0) {
        Empty();
        return length;
    }
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, 0);
    FormatInto(buffer.data(), buffer.size(), format, arguments);
    AssignChars(buffer.data(), -1);
    return length;
}

int CUIString::FormatShort(const wchar_t* format, ...) {
    // At most 63 units of output are kept; the 64th unit is the terminator.
    const int kKeptUnits = kInlineUnits - 1;
    const CUIString ownFormat(format);  // the format may be this string's own text
    wchar_t buffer[kInlineUnits] = {};
    va_list arguments;
    va_start(arguments, format);
    int length = FormatInto(buffer, kInlineUnits, ownFormat.m_text, arguments);
    va_end(arguments);
    AssignChars(buffer, -1);
    // The formatter reports the length it wanted, not what it kept.
    return length > kKeptUnits ? -1 : length;
}

}  // namespace Wui
