/*
 * Adapts a framework archive to the engine's stream interface: counts of zero or less transfer
 * nothing, and a read either delivers its full count or raises an error.
 */
#include "engine/host/WARC.h"

#include "engine/tiles/Err.h"
#include "framework/Archive.h"

namespace QV {

int32_t WARC::read(void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    const UINT delivered = archive->Read(buffer, static_cast<UINT>(count));
    if (delivered < static_cast<UINT>(count))
        throwError(ErrStream);
    return static_cast<int32_t>(delivered);
}

int32_t WARC::write(const void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    archive->Write(buffer, static_cast<UINT>(count));
    return count;
}

} // namespace QV
