/*
 * A chained hash table of caller-owned items, found through caller-supplied functions. item_hash
 * places an item; key_hash and matches find one by key, so both hashes must agree for an item and
 * its key. The bucket count is a power of two and doubles once the count passes half of it. Nodes
 * are allocated per item and freed by remove and clear, but items never are. Two string hashes
 * come with it.
 */
#include "foundation/hash_table.h"

#include "foundation/log.h"

#include <cstdio>
#include <new>

namespace {

constexpr uint32_t hash_seed = 1564184925u;

// Adds the byte, multiplies by 1025 (h plus h shifted left by 10) and folds high bits down.
uint32_t mix_byte(uint32_t h, uint8_t c) {
    h = (h + c) * 1025u;
    return h ^ (h >> 6);
}

uint32_t finish(uint32_t h) {
    h *= 9u;
    h ^= h >> 11;
    return h * 32769u;
}

} // namespace

uint32_t string_hash(const char* text) {
    uint32_t h = hash_seed;
    uint32_t n = 0;
    if (text) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
            h = mix_byte(h, *p);
            ++n;
        }
    }
    // The length's four bytes are mixed in last, low byte first; null text hashes like an empty
    // string.
    for (int shift = 0; shift < 32; shift += 8)
        h = mix_byte(h, static_cast<uint8_t>(n >> shift));
    return finish(h);
}

uint32_t string_hash(const void* data, size_t length) {
    // The length seeds this overload, so it need not agree with the text overload on the same
    // bytes.
    uint32_t h = static_cast<uint32_t>(length) + hash_seed;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < length; ++i)
        h = mix_byte(h, bytes[i]);
    return finish(h);
}

VoidPointerHashTable::VoidPointerHashTable(item_hash_fn item_hash, key_hash_fn key_hash,
                                           matches_fn matches)
    : item_hash_(item_hash), key_hash_(key_hash), matches_(matches) {
    // On failure buckets_ stays null, and add, remove, lookup and clear then return at once.
    buckets_ = new (std::nothrow) node*[256]();
    if (!buckets_) {
        log_channel("Error in VoidPointerHashTable(), initial table alloc failed.",
                    LOG_CONSTRUCTION);
        return;
    }
    mask_ = 255;
}

VoidPointerHashTable::~VoidPointerHashTable() {
    clear();
    delete[] buckets_;
}

void VoidPointerHashTable::expand_hash_table() {
    uint32_t new_size = (mask_ + 1) * 2;
    node** grown = new (std::nothrow) node*[new_size]();
    if (!grown) {
        char message[200];
        std::snprintf(message, sizeof message,
                      "Error in VoidPointerHashTable::expand_hash_table(), unable to allocate "
                      "table of size %d.  Using old table.",
                      static_cast<int>(new_size));
        log_channel(message, LOG_FAILURE);
        return;
    }
    uint32_t new_mask = new_size - 1;
    // Each node moves to the bucket its stored hash picks under the wider mask, so item_hash_ is
    // not called again.
    for (uint32_t b = 0; b <= mask_; ++b) {
        node* n = buckets_[b];
        while (n) {
            node* next = n->next;
            n->next = grown[n->hash & new_mask];
            grown[n->hash & new_mask] = n;
            n = next;
        }
    }
    delete[] buckets_;
    buckets_ = grown;
    mask_ = new_mask;
}

bool VoidPointerHashTable::add(void* item) {
    if (!buckets_) return false;
    // Growth is checked before the insert; for example, at 129 items in 256 buckets the table
    // grows to 512.
    if (count_ > static_cast<int>((mask_ + 1) / 2)) expand_hash_table();

    uint32_t hash = item_hash_(item);
    uint32_t bucket = hash & mask_;
    int held = 0;
    // Duplicates are caught by pointer identity within the item's own bucket, and the walk's
    // length feeds the overload warning.
    for (node* n = buckets_[bucket]; n; n = n->next, ++held) {
        if (n->item == item) {
            log_channel("Error in VoidPointerHashTable::add(), attempt to add duplicate thing.",
                        LOG_CALLER);
            return false;
        }
    }
    if (held > 50) {
        char message[200];
        std::snprintf(message, sizeof message,
                      "Error in VoidPointerHashTable::add(), found %d things in bucket %d.", held,
                      static_cast<int>(bucket));
        log_channel(message, LOG_OVERLOAD);
    }
    node* fresh = new (std::nothrow) node{buckets_[bucket], hash, item};
    if (!fresh) return false;
    buckets_[bucket] = fresh;
    ++count_;
    return true;
}

bool VoidPointerHashTable::remove(void* item) {
    if (!buckets_) return false;
    // Removal looks in the bucket item_hash_ gives now, so an item's hash must not change between
    // add and remove.
    node** link = &buckets_[item_hash_(item) & mask_];
    for (; *link; link = &(*link)->next) {
        if ((*link)->item == item) {
            node* gone = *link;
            *link = gone->next;
            delete gone;
            --count_;
            return true;
        }
    }
    return false;
}

void* VoidPointerHashTable::lookup(const void* key) const {
    if (!buckets_) return nullptr;
    // When several items match, the most recently added one is returned, since new nodes go to the
    // front of the chain.
    for (node* n = buckets_[key_hash_(key) & mask_]; n; n = n->next)
        if (matches_(n->item, key)) return n->item;
    return nullptr;
}

void VoidPointerHashTable::clear() {
    if (!buckets_) return;
    // Frees every node and empties the buckets but keeps the grown size.
    for (uint32_t b = 0; b <= mask_; ++b) {
        node* n = buckets_[b];
        while (n) {
            node* next = n->next;
            delete n;
            n = next;
        }
        buckets_[b] = nullptr;
    }
    count_ = 0;
}
