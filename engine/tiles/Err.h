#pragma once
// Engine errors: thrown by value as exceptions carrying a 32-bit code.
#include <cstdint>
#include <new>

namespace QV {

enum ErrCode : int32_t {
    ErrNoMemory = 100001,   // the allocator gave up
    ErrMissing = 100004,    // a block or buffer a reader needs is missing
    ErrStream = 100005,     // a stream read came up short or was refused
    ErrStopped = 100015,    // the progress receiver stopped the operation
};

class Err {
public:
    explicit Err(int32_t code) noexcept : code_(code) {}
    virtual ~Err() = default;
    int32_t code() const noexcept { return code_; }

private:
    int32_t code_;
};

// Out of memory is both an engine error and std::bad_alloc, so engine code
// and the standard library catch the same failure.
class OutOfMemory : public Err, public std::bad_alloc {
public:
    OutOfMemory() noexcept : Err(ErrNoMemory) {}
    const char* what() const noexcept override { return "QV::OutOfMemory"; }
};

// Throws OutOfMemory for 100001, Err(code) otherwise.
[[noreturn]] void throwError(int32_t code);

} // namespace QV
