/*
 * Keeps string keys with untyped pointers in doubly linked chains, one per bucket. Insertion,
 * replacement and removal go through one lookup, which picks the chain by hash and may move its
 * hit to the head. Construction, clearing and destruction share one path that frees the nodes and
 * the bucket array before it allocates a new array, if there is to be one.
 */
#include "framework/core/UIStringMap.h"

#include <cwchar>
#include <new>

namespace Wui {

CUIStringMap::CUIStringMap(int buckets) { Resize(buckets < 16 ? 16 : buckets); }

CUIStringMap::~CUIStringMap() { Resize(0); }

// h = h * 33 + unit over the key from its last unit to its first.
uint32_t CUIStringMap::Hash(const wchar_t* key) {
    uint32_t hash = 0;
    // With "ab", 'b' gives 98, then 98 * 33 + 97 = 3331; of 83 buckets that picks number 11.
    // Overflow wraps, as the type is unsigned.
    for (size_t i = std::wcslen(key); i > 0; --i) hash = hash * 33 + static_cast<uint16_t>(key[i - 1]);
    return hash;
}

int CUIStringMap::BucketOf(const wchar_t* key) const {
    return static_cast<int>(Hash(key) % static_cast<uint32_t>(m_bucketCount));
}

void CUIStringMap::Unlink(Node* node, int bucket) {
    // A node without a predecessor is its chain's head, so bucket must be the node's own.
    if (node->previous) node->previous->next = node->next;
    else m_buckets[bucket] = node->next;
    if (node->next) node->next->previous = node->previous;
    node->previous = node->next = nullptr;
}

void CUIStringMap::LinkAtHead(Node* node, int bucket) {
    node->previous = nullptr;
    node->next = m_buckets[bucket];
    if (node->next) node->next->previous = node;
    m_buckets[bucket] = node;
}

CUIStringMap::Node* CUIStringMap::FindNode(const wchar_t* key, bool moveToFront) {
    // Without buckets the modulo in BucketOf would divide by zero.
    if (!key || !m_buckets || m_count == 0) return nullptr;
    int bucket = BucketOf(key);
    for (Node* node = m_buckets[bucket]; node; node = node->next) {
        if (!node->key.Equals(key)) continue;
        // Relinking inside the loop is harmless because the walk ends here.
        if (moveToFront && node->previous) {
            Unlink(node, bucket);
            LinkAtHead(node, bucket);
        }
        return node;
    }
    return nullptr;
}

void* CUIStringMap::Find(const wchar_t* key, bool moveToFront) {
    Node* node = FindNode(key, moveToFront);
    return node ? node->data : nullptr;
}

bool CUIStringMap::Insert(const wchar_t* key, void* data) {
    // A key is refused when its node exists, whatever data it holds, so a
    // key never has two nodes.
    if (!key || !m_buckets || FindNode(key, true)) return false;
    Node* node = new Node{CUIString(key), data, nullptr, nullptr};
    LinkAtHead(node, BucketOf(key));
    ++m_count;
    return true;
}

void* CUIStringMap::Set(const wchar_t* key, void* data) {
    if (!key || !m_buckets) return data;
    if (Node* node = FindNode(key, false)) {
        void* old = node->data;
        node->data = data;
        return old;
    }
    Insert(key, data);
    return nullptr;
}

bool CUIStringMap::Remove(const wchar_t* key) {
    Node* node = FindNode(key, false);
    if (!node) return false;
    Unlink(node, BucketOf(key));
    delete node;
    --m_count;
    return true;
}

// The count is passed by value, so it survives DeleteNodes setting the member to zero.
void CUIStringMap::RemoveAll() { Resize(m_bucketCount); }

void CUIStringMap::DeleteNodes() {
    for (int bucket = 0; bucket < m_bucketCount; ++bucket) {
        Node* node = m_buckets[bucket];
        while (node) {
            Node* next = node->next;
            delete node;
            node = next;
        }
    }
    delete[] m_buckets;
    m_buckets = nullptr;
    m_bucketCount = 0;
    m_count = 0;
}

void CUIStringMap::Resize(int buckets) {
    DeleteNodes();
    if (buckets <= 0) return;
    // The parentheses zero the array, so each chain starts out empty.
    m_buckets = new Node*[buckets]();
    m_bucketCount = buckets;
}

const wchar_t* CUIStringMap::GetKeyAt(int index) const {
    if (index < 0 || index >= m_count) return nullptr;
    const wchar_t* found = nullptr;
    FindData([&](const wchar_t* key, void*) {
        // Index 2 passes over two nodes and stops at the third.
        if (index-- != 0) return false;
        found = key;
        return true;
    });
    return found;
}

}  // namespace Wui
