/*
 * Keeps untyped pointers in one heap block, with the first m_count slots in use out of m_capacity
 * allocated. Adding and inserting both go through Grow, which raises the count before the item is
 * written, so its caller must fill the new slot at once. Removal closes the gap but keeps the
 * block; emptying releases it.
 */
#include "framework/core/UIPtrArray.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace Wui {

CUIPtrArray::CUIPtrArray(int capacity) {
    if (capacity > 0) {
        // Only reserves slots: the count stays 0, and a failed allocation leaves capacity 0, so
        // the first Add tries again.
        m_items = static_cast<void**>(std::calloc(static_cast<size_t>(capacity), sizeof(void*)));
        if (m_items) m_capacity = capacity;
    }
}

CUIPtrArray::CUIPtrArray(const CUIPtrArray& other) {
    // Copies the pointers alone, so both arrays refer to the same items.
    for (int i = 0; i < other.m_count; ++i) Add(other.m_items[i]);
}

CUIPtrArray& CUIPtrArray::operator=(const CUIPtrArray& other) {
    if (this != &other) {
        Empty();
        for (int i = 0; i < other.m_count; ++i) Add(other.m_items[i]);
    }
    return *this;
}

CUIPtrArray::~CUIPtrArray() { std::free(m_items); }

void* CUIPtrArray::GetAt(int index) const {
    if (index < 0 || index >= m_count) return nullptr;
    return m_items[index];
}

bool CUIPtrArray::SetAt(int index, void* item) {
    if (index < 0 || index >= m_count) return false;
    m_items[index] = item;
    return true;
}

// Makes room for one more item: the count goes up first, and the block
// doubles (from 11 slots) as soon as the count reaches the capacity, so a
// block is never full after a successful grow.
bool CUIPtrArray::Grow() {
    ++m_count;
    // With capacity 11, the eleventh item brings the count to 11 and the block grows to 22 at
    // once.
    if (m_count < m_capacity) return true;
    if (m_capacity > INT_MAX / 2) {
        --m_count;
        return false;
    }
    int capacity = m_capacity == 0 ? 11 : m_capacity * 2;
    // On failure realloc leaves the old block valid, so m_items is replaced only after the check.
    void* block = std::realloc(m_items, static_cast<size_t>(capacity) * sizeof(void*));
    if (!block) {
        --m_count;
        return false;
    }
    m_items = static_cast<void**>(block);
    m_capacity = capacity;
    return true;
}

bool CUIPtrArray::Add(void* item) {
    if (!Grow()) return false;
    m_items[m_count - 1] = item;
    return true;
}

bool CUIPtrArray::InsertAt(int index, void* item) {
    if (index == m_count) return Add(item);
    if (index < 0 || index > m_count) return false;
    if (!Grow()) return false;
    // Grow has already counted the new slot: inserting at 2 among 5 items moves 6 - 1 - 2 = 3
    // pointers up.
    std::memmove(&m_items[index + 1], &m_items[index], static_cast<size_t>(m_count - 1 - index) * sizeof(void*));
    m_items[index] = item;
    return true;
}

bool CUIPtrArray::RemoveAt(int index) {
    if (index < 0 || index >= m_count) return false;
    std::memmove(&m_items[index], &m_items[index + 1], static_cast<size_t>(m_count - 1 - index) * sizeof(void*));
    --m_count;
    return true;
}

int CUIPtrArray::Find(void* item) const {
    for (int i = 0; i < m_count; ++i)
        if (m_items[i] == item) return i;
    return -1;
}

void CUIPtrArray::Empty() {
    std::free(m_items);
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
}

void CUIPtrArray::Resize(int count) {
    Empty();
    if (count <= 0) return;
    m_items = static_cast<void**>(std::calloc(static_cast<size_t>(count), sizeof(void*)));
    if (!m_items) return;
    // The null slots count as items, so after Resize(4) the next Add writes index 4.
    m_count = count;
    m_capacity = count;
}

}  // namespace Wui
