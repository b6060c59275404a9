/*
 * Starts in the inline slots and moves to heap arrays that double on each fill: 64, 128, 256.
 */
#include "foundation/pointer_array.h"

#include <algorithm>
#include <new>

pointer_array::~pointer_array() {
    // The inline slots belong to the object itself and are never deleted.
    if (slots_ != inline_) delete[] slots_;
}

bool pointer_array::append(void* item) {
    if (count_ == capacity_) {
        // With nothrow a failed allocation returns false before slots_ is touched, so every item
        // stays in place.
        void** grown = new (std::nothrow) void*[capacity_ * 2];
        if (!grown) return false;
        std::copy(slots_, slots_ + count_, grown);
        if (slots_ != inline_) delete[] slots_;
        slots_ = grown;
        capacity_ *= 2;
    }
    slots_[count_++] = item;
    return true;
}

void* pointer_array::get(int index) const {
    if (index < 0 || index >= count_) return nullptr;
    return slots_[index];
}
