// Document facts and the size of a node record, for the file dialogs and
// for undo records that hold whole trees.
#include "engine/bitmap/document/DocumentInfo.h"

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/NodeArchive.h"
#include "engine/bitmap/document/FileHeader.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"

namespace QV {

namespace {

// Counts what a write produces and keeps nothing.
class SizeCountingArc : public ARCBase {
public:
    int32_t read(void*, int32_t) override { throwError(ErrStream); }
    // Reports every byte as written, so the writer runs to its end as it would on a real stream.
    int32_t write(const void*, int32_t count) override
    {
        if (count > 0)
            total += count;
        return count;
    }
    int64_t total = 0;
};

bool docInfoSideOk(int32_t v) { return v >= 0 && v <= kMaxSide; }

} // namespace

bool FBitmap::readDocumentInfo(ARCBase& archive, DocumentInfo& info, void* record, int32_t* recordLength,
                               int32_t recordTag)
{
    // recordLength brings in the exact size wanted and takes back the size copied, which stays 0
    // if no chunk matches.
    const int32_t wanted = recordLength ? *recordLength : -1;
    if (recordLength)
        *recordLength = 0;
    info = DocumentInfo();
    try {
        info.version = readFileHeader(archive, FileKind::Document);
        for (;;) {
            const int32_t tag = readI32(archive);
            const int32_t size = readI32(archive);
            // Tested before the known tags, so a matching chunk is copied whole and not read as a
            // tree or thumbnail.
            if (record && tag == recordTag && wanted >= 0 && size == wanted) {
                archive.read(record, size);
                if (recordLength)
                    *recordLength = size;
                continue;
            }
            // The tree chunk ends the scan after its first three fields; records behind it are not
            // looked for.
            if (tag == 1) {
                info.treeType = readI32(archive);
                info.width = readI32(archive);
                info.height = readI32(archive);
                return docInfoSideOk(info.width) && docInfoSideOk(info.height);
            }
            if (size < 0)
                return false;
            // The three fields take 12 bytes, so a chunk of 112 leaves 100 to skip. Once a nonzero
            // type is found, later thumbnail chunks are skipped.
            if (tag == 0 && info.thumbType == 0 && size >= 12) {
                info.thumbType = readI32(archive);
                info.thumbWidth = readI32(archive);
                info.thumbHeight = readI32(archive);
                if (!docInfoSideOk(info.thumbWidth) || !docInfoSideOk(info.thumbHeight))
                    return false;
                archive.skip(size - 12);
                continue;
            }
            archive.skip(size);
        }
    } catch (const OutOfMemory&) {
        // Running out of memory says nothing about the file, so it goes to the caller instead of
        // becoming false.
        throw;
    } catch (const Err&) {
        return false;
    }
}

// Runs the node's real write against the counter, so the cost is that of a full write without the
// storage.
int64_t FBitmap::archiveSize(FBitmap* node, int32_t formatFlag)
{
    if (!node)
        return 0;
    SizeCountingArc counter;
    counter.mode = formatFlag;
    node->write(counter, nullptr);
    return counter.total;
}

} // namespace QV
