#pragma once
// A hash map from strings to untyped pointers with chained buckets. Keys are
// compared case-sensitively; the map owns its nodes and their keys, never the
// data. Lookups move the node they find to the front of its chain, so the
// keys used most (while painting) stay cheap to reach.
#include <cstdint>

#include "framework/core/UIString.h"

namespace Wui {

class CUIStringMap {
public:
    static constexpr int kDefaultBuckets = 83;

    explicit CUIStringMap(int buckets = kDefaultBuckets);
    ~CUIStringMap();
    CUIStringMap(const CUIStringMap&) = delete;
    CUIStringMap& operator=(const CUIStringMap&) = delete;

    // The data stored under key, or null.
    void* Find(const wchar_t* key, bool moveToFront = true);
    // False when the key is present already (the old data stays).
    bool Insert(const wchar_t* key, void* data);
    // Replaces the data of an existing key and returns the old data; otherwise
    // inserts and returns null. Without buckets nothing is stored and data is
    // returned.
    void* Set(const wchar_t* key, void* data);
    bool Remove(const wchar_t* key);
    void RemoveAll();
    // Drops every node; buckets <= 0 leaves the map without buckets.
    void Resize(int buckets);

    int GetSize() const { return m_count; }
    // Key of the i-th node: buckets from the last to the first, each chain
    // from its head; null when i is out of range. Walks the map from its
    // start: callers that go over the whole map use FindData or ForEach.
    const wchar_t* GetKeyAt(int index) const;

    // Calls visit(key, data) for the nodes in GetKeyAt order until a call
    // answers true; answers the data of that node, or null. Nothing moves.
    template <typename Visit>
    void* FindData(Visit visit) const {
        for (int bucket = m_bucketCount - 1; bucket >= 0; --bucket)
            for (const Node* node = m_buckets[bucket]; node; node = node->next)
                if (visit(node->key.GetData(), node->data)) return node->data;
        return nullptr;
    }

    // Calls visit(key, data) for every node, in GetKeyAt order.
    template <typename Visit>
    void ForEach(Visit visit) const {
        FindData([&visit](const wchar_t* key, void* data) {
            visit(key, data);
            return false;
        });
    }

    static uint32_t Hash(const wchar_t* key);

private:
    struct Node {
        CUIString key;
        void* data;
        Node* previous;
        Node* next;
    };

    Node* FindNode(const wchar_t* key, bool moveToFront);
    void Unlink(Node* node, int bucket);
    void LinkAtHead(Node* node, int bucket);
    int BucketOf(const wchar_t* key) const;
    void DeleteNodes();

    Node** m_buckets = nullptr;
    int m_bucketCount = 0;
    int m_count = 0;
};

}  // namespace Wui
