// One 64x64 target tile of colour and mask: gather the source tiles into
// the window (reusing what the previous tile of the row gathered), then a
// vertical operation and a horizontal pass per target row.
#include <cstring>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/host/Resampler.h"
#include "engine/host/OutputBlocks.h"

namespace QV {

// Drops this block's hold on any sample data first, so afterwards the fill value alone describes
// all 4096 samples.
void setUniformBlock(PixBlk16& block, uint16_t value)
{
    block.freeData();
    block.fill = value;
    block.changed = 0;
}

// Collapses a plane of 4096 equal samples to a bare fill value, so hasBlock() on the result means
// the samples really differ. The scan stops at the first sample unlike samples[0], which makes
// varied tiles cheap to test.
void storeBlock(PixBlk16& block, const uint16_t* samples)
{
    const uint16_t v = samples[0];
    int i = 1;
    while (i < 4096 && samples[i] == v)
        ++i;
    if (i == 4096) {
        setUniformBlock(block, v);
        return;
    }
    // Data with another holder must not be overwritten, so a shared block lets go and allocates
    // its own. Data held by this block alone is reused.
    if (!block.hasBlock() || block.refCount() != 1) {
        block.freeData();
        block.allocData();
    }
    std::memcpy(block.data(), samples, 4096 * sizeof(uint16_t));
    block.changed = 1;
}

namespace {

// Target pixel (x, y) of each plane is the window sample at rows[y] +
// columns[x]: replication and point sampling.
void pickPixels(uint16_t* planes, const uint16_t* base, ptrdiff_t planeDistance, const ptrdiff_t columns[64],
                const ptrdiff_t rows[64])
{
    // The four planes are mask, red, green and blue in that order, planeDistance apart in the
    // window and 4096 samples apart in the output.
    for (int p = 0; p < 4; ++p) {
        const uint16_t* src = base + p * planeDistance;
        uint16_t* out = planes + p * 4096;
        for (int y = 0; y < 64; ++y) {
            uint16_t* o = out + y * 64;
            // Magnified rows repeat the row above.
            if (y > 0 && rows[y] == rows[y - 1]) {
                std::memcpy(o, o - 64, 64 * sizeof(uint16_t));
                continue;
            }
            const uint16_t* row = src + rows[y];
            for (int x = 0; x < 64; ++x)
                o[x] = row[columns[x]];
        }
    }
}

} // namespace

// Copies one block into its tile position and folds it into `uniform`, which starts at -2 for
// nothing seen. It becomes the common fill value while all blocks agree, and sticks at -1 once a
// block has data or a different fill.
void Resampler::windowBlock(uint16_t* window, ptrdiff_t rowStride, int column, int row, const PixBlk16& block,
                            int& uniform)
{
    copyBlockToWindow(window + static_cast<ptrdiff_t>(row) * 64 * rowStride + column * 64, block, rowStride);
    if (block.hasBlock())
        uniform = -1;
    else if (uniform == -2)
        uniform = block.fill;
    else if (uniform != block.fill)
        uniform = -1;
}

// Writes 64 rows of 64 samples, rowStride apart. A block without data is spread out as its fill
// value, so later passes read plain samples and need no case for uniform tiles.
void Resampler::copyBlockToWindow(uint16_t* destination, const PixBlk16& block, ptrdiff_t rowStride)
{
    const uint16_t* s = block.hasBlock() ? block.data() : nullptr;
    for (int y = 0; y < 64; ++y, destination += rowStride) {
        if (s)
            std::memcpy(destination, s + y * 64, 64 * sizeof(uint16_t));
        else
            std::fill(destination, destination + 64, block.fill);
    }
}

// Supplies the bitmap as the tile source for resampleTileFrom. Without a bitmap each fetched tile
// has zero colour and zero mask.
void Resampler::resampleTile(const Point& origin, PixBlkRGB& colour, PixBlk16& mask)
{
    FBitmap* node = source_;
    resampleTileFrom(origin, colour, mask, [node](PixBlkRGB& c, PixBlk16& m, const Point& at) {
        if (node) {
            node->getRGBBlocks(c.red, c.green, c.blue, m, at);
        } else {
            c.setFill(0);
            setUniformBlock(m, 0);
        }
    });
}

// Fills the window for the tile range set by sourceWindow, which must have run just before.
// Returns the mask value shared by all tiles in range, or -1 if the mask varies.
int Resampler::gatherColour(const Fetch& fetch)
{
    const int wt = plan_.windowTilesX;
    if (sourceWindowValid_) {
        // Looks along the first window row for the tile that must now be at the top left. Finding
        // it at k = 0 means nothing has to move; not finding it leaves the slots alone, as the
        // position check below rejects stale ones.
        int k = 0;
        while (k < wt && !(plan_.slots[static_cast<size_t>(k)].state != 0 &&
                           plan_.slots[static_cast<size_t>(k)].column == firstTileX &&
                           plan_.slots[static_cast<size_t>(k)].row == firstTileY))
            ++k;
        if (k > 0 && k < wt) {
            // The row of target tiles moved right: so does the window.
            const ptrdiff_t shift = static_cast<ptrdiff_t>(k) * 64;
            // One overlapping move shifts all rows of all four planes left. With k = 2 that is 128
            // samples: the third tile of each row becomes the first, and the k tiles at the right
            // end receive leftovers from the next row.
            std::memmove(plan_.colourWindow.data(), plan_.colourWindow.data() + shift,
                         static_cast<size_t>(4 * plan_.windowArea - shift) * sizeof(uint16_t));
            std::memmove(plan_.slots.data(), plan_.slots.data() + k,
                         (plan_.slots.size() - static_cast<size_t>(k)) * sizeof(SourceSlot));
            // Those right-hand tiles hold leftovers, so their slots are cleared to force a fetch.
            for (int r = 0; r < plan_.windowTilesY; ++r)
                for (int c = wt - k; c < wt; ++c)
                    plan_.slots[static_cast<size_t>(r * wt + c)].state = 0;
        }
    } else {
        for (SourceSlot& s : plan_.slots)
            s.state = 0;
    }
    int uniform = -2;
    for (int ty = firstTileY; ty <= lastTileY; ++ty) {
        for (int tx = firstTileX; tx <= lastTileX; ++tx) {
            SourceSlot& s = plan_.slots[static_cast<size_t>((ty - firstTileY) * wt + (tx - firstTileX))];
            // A slot counts only if it holds exactly this source tile; its column and row are
            // compared even when nothing was shifted.
            if (s.state == 0 || s.column != tx || s.row != ty) {
                fetch(fetchedColour_, fetchedMask_, Point(tx * 64, ty * 64));
                uint16_t* at = plan_.colourWindow.data() +
                               static_cast<ptrdiff_t>(ty - firstTileY) * 64 * plan_.windowWidth +
                               (tx - firstTileX) * 64;
                copyBlockToWindow(at, fetchedMask_, plan_.windowWidth);
                copyBlockToWindow(at + plan_.windowArea, fetchedColour_.red, plan_.windowWidth);
                copyBlockToWindow(at + 2 * plan_.windowArea, fetchedColour_.green, plan_.windowWidth);
                copyBlockToWindow(at + 3 * plan_.windowArea, fetchedColour_.blue, plan_.windowWidth);
                // The slot is marked only after its samples are in the window. State 1 means a
                // uniform mask, the one case where `value` is used; state 2 means the mask has
                // data.
                s.state = fetchedMask_.hasBlock() ? 2 : 1;
                s.value = fetchedMask_.fill;
                s.column = tx;
                s.row = ty;
                sourceWindowValid_ = true;
            }
            if (s.state != 1)
                uniform = -1;
            else if (uniform == -2)
                uniform = s.value;
            else if (uniform != s.value)
                uniform = -1;
        }
    }
    return uniform;
}

// Chooses the cheapest route to a tile: zeros outside the target, a direct fetch at scale 1,
// whole-block reduction, or the gathered window. Only the last route uses the slots and the
// window.
void Resampler::resampleTileFrom(const Point& origin, PixBlkRGB& colour, PixBlk16& mask, const Fetch& fetch)
{
    if (!sourceWindow(origin, 0)) {
        setUniformBlock(mask, 0);
        colour.setFill(0);
        return;
    }
    if (plan_.mode == ModeIdentity) {
        fetch(colour, mask, origin);
        return;
    }
    if (plan_.mode == ModeReduceByN) {
        reduceTileByN(plan_.factor, origin, colour, mask, fetch);
        return;
    }
    const int uniform = gatherColour(fetch);
    // A mask of zero throughout gives zero colour too, so no filtering is needed.
    if (uniform == 0) {
        setUniformBlock(mask, 0);
        colour.setFill(0);
        return;
    }
    const ptrdiff_t W = plan_.windowWidth, A = plan_.windowArea;
    const uint16_t* base = windowAt(plan_.colourWindow, firstSourceX, firstSourceY);
    const int span = lastSourceX - firstSourceX + 1;
    uint16_t* planes = planes_.data();
    uint16_t* work = plan_.workRow.data();
    const Box* xb = plan_.xBoxes.empty() ? nullptr : plan_.xBoxes.data();
    const Step* xs = plan_.xSteps.empty() ? nullptr : xStep(0);
    Cursor c{nullptr, planes, 4096};
    // Point sampling when both axes reduce without averaging. Reducing 10 pixels to 4 gives source
    // positions 0, 2.5, 5 and 7.5, so the columns become 0, 2, 5 and 7.
    if (plan_.reduceY && plan_.reduceX && !averageReduce_) {
        // Each target pixel is the first source pixel of its box.
        ptrdiff_t columns[64], rows[64];
        // Offsets are running sums of the advances. Column advances count four samples per pixel,
        // hence the division; row advances are already window samples.
        for (int i = 0, x = 0, y = 0; i < 64; ++i) {
            columns[i] = x;
            rows[i] = y;
            x += static_cast<int>(plan_.xBoxes[static_cast<size_t>(originX + i)].advance / 4);
            y += static_cast<int>(plan_.yBoxes[static_cast<size_t>(originY + i)].advance);
        }
        pickPixels(planes, base, A, columns, rows);
    } else if (plan_.reduceY) {
        const uint16_t* p = base;
        for (int r = 0; r < 64; ++r) {
            const Box& b = plan_.yBoxes[static_cast<size_t>(originY + r)];
            c.output = planes + r * 64;
            // A constant nonzero mask needs no resampling, so the colour routines are used and the
            // mask plane in `planes` is not relied on.
            if (uniform > 0) {
                boxAverageRowsColour(work, p, A, W, span, b);
                resampleRowColour(c, originX, 64, work, xb, xs, plan_.reduceX);
            } else {
                boxAverageRowsAlpha(work, p, A, W, span, b);
                resampleRowAlpha(c, originX, 64, work, xb, xs, plan_.reduceX);
            }
            p += b.advance;
        }
    } else if (plan_.reduceX || smooth_) {
        // Colour kernels start at the red plane, one window area past the mask; alpha kernels
        // start at the mask itself.
        const uint16_t* p = base + (uniform > 0 ? A : 0);
        for (int r = 0; r < 64; ++r) {
            const RowStep& s = *yStep(originY + r);
            c.output = planes + r * 64;
            if (uniform > 0) {
                s.colour(work, p, A, W, span);
                resampleRowColour(c, originX, 64, work, xb, xs, plan_.reduceX);
            } else {
                s.alpha(work, p, A, W, span);
                resampleRowAlpha(c, originX, 64, work, xb, xs, plan_.reduceX);
            }
            // A step advances by one window row or by nothing, so several target rows can read the
            // same source row. Rows must therefore be walked in order.
            p += s.advance;
        }
    } else {
        uint16_t* const outs[4] = {planes, planes + 4096, planes + 2 * 4096, planes + 3 * 4096};
        // Both axes magnify without smoothing here. If replicateTile declines, or the factor is
        // not whole, the step tables give the same kind of pick list as above.
        if (!(plan_.mode == ModeMagnifyByN && replicateTile(plan_.factor, outs, base, A, W))) {
            ptrdiff_t columns[64], rows[64];
            for (int i = 0, x = 0, y = 0; i < 64; ++i) {
                columns[i] = x;
                rows[i] = y;
                x += xStep(originX + i)->advance / 4;
                y += static_cast<int>(yStep(originY + i)->advance);
            }
            pickPixels(planes, base, A, columns, rows);
        }
    }
    storeBlock(colour.red, planes + 4096);
    storeBlock(colour.green, planes + 2 * 4096);
    storeBlock(colour.blue, planes + 3 * 4096);
    // With a constant mask its value is stored directly, since the mask plane may not have been
    // written.
    if (uniform > 0)
        setUniformBlock(mask, static_cast<uint16_t>(uniform));
    else
        storeBlock(mask, planes);
}

// Fetches the n by n source tiles under the target tile and reduces them as whole blocks,
// bypassing the window. For n = 3 and origin (64, 0) the tiles start at x = 192, 256 and 320.
void Resampler::reduceTileByN(int n, const Point& origin, PixBlkRGB& colour, PixBlk16& mask, const Fetch& fetch)
{
    if (n < 1)
        return;
    const size_t count = static_cast<size_t>(n) * static_cast<size_t>(n);
    std::vector<PixBlkRGB> ownColour;
    std::vector<PixBlk16> ownMask;
    std::vector<PixBlkRGB>* tilesColour = &plan_.reduceColour;
    std::vector<PixBlk16>* tilesMask = &plan_.reduceMask;
    // The plan's tiles are reused from call to call when their number fits; otherwise local ones
    // serve this call.
    if (plan_.reduceColour.size() != count) {
        ownColour.resize(count);
        ownMask.resize(count);
        tilesColour = &ownColour;
        tilesMask = &ownMask;
    }
    std::vector<const PixBlkRGB*> colours(count);
    std::vector<const PixBlk16*> masks(count);
    const Point so(n * origin.x, n * origin.y);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(j * n + i);
            // All n * n tiles are requested, even those past the source edge. A source 100 wide
            // with n = 3 is still asked for x = 128.
            fetch((*tilesColour)[k], (*tilesMask)[k], Point(so.x + 64 * i, so.y + 64 * j));
            colours[k] = &(*tilesColour)[k];
            masks[k] = &(*tilesMask)[k];
        }
    const bool point = !averageIntegerReduce_;
    mask.downsample(n, masks.data(), nullptr, point);
    // The mask is reduced first because its result decides the colour: zero throughout skips the
    // colour work, and a uniform mask lets the colours be reduced without masks.
    if (mask.isUniform() && mask.fill == 0) {
        colour.setFill(0);
        return;
    }
    colour.reduceFrom(n, colours.data(), mask.hasBlock() ? masks.data() : nullptr, point);
}

} // namespace QV
