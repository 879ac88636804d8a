/*
 * Converts the document record to and from its fixed 348-byte block and repairs what was loaded.
 * store and load must use the same offsets; load takes the values as they come, so sanitize has to
 * run before they are used.
 */
#include "document/DocumentRecord.h"

#include <cstring>

#include "document/AppGlobals.h"
#include "engine/tiles/ARCBase.h"

void DocumentRecord::store(uint8_t out[kBytes]) const
{
    // Clears the bytes no field covers, so they reach the file as zero.
    std::memset(out, 0, kBytes);
    QV::storeLE32(out + 0, static_cast<uint32_t>(version));
    QV::storeLE32(out + 4, static_cast<uint32_t>(width));
    QV::storeLE32(out + 8, static_cast<uint32_t>(height));
    QV::storeLE32(out + 12, static_cast<uint32_t>(dpi));
    page.store(out + 16);
    // The page starts at 16 and takes 76 bytes, so bits follow at 92.
    QV::storeLE32(out + 92, static_cast<uint32_t>(bits));
}

DocumentRecord DocumentRecord::load(const uint8_t in[kBytes])
{
    DocumentRecord r;
    r.version = static_cast<int32_t>(QV::loadLE32(in + 0));
    r.width = static_cast<int32_t>(QV::loadLE32(in + 4));
    r.height = static_cast<int32_t>(QV::loadLE32(in + 8));
    r.dpi = static_cast<int32_t>(QV::loadLE32(in + 12));
    r.page = PageProps::load(in + 16);
    r.bits = static_cast<int32_t>(QV::loadLE32(in + 92));
    return r;
}

bool DocumentRecord::sanitize()
{
    // A bad size ends the check at once, leaving the other fields unrepaired.
    if (width < 1 || width > 65535 || height < 1 || height > 65535)
        return false;
    if (dpi < 1 || dpi > 65535)
        dpi = 72;
    page.sanitize();
    if (bits != 16 && bits != 8)
        bits = 0;
    return true;
}

void defaultDocumentHeader(DocumentRecord& out)
{
    out = DocumentRecord();
    out.page = appGlobals().defaultPageProps;
}
