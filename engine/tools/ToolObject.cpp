/*
 * Loads and saves an object's settings as one raw block. The virtual getParam supplies address and
 * size, and an object without a block reads and writes nothing.
 */
#include "engine/tools/ToolObject.h"

#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"

namespace QV {

void* Pinsel::Obj::getParam(int* size)
{
    if (size)
        *size = 0;
    return nullptr;
}

void Pinsel::Obj::loadParam(ARCBase& archive)
{
    int size = 0;
    void* block = getParam(&size);
    if (block && size > 0 && archive.read(block, size) != size)
        throwError(ErrStream);
    // Runs also when there was no block to read, but not after a short read, which throws first.
    paramChanged();
}

void Pinsel::Obj::saveParam(ARCBase& archive)
{
    int size = 0;
    const void* block = getParam(&size);
    if (block && size > 0 && archive.write(block, size) != size)
        throwError(ErrStream);
}

} // namespace QV
