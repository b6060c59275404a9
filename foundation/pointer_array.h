#pragma once
// A growable array of pointers: 64 slots inside the object, then doubling on the heap.

class pointer_array {
  public:
    pointer_array() = default;
    ~pointer_array();
    pointer_array(const pointer_array&) = delete;
    pointer_array& operator=(const pointer_array&) = delete;

    // false only when growing fails (the array is unchanged).
    bool append(void* item);
    // nullptr outside 0..count-1.
    void* get(int index) const;

    int count() const { return count_; }
    int capacity() const { return capacity_; }

  private:
    static constexpr int inline_slots = 64;
    void* inline_[inline_slots] = {};
    void** slots_ = inline_;
    int capacity_ = inline_slots;
    int count_ = 0;
};
