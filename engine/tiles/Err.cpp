/*
 * Turns an engine error code into the exception that carries it.
 */
#include "engine/tiles/Err.h"

namespace QV {

void throwError(int32_t code)
{
    if (code == ErrNoMemory)
        throw OutOfMemory();
    throw Err(code);
}

} // namespace QV
