#pragma once
// The engine's growable array. Storage comes from the engine allocator, so
// a failing growth throws OutOfMemory and leaves the array as it was.
// Elements are moved bitwise when the storage grows: element types must
// survive that (the engine's strings and colour entries do).
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>

#include "engine/tiles/Memory.h"

namespace QV {

template <class T>
class Array {
public:
    static constexpr int kDefaultGrowBy = 16;

    Array() noexcept = default;

    // Room for n elements; growth step g (16 when g < 0).
    Array(int n, int g) : capacity_(n), growBy_(g < 0 ? kDefaultGrowBy : g)
    {
        if (n > 0)
            data_ = static_cast<T*>(memAlloc(bytes(n)));
        else
            capacity_ = n < 0 ? 0 : n;
    }

    // Exactly the source's elements; the first add after a copy grows.
    Array(const Array& other) : growBy_(other.growBy_)
    {
        if (other.count_ > 0) {
            data_ = copyOf(other);
            count_ = capacity_ = other.count_;
        }
    }

    // The new storage is made before the old is given up, so running out
    // of memory leaves this array intact. An empty source keeps the storage.
    Array& operator=(const Array& other)
    {
        if (this == &other)
            return *this;
        if (other.count_ > 0) {
            T* fresh = copyOf(other);
            destroyElements(0, count_);
            memFree(data_);
            data_ = fresh;
            count_ = capacity_ = other.count_;
        } else {
            destroyElements(0, count_);
            count_ = 0;
        }
        growBy_ = other.growBy_;
        return *this;
    }

    ~Array()
    {
        destroyElements(0, count_);
        count_ = 0;
        memFree(data_);
    }

    // Snapshot of an array of 32-bit values; nothing when the other is empty.
    void copyInts(const Array& other)
        requires(sizeof(T) == 4 && std::is_trivially_copyable_v<T>)
    {
        if (other.count_ <= 0)
            return;
        T* fresh = static_cast<T*>(memAlloc(bytes(other.count_)));
        std::memcpy(static_cast<void*>(fresh), other.data_, bytes(other.count_));
        memFree(data_);
        data_ = fresh;
        count_ = capacity_ = other.count_;
        growBy_ = other.growBy_;
    }

    // Ensures room for n more elements; returns the count.
    int reserve(int n)
    {
        if (capacity_ < count_ + n)
            regrow(count_ + n + growBy_);
        return count_;
    }

    // Appends a copy; returns its index.
    int add(const T& element)
    {
        if (capacity_ < count_ + 1) {
            // The element may live in this array's own storage.
            if (isInside(&element)) {
                ptrdiff_t at = &element - data_;
                regrow(count_ + growBy_ + 1);
                return add(data_[at]);
            }
            regrow(count_ + growBy_ + 1);
        }
        ::new (static_cast<void*>(data_ + count_)) T(element);
        return count_++;
    }

    int append(const T& element) { return add(element); }

    // Moves every element of other behind this array's and leaves other
    // empty without storage. A failing growth leaves both as they were.
    void appendMove(Array& other)
        requires std::is_trivially_copyable_v<T>
    {
        const int n = other.count_;
        if (n <= 0 || &other == this)
            return;
        if (capacity_ < count_ + n)
            regrow(count_ + n + growBy_);
        std::memcpy(static_cast<void*>(data_ + count_), static_cast<const void*>(other.data_), bytes(n));
        count_ += n;
        memFree(other.data_);
        other.data_ = nullptr;
        other.count_ = other.capacity_ = 0;
    }

    // Inserts at index (appends when index < 0 or at the end); returns
    // the element's index.
    int insert(int index, const T& element)
    {
        if (index < 0 || index >= count_)
            return add(element);
        // Build the copy at the end first, so that a failing copy leaves
        // the array as it was; then rotate it into place bitwise.
        add(element);
        alignas(T) unsigned char moved[sizeof(T)];
        std::memcpy(static_cast<void*>(moved), static_cast<const void*>(data_ + count_ - 1), sizeof(T));
        std::memmove(static_cast<void*>(data_ + index + 1), static_cast<const void*>(data_ + index),
                     bytes(count_ - 1 - index));
        std::memcpy(static_cast<void*>(data_ + index), static_cast<const void*>(moved), sizeof(T));
        return index;
    }

    // Drops n elements at index; with n < 0 or reaching the end, drops
    // everything from index on.
    void remove(int index, int n)
    {
        if (n < 0 || index + n >= count_) {
            destroyElements(index, count_);
            count_ = index;
            return;
        }
        destroyElements(index, index + n);
        std::memmove(static_cast<void*>(data_ + index), static_cast<const void*>(data_ + index + n),
                     bytes(count_ - index - n));
        count_ -= n;
    }

    // Destroys the elements; the storage is kept.
    void clear()
    {
        destroyElements(0, count_);
        count_ = 0;
    }

    // For arrays of owned object pointers: deletes every element and frees
    // the storage.
    void deleteAll()
        requires std::is_pointer_v<T>
    {
        for (int i = 0; i < count_; ++i)
            delete data_[i];
        count_ = 0;
        memFree(data_);
        data_ = nullptr;
        capacity_ = 0;
    }

    T& operator[](int i) { return data_[i]; }
    const T& operator[](int i) const { return data_[i]; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    int count() const { return count_; }
    int capacity() const { return capacity_; }
    int growBy() const { return growBy_; }
    void setGrowBy(int g) { growBy_ = g < 0 ? kDefaultGrowBy : g; }

private:
    static size_t bytes(int n) { return static_cast<size_t>(n) * sizeof(T); }

    bool isInside(const T* p) const
    {
        return data_ && std::less_equal<const T*>()(data_, p) && std::less<const T*>()(p, data_ + count_);
    }

    void regrow(int n)
    {
        data_ = static_cast<T*>(memRealloc(data_, bytes(n)));
        capacity_ = n;
    }

    // New storage of exactly other.count_ elements copied one by one.
    static T* copyOf(const Array& other)
    {
        T* fresh = static_cast<T*>(memAlloc(bytes(other.count_)));
        int done = 0;
        try {
            for (; done < other.count_; ++done)
                ::new (static_cast<void*>(fresh + done)) T(other.data_[done]);
        } catch (...) {
            for (int i = 0; i < done; ++i)
                fresh[i].~T();
            memFree(fresh);
            throw;
        }
        return fresh;
    }

    void destroyElements(int from, int to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (int i = from; i < to; ++i)
                data_[i].~T();
        }
    }

    T* data_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
    int growBy_ = kDefaultGrowBy;
};

// A cursor over an array, forwards or backwards.
template <class T>
class ArrayIter {
public:
    // Reverse starts at the last element for a negative index, forwards at 0.
    ArrayIter(Array<T>& array, int index, bool reverse)
        : array_(array), index_(index), step_(reverse ? -1 : 1)
    {
        if (index < 0)
            index_ = reverse ? array.count() - 1 : 0;
    }

    bool more() const { return step_ > 0 ? index_ < array_.count() : index_ >= 0; }

    // The current element's address; then moves on. Ask more() first.
    T* next()
    {
        T* p = &array_[index_];
        index_ += step_;
        return p;
    }

    int index() const { return index_; }

private:
    Array<T>& array_;
    int index_;
    int step_;
};

} // namespace QV
