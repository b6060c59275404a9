#pragma once
// A hash table of item pointers keyed through functions of the owner, and the
// string hash it is usually keyed with.
#include <cstddef>
#include <cstdint>

uint32_t string_hash(const char* text);
// The byte-range form: the length is folded into the start value instead.
uint32_t string_hash(const void* data, size_t length);

class VoidPointerHashTable {
  public:
    using item_hash_fn = uint32_t (*)(const void* item);
    using key_hash_fn = uint32_t (*)(const void* key);
    using matches_fn = bool (*)(const void* item, const void* key);

    VoidPointerHashTable(item_hash_fn item_hash, key_hash_fn key_hash, matches_fn matches);
    ~VoidPointerHashTable();
    VoidPointerHashTable(const VoidPointerHashTable&) = delete;
    VoidPointerHashTable& operator=(const VoidPointerHashTable&) = delete;

    // false for a pointer already held (or when no memory is left).
    bool add(void* item);
    // false when the pointer is not held.
    bool remove(void* item);
    // The first item that matches key, or nullptr.
    void* lookup(const void* key) const;
    // Forgets every item; the items belong to the owner.
    void clear();

    int count() const { return count_; }
    int bucket_count() const { return static_cast<int>(mask_) + 1; }

  private:
    struct node {
        node* next;
        uint32_t hash;
        void* item;
    };
    void expand_hash_table();

    item_hash_fn item_hash_;
    key_hash_fn key_hash_;
    matches_fn matches_;
    node** buckets_ = nullptr;
    uint32_t mask_ = 0;
    int count_ = 0;
};
