#pragma once
// A self-contained scratch stream for encoding one tile at a time.
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"

#include <cstring>

namespace QV {

template <int32_t N>
class StackArc : public ARCBase {
public:
    uint8_t buffer[N];
    int32_t position = 0;

    int32_t read(void* out, int32_t count) override
    {
        uint8_t* p = take(count);
        if (count > 0)
            std::memcpy(out, p, static_cast<size_t>(count));
        return position;
    }
    int32_t write(const void* in, int32_t count) override
    {
        uint8_t* p = take(count);
        if (count > 0)
            std::memcpy(p, in, static_cast<size_t>(count));
        return position;
    }

private:
    // Never passes the end of the buffer.
    uint8_t* take(int32_t count)
    {
        if (count < 0 || position < 0 || static_cast<int64_t>(position) + count > N)
            throwError(ErrStream);
        uint8_t* p = buffer + position;
        position += count;
        return p;
    }
};

} // namespace QV
