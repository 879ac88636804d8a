#pragma once
// A plain array of trivially copyable values from the engine allocator,
// freed with its owner; the size is counted in 64 bits before asking.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"

namespace QV {

template <class T>
class PatternBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PatternBuffer() = default;
    PatternBuffer(const PatternBuffer&) = delete;
    PatternBuffer& operator=(const PatternBuffer&) = delete;
    ~PatternBuffer() { release(); }

    // n zeroed values; the old ones are freed first. Throws OutOfMemory.
    void allocate(uint64_t n)
    {
        release();
        if (n == 0)
            return;
        if (n > SIZE_MAX / sizeof(T))
            throw OutOfMemory();
        const size_t bytes = size_t(n) * sizeof(T);
        data_ = static_cast<T*>(workAlloc(bytes));
        std::memset(static_cast<void*>(data_), 0, bytes);
        size_ = size_t(n);
    }
    void release() noexcept
    {
        memFree(data_);
        data_ = nullptr;
        size_ = 0;
    }
    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace QV
