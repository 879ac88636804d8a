#pragma once
// The node record of native documents: the writer's memory stream, the
// optional-node reader and the services around the document reader.
#include <cstdint>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Array.h"

namespace QV {

// A memory stream in chunks of a fixed size, read back from the start.
class ChainArc : public ARCBase {
public:
    static constexpr int32_t kChunk = 1000000;

    explicit ChainArc(int32_t chunkSize = kChunk) : chunkSize_(chunkSize) {}
    ~ChainArc() override;

    int32_t read(void* buffer, int32_t count) override;
    int32_t write(const void* buffer, int32_t count) override;

    int64_t total() const { return total_; }
    // Overwrites count bytes written earlier, from offset at on.
    void patch(int64_t at, const void* bytes, int32_t count);
    // Writes every byte written so far to another stream.
    void copyTo(ARCBase& target) const;

private:
    Array<uint8_t*> chunks_;
    int32_t chunkSize_;
    int32_t used_ = 0;       // chunks in use
    int32_t position_ = 0;   // in the last chunk
    int64_t total_ = 0;
    int64_t readPos_ = 0;
};

// int 0: null; int 1: a node record; anything else raises 100005.
FBitmap* readOptionalNode(ARCBase& archive, FBitmap::Progress* progress);

// Blend modes outside the known ones are read as normal; the count since
// the last call, so that the caller can tell the user once.
int takeMappedBlendModes();

// The thumbnail of a document write: an RGB node of at most 128x128 that
// the caller deletes. The geometry code installs the real one.
using ThumbnailMaker = FBitmap* (*)(FBitmap* node, int width, int height);
void setThumbnailMaker(ThumbnailMaker maker);
// The thumbnail's size for a node of w x h.
void thumbnailSize(int w, int h, int& outW, int& outH);

// Reader limits.
constexpr int32_t kMaxSide = 65535;
// Layer offsets are kept within 64 widths of the largest canvas, so the
// sums composition makes through the deepest nesting stay within 32 bits.
constexpr int32_t kMaxOffset = 64 * 65536;
constexpr int32_t kMaxCount = 65536;
constexpr int kMaxNesting = 256;

} // namespace QV
