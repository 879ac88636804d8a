// Similar colours: the keys of the selected pixels' colours marked in a
// table, widened by the tolerance, and looked up for every target pixel.
#include <memory>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/aids/AidSelection.h"
#include "engine/tools/aids/NearColorTable.h"

namespace QV {

namespace {

constexpr int kKeyTile = 64;

// At least one, so a target without channels still gets a key and a sample buffer.
int keyChannels(FBitmap* target) { return target->channelCount() > 0 ? target->channelCount() : 1; }

// The target's channel samples over a 64 x 64 window; uniform when every
// channel is.
struct ColourWindow {
    explicit ColourWindow(int n) : samples(static_cast<size_t>(n)), buffers(static_cast<size_t>(n) * kKeyTile * kKeyTile) {}
    void read(FBitmap* target, const Point& origin)
    {
        target->getBlocks(list, origin);
        uniform = true;
        const int n = static_cast<int>(samples.size());
        // Channels the list does not have read as a zero block, so each of the n entries in
        // samples is set. The pointers hold only until the next read, which refills the list and
        // the buffers.
        for (int c = 0; c < n; ++c) {
            const PixBlk16& b = c < list.length() ? list.at(c) : PixBlk16::zeroBlock();
            uniform = uniform && b.isUniform();
            samples[static_cast<size_t>(c)] = b.samples(&buffers[static_cast<size_t>(c) * kKeyTile * kKeyTile]);
        }
    }
    // The index runs row by row through the window: row 1, column 1 is 65.
    void pixel(int i, uint16_t* out) const
    {
        for (size_t c = 0; c < samples.size(); ++c)
            out[c] = samples[c][i];
    }
    PixBlkList list;
    std::vector<const uint16_t*> samples;
    std::vector<uint16_t> buffers;
    bool uniform = true;
};

} // namespace

// Builds the new channel in two passes over tiles: the first marks the colours found under the
// selection, the second looks up the target's pixels. The old selection serves only as a sample;
// its coverage is not carried over, since the result starts empty.
FBitmap* Pinsel::AidSelectionNearColor::makeSelection(Pinsel* engine, FBitmap* channel)
{
    FBitmap* target = engine->target;
    if (!target || !target->hasPixels() || target->boundless || keyChannels(target) > 16)
        return nullptr;
    // Taken before any progress is opened, so the catch closes just the levels added since.
    const int depth = engine->progressDepth;
    try {
        std::unique_ptr<FBitmap> result(channel->createEmpty(channel->width, channel->height, channel->creationFlag));
        result->setOffset(channel->offset);
        const int n = keyChannels(target);
        NearColorTable table(n);
        Point at;
        target->absoluteOffset(at, false);
        Rect content;
        channel->getContentRect(content, 0);
        const int tw = (target->width + kKeyTile - 1) / kKeyTile, th = (target->height + kKeyTile - 1) / kKeyTile;
        // The right and bottom edges are inclusive: content from 70 to 130 touches tiles 1 and 2,
        // and 2 - 1 + 1 = 2.
        int selectionTiles = 0;
        if (content.isSet())
            selectionTiles = (content.right / kKeyTile - content.left / kKeyTile + 1) *
                             (content.bottom / kKeyTile - content.top / kKeyTile + 1);
        engine->open(selectionTiles + tw * th, nullptr);
        target->prepareCompose();

        ColourWindow window(n);
        std::vector<uint16_t> colour(static_cast<size_t>(n));
        uint16_t selBuffer[kKeyTile * kKeyTile];
        if (content.isSet())
            for (int ty = content.top / kKeyTile * kKeyTile; ty <= content.bottom; ty += kKeyTile)
                for (int tx = content.left / kKeyTile * kKeyTile; tx <= content.right; tx += kKeyTile) {
                    const Point o(tx, ty);
                    PixBlk16 sel(0);
                    channel->getBlockInBounds(sel, o);
                    if (!(sel.isUniform() && sel.fill == 0)) {
                        // The same place in the target; only its own pixels count.
                        const Point from(tx + channel->offset.x - at.x, ty + channel->offset.y - at.y);
                        // The origin need not lie on the target's tile grid: tile 64 with the
                        // channel at 10 and the target at 4 reads from 70.
                        window.read(target, from);
                        const uint16_t* s = sel.samples(selBuffer);
                        bool marked = false;
                        // A uniform window has one colour, so its first counted pixel is enough;
                        // the others would mark the same key.
                        for (int i = 0; i < kKeyTile * kKeyTile && !(window.uniform && marked); ++i) {
                            const int x = from.x + i % kKeyTile, y = from.y + i / kKeyTile;
                            // Coverage is not weighed: a pixel selected at 1 counts as much as one
                            // at 65535.
                            if (s[i] == 0 || x < 0 || y < 0 || x >= target->width || y >= target->height ||
                                tx + i % kKeyTile >= channel->width || ty + i / kKeyTile >= channel->height)
                                continue;
                            window.pixel(i, colour.data());
                            table.mark(table.keyOf(colour.data()));
                            marked = true;
                        }
                    }
                    engine->advance(1);
                }

        // Has to wait until the last mark is set and be done before the first look-up below.
        table.spread(tolerance, ramp, engine);

        for (int ty = 0; ty < target->height; ty += kKeyTile)
            for (int tx = 0; tx < target->width; tx += kKeyTile) {
                window.read(target, Point(tx, ty));
                PixBlk16 out(0);
                const int rows = std::min(kKeyTile, target->height - ty), cols = std::min(kKeyTile, target->width - tx);
                // One look-up fills a tile that is uniform and lies wholly in the target. Edge
                // tiles go pixel by pixel, so that what lies beyond the target stays 0: at width
                // 100 the second column has 36 pixels per row.
                if (window.uniform && rows == kKeyTile && cols == kKeyTile) {
                    window.pixel(0, colour.data());
                    // The factor 257 stretches 8 bits to 16: 255 becomes 65535 and 128 becomes
                    // 32896.
                    out.fillValue(static_cast<uint16_t>(table.at(table.keyOf(colour.data())) * 257));
                } else {
                    uint16_t* o = out.writableDataExpanded();
                    for (int y = 0; y < rows; ++y)
                        for (int x = 0; x < cols; ++x) {
                            window.pixel(y * kKeyTile + x, colour.data());
                            o[y * kKeyTile + x] = static_cast<uint16_t>(table.at(table.keyOf(colour.data())) * 257);
                        }
                    out.compact();
                }
                // The reverse of the shift in the first pass: 64 + 4 - 10 = 58 in channel pixels.
                result->putBlock(out, Point(tx + at.x - channel->offset.x, ty + at.y - channel->offset.y), false);
                engine->advance(1);
            }
        engine->close();
        return result.release();
    } catch (const Err&) {
        // Cancelled or out of memory: the selection stays.
        while (engine->progressDepth > depth)
            engine->close();
        return nullptr;
    }
}

} // namespace QV
