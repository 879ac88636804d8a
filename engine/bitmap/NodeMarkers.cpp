/*
 * Writes and reads the markers that close part of a node; reading goes through skipNodeExtension,
 * whichever form was written.
 */
#include "engine/bitmap/NodeMarkers.h"

#include "engine/tiles/ARCBase.h"
#include "engine/bitmap/FBitmapNBit.h"

namespace QV {

void writeEndMarker(ARCBase& archive)
{
    if (archive.mode == 1) {
        writeU32(archive, kNodeExtensionMarker);
        writeU32(archive, 0);
    } else {
        writeU32(archive, kNodeEndMarker);
    }
}

void readEndMarker(ARCBase& archive) { skipNodeExtension(archive); }

} // namespace QV
