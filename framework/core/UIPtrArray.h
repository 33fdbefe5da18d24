#pragma once
// A growable list of untyped pointers. The array never owns its items: it
// frees only its own block of slots.

namespace Wui {

class CUIPtrArray {
public:
    explicit CUIPtrArray(int capacity = 0);
    CUIPtrArray(const CUIPtrArray& other);
    CUIPtrArray& operator=(const CUIPtrArray& other);
    ~CUIPtrArray();

    int GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    // Null when index is out of range.
    void* GetAt(int index) const;
    void* GetAtUnchecked(int index) const { return m_items[index]; }
    bool SetAt(int index, void* item);

    // False (array unchanged) when the block cannot grow.
    bool Add(void* item);
    bool InsertAt(int index, void* item);
    bool RemoveAt(int index);
    int Find(void* item) const;

    void Empty();
    // Exactly count null slots.
    void Resize(int count);

private:
    bool Grow();

    void** m_items = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};

}  // namespace Wui
