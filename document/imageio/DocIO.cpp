/*
 * Carries pixels between the run-based calls of ImageLIB and a layered document. setFormat of
 * either sink makes the tree and the layer that later runs land in, so it has to come before them.
 * Colour runs pass through putRun into band_, a buffer of 64 rows, and flushBand writes them to
 * the last layer's channels and mask; byte runs go straight to the layer's secondary plane. In the
 * other direction getPix reads the root's first child back as 8-bit colour. Calls that read the
 * document, extend it or finish it flush the band first, while abort and discard drop it.
 */
#include "document/imageio/DocIO.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "document/AppGlobals.h"
#include "document/AppHooks.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/Err.h"

namespace {

constexpr int kSinkMaxSide = 8000;
constexpr int kLibraryNoMemory = 1000;

// Engine failures inside a run leave the sink as the library's error.
template <typename F>
int sinkGuard(F&& body)
{
    try {
        return body();
    } catch (const QV::Err&) {
        throw ImageLIB::Err(kLibraryNoMemory);
    } catch (const std::bad_alloc&) {
        throw ImageLIB::Err(kLibraryNoMemory);
    }
}

// Clips a run to a node: false when nothing is left; skip is the number
// of samples cut at the start.
bool sinkClipRun(const QV::FBitmap* node, int x, int y, int count, int& cx, int& n, int& skip)
{
    // With x = -3, count = 10 and a width of 5 the result is cx = 0, skip = 3 and n = 5: the
    // fourth sample lands in column 0. The caller must add skip to its sample pointer.
    cx = x;
    n = count;
    skip = 0;
    // A boundless node has no edges to clip against, so negative coordinates pass unchanged.
    if (node->boundless)
        return n > 0;
    if (y < 0 || y >= node->height || n <= 0)
        return false;
    if (cx < 0) {
        skip = -cx;
        n -= skip;
        cx = 0;
    }
    // For a start right of the node the difference is zero or negative, so n drops to that and the
    // run counts as empty.
    if (n > node->width - cx)
        n = node->width - cx;
    return n > 0;
}

// Writes rows y .. y + rows - 1 of one run shape into a plane, row r at
// samples + r * stride, with the run clipping of the layers.
void sinkPutPlaneRows(QV::FBitmap* plane, int x, int y, int count, int rows, const uint16_t* samples,
                      int stride)
{
    if (!plane)
        return;
    if (!plane->boundless) {
        // Rows are clipped here because sinkClipRun tests just one y. With y = -2, rows = 5 and a
        // height of 100, first is 0 and last is 3: samples moves on by two strides and three rows
        // remain.
        const int first = std::max(y, 0), last = std::min(y + rows, plane->height);
        if (first >= last)
            return;
        samples += static_cast<std::ptrdiff_t>(first - y) * stride;
        rows = last - first;
        y = first;
    }
    int cx, n, skip;
    if (!sinkClipRun(plane, x, y, count, cx, n, skip))
        return;
    // The rectangle includes its right and bottom edges, hence the - 1. The same one is touched
    // before the write and invalidated after it.
    QV::Rect span;
    span.set(cx, y, cx + n - 1, y + rows - 1, false);
    plane->touchRect(span);
    // Planes of 8 and 16 bits take the whole block in one call; another kind of plane gets it row
    // by row.
    if (auto* eight = dynamic_cast<QV::FBitmapNBit8*>(plane))
        eight->writeRows(QV::Point(cx, y), n, rows, samples + skip, stride);
    else if (auto* sixteen = dynamic_cast<QV::FBitmapNBit16*>(plane))
        sixteen->writeRows(QV::Point(cx, y), n, rows, samples + skip, stride);
    else
        for (int r = 0; r < rows; ++r)
            plane->writeRun(QV::Point(cx, y + r), n, samples + static_cast<std::ptrdiff_t>(r) * stride + skip, true);
    plane->invalidateRect(span, true);
}

void sinkPutPlaneRun(QV::FBitmap* plane, int x, int y, int count, const uint16_t* samples)
{
    // With a single row the stride is never stepped over, so count serves as well as another
    // value.
    sinkPutPlaneRows(plane, x, y, count, 1, samples, count);
}

// Red, green, blue and alpha (opaque unless taken) of a run, as 16-bit
// samples; loops without branches, so that they vectorise.
uint16_t widen(uint8_t v) { return static_cast<uint16_t>(v * 257); }
// The 8-bit overload multiplies by 257 so that 0xFF becomes 0xFFFF and 0 stays 0; this one passes
// 16-bit samples through, which lets splitRun serve both pixel types.
uint16_t widen(uint16_t v) { return v; }

// The four rows must not overlap each other or the pixels, as __restrict promises the compiler,
// and each needs room for count samples.
template <typename Pixel>
void splitRun(const Pixel* px, int count, bool takeAlpha, uint16_t* const* rows)
{
    uint16_t* __restrict r = rows[0];
    uint16_t* __restrict g = rows[1];
    uint16_t* __restrict b = rows[2];
    uint16_t* __restrict a = rows[3];
    for (int i = 0; i < count; ++i) {
        r[i] = widen(px[i].r);
        g[i] = widen(px[i].g);
        b[i] = widen(px[i].b);
    }
    if (takeAlpha)
        for (int i = 0; i < count; ++i)
            a[i] = widen(px[i].a);
    else
        std::fill(a, a + count, uint16_t{0xFFFF});
}

// Rounds down to a multiple of 64 for negative rows too, where plain division would round towards
// zero: 70 gives 64, -1 gives -64 and -65 gives -128.
int floorBand(int y) { return (y >= 0 ? y : y - 63) / 64 * 64; }

// Samples outside the plane are left as they were, so the caller fills the row with its default
// first, as getPix does with alpha.
void sinkGetPlaneRun(QV::FBitmap* plane, int x, int y, int count, uint16_t* samples)
{
    int cx, n, skip;
    if (!plane || !sinkClipRun(plane, x, y, count, cx, n, skip))
        return;
    plane->readRun(QV::Point(cx, y), n, samples + skip);
}

} // namespace

int blendModeFromLibrary(int code)
{
    // Several library codes share one mode (0, 1, 10, 14, 15 and 17 all give 1), so the table
    // cannot be turned round to get a code from a mode.
    static const int table[18] = {1, 1, 6, 5, 1025, 1026, 1027, 1028, 2, 4, 1, 9, 1031, 1032, 1, 1, 1029, 1};
    return code >= 0 && code <= 17 ? table[code] : -1;
}

int DocIO::caps(PixCaps_t& caps)
{
    caps.maxWidth = kSinkMaxSide;
    caps.maxHeight = kSinkMaxSide;
    caps.maxSampleBits = 16;
    caps.maxSubImages = 2;
    caps.maxImages = 2147483647;
    // The flags arrive already filled in: bit 10 is set, bit 12 is cleared and the others keep
    // their value.
    caps.flags |= 1u << 10;
    caps.flags &= ~(1u << 12);
    return 1;
}

int DocIO::getFormat(int, int, PixInfo_t& info)
{
    // root_ points to the caller's variable, so both the pointer and what it points to may be
    // null. Without a document the size is reported as 0 by 0.
    QV::FBitmapRoot* root = root_ ? *root_ : nullptr;
    info.width = root ? root->width : 0;
    info.height = root ? root->height : 0;
    info.format = 3;
    info.pixBit = 32;
    // Of the getPix versions just the RGB32_t one delivers pixels, so 8 bits and four samples are
    // announced whatever the depth of the document.
    info.sampleBits = 8;
    info.samples = 4;
    info.pixPlane = 1;
    info.palNum = 0;
    info.orientation = 0;
    info.reserved10 = 0;
    info.xDpi = info.yDpi = appGlobals().transferDpi;
    info.hasAlpha = 1;
    return 1;
}

int DocIO::prepare()
{
    if (MainFrameHook* frame = appHooks().mainFrame)
        frame->drawStatusProgress(100, 0);
    return 1;
}

int DocIO::end(int)
{
    // putRun stores a band by itself only when it is full or a run of another shape arrives, so
    // the last, partly filled band is stored here.
    return sinkGuard([&] {
        flushBand();
        return 1;
    });
}

int DocIO::abort(int, const iXERR&)
{
    dropBand();
    return 1;
}

int DocIO::release()
{
    // After end this finds an empty band and does nothing; it stores rows still waiting when
    // release comes without it.
    sinkGuard([&] {
        flushBand();
        return 1;
    });
    if (MainFrameHook* frame = appHooks().mainFrame)
        frame->drawStatusProgress(0, 0);
    return 1;
}

void DocIO::flushBand()
{
    if (!band_.rows)
        return;
    // Forgotten first: a failed store is not repeated.
    const uint64_t rows = band_.rows;
    band_.rows = 0;
    QV::FBitmap* layer = band_.layer;
    // A band is written only while its layer is still the last one; otherwise its rows are
    // dropped.
    auto* colour = dynamic_cast<QV::FBitmapMLT*>(layer);
    if (!colour || layer != lastLayer())
        return;
    const int count = band_.count;
    // Each unbroken stretch of gathered rows is written with one call per plane, and rows that
    // never came are left alone in the document. With bits 0, 1, 2 and 5 set, the stretches are
    // rows 0 to 2 and row 5.
    for (int r = 0; r < 64;) {
        if (!(rows >> r & 1)) {
            ++r;
            continue;
        }
        int end = r;
        // The bound is tested first because shifting a 64-bit value by 64 is undefined.
        while (end < 64 && (rows >> end & 1))
            ++end;
        for (int i = 0; i < 4; ++i) {
            // Planes 0 to 2 are the colour channels and 3 is the mask, which may be null;
            // sinkPutPlaneRows then does nothing. For i = 2, r = 5 and count = 100 the samples
            // begin at (128 + 5) * 100 = 13300.
            QV::FBitmap* plane = i < 3 ? colour->channel(i) : layer->mask;
            const uint16_t* samples = band_.samples.data() + (static_cast<size_t>(i) * 64 + r) * count;
            sinkPutPlaneRows(plane, band_.x, band_.top + r, count, end - r, samples, count);
        }
        r = end;
    }
}

QV::FBitmap* DocIO::lastLayer() const
{
    // Looked up afresh on each call, from the root's first child to that child's last child, so a
    // layer just added by appendLayer is found at once.
    QV::FBitmapRoot* root = root_ ? *root_ : nullptr;
    if (!root || root->count() == 0 || !(*root)[0])
        return nullptr;
    QV::FBitmap* data = (*root)[0];
    return data->count() > 0 ? (*data)[data->count() - 1] : nullptr;
}

int DocIO::getPix(int x, int y, int count, RGB32_t* out, int&)
{
    if (count <= 0)
        return count;
    return sinkGuard([&] {
        // Rows still in the band would otherwise be missing from what is read.
        flushBand();
        QV::FBitmapRoot* root = root_ ? *root_ : nullptr;
        QV::FBitmap* node = root && root->count() > 0 ? (*root)[0] : nullptr;
        // Where nothing is read the result is black with alpha 0; without a document the whole run
        // is returned like that and still counts as delivered.
        planes_.assign(static_cast<size_t>(count) * 4, 0);
        uint16_t* rows[4];
        for (int i = 0; i < 4; ++i)
            rows[i] = planes_.data() + static_cast<size_t>(i) * count;
        if (node) {
            // Runs come in document coordinates, while the node counts from its own offset.
            const QV::Point p(x - node->offset.x, y - node->offset.y);
            uint16_t alpha = 0xFFFF;
            // Alpha starts opaque, or at the value the mask gives for itself, and a visible mask
            // then overwrites the part of the run it covers. The fill has to come first, as
            // sinkGetPlaneRun leaves clipped samples alone.
            if (node->mask)
                node->mask->maskUniformValue(alpha);
            std::fill(rows[3], rows[3] + count, alpha);
            if (auto* colour = dynamic_cast<QV::FBitmapMLT*>(node))
                colour->readRuns(p, count, rows, 3);
            if (node->mask && node->mask->visible)
                sinkGetPlaneRun(node->mask, p.x, p.y, count, rows[3]);
        }
        for (int i = 0; i < count; ++i) {
            // The high byte undoes the widening by 257 exactly: 0xAB is stored as 0xABAB and comes
            // back as 0xAB.
            out[i].b = static_cast<uint8_t>(rows[2][i] >> 8);
            out[i].g = static_cast<uint8_t>(rows[1][i] >> 8);
            out[i].r = static_cast<uint8_t>(rows[0][i] >> 8);
            out[i].a = static_cast<uint8_t>(rows[3][i] >> 8);
        }
        return count;
    });
}

int DocIO::putRun(int x, int y, int count, int flags, bool sixteen, const void* pixels)
{
    // A run marked wholly transparent leaves the layer as it is but is reported as taken. With
    // both flags set the run is mixed and has to be stored.
    if (count > 0 && (flags & kRunTransparent) && !(flags & kRunOpaque))
        return count;
    if (count <= 0)
        return count;
    return sinkGuard([&] {
        QV::FBitmap* layer = lastLayer();
        if (!dynamic_cast<QV::FBitmapMLT*>(layer))
            return count;
        const int top = floorBand(y);
        // One band holds rows of the same layer, x, count and 64-row strip. Row 63 belongs to top
        // 0 and row 64 to top 64, so row 64 stores the earlier band first.
        if (band_.rows && (band_.layer != layer || band_.x != x || band_.count != count || band_.top != top))
            flushBand();
        if (!band_.rows) {
            // Samples of an earlier band may remain in the buffer; the bits in band_.rows decide
            // which rows count, so nothing needs clearing.
            band_.samples.resize(static_cast<size_t>(count) * 64 * 4);
            band_.layer = layer;
            band_.x = x;
            band_.count = count;
            band_.top = top;
        }
        const int r = y - top;
        uint16_t* rows[4];
        for (int i = 0; i < 4; ++i)
            rows[i] = band_.samples.data() + (static_cast<size_t>(i) * 64 + r) * count;
        // The flags are compared as a whole: a run that is opaque and nothing else gets full alpha
        // without its alpha values being looked at. Without a mask there is nowhere to put alpha,
        // so it is not split out either.
        const bool takeAlpha = flags != kRunOpaque && layer->mask;
        if (sixteen)
            splitRun(static_cast<const RGB64_t*>(pixels), count, takeAlpha, rows);
        else
            splitRun(static_cast<const RGB32_t*>(pixels), count, takeAlpha, rows);
        // The sink's own layers take their pixels even when the file
        // marks them hidden (hidden layers are also locked).
        band_.rows |= uint64_t{1} << r;
        // A full band is stored at once. A row sent twice before that replaces its first version
        // in the buffer.
        if (band_.rows == ~uint64_t{0})
            flushBand();
        return count;
    });
}

int DocIO::putPix(int x, int y, int count, const RGB32_t* pixels, int flags)
{
    return putRun(x, y, count, flags, false, pixels);
}

int DocIO::putPix(int x, int y, int count, const RGB64_t* pixels, int flags)
{
    return putRun(x, y, count, flags, true, pixels);
}

// Byte runs fill the secondary plane of the last layer directly, without the band. A layer without
// such a plane ignores them but still reports them as taken.
int DocIO::putPix(int x, int y, int, int count, const uint8_t* bytes, int flags)
{
    if (count > 0 && (flags & kRunTransparent) && !(flags & kRunOpaque))
        return count;
    if (count <= 0)
        return count;
    return sinkGuard([&] {
        flushBand();
        QV::FBitmap* layer = lastLayer();
        if (!layer || !layer->secondary)
            return count;
        // planes_ is scratch space shared with getPix; its contents do not outlive a call.
        planes_.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            planes_[static_cast<size_t>(i)] = static_cast<uint16_t>(bytes[i] * 257);
        sinkPutPlaneRun(layer->secondary, x, y, count, planes_.data());
        return count;
    });
}

QV::FBitmap* DocIO::appendLayer(const ImgInfo_t* img, PixInfo_t& own, const PixInfo_t& source)
{
    // The own format is rewritten to match the layer: 64-bit pixels for a source of 16 bits per
    // sample, 32-bit pixels for another depth.
    const bool sixteen = source.sampleBits == 16;
    own.format = 3;
    own.pixBit = sixteen ? 64 : 32;
    own.sampleBits = sixteen ? 16 : 8;
    own.samples = 4;
    std::unique_ptr<QV::FBitmap> layer(QV::FBitmapRGB::create(own.width, own.height, true, false, sixteen ? 16 : 8));
    if (!layer)
        throw ImageLIB::Err(kLibraryNoMemory);
    if (img) {
        layer->setName(img->name ? img->name : "");
        // Clamped before scaling, since a larger value would not fit 16 bits: 255 becomes 65535,
        // 128 becomes 32896 and 300 counts as 255.
        layer->setOpacity(static_cast<uint16_t>(std::clamp(img->opacity, 0, 255) * 257));
        layer->setVisibleAll((img->visible & 0xFF) != 0);
        const int mode = blendModeFromLibrary(img->blend);
        if (mode > 0)
            layer->setBlendMode(mode);
    }
    // The tree must already exist with its first child; both setFormat methods see to that before
    // calling.
    QV::FBitmap* data = (*(*root_))[0];
    QV::FBitmap* made = layer.get();
    // The unique_ptr lets go only after addChild has returned, so the layer is freed if adding it
    // throws.
    data->addChild(layer.get(), false);
    layer.release();
    return made;
}

// The first call creates the document in the size of that image; later calls add their layers to
// the same tree.
int FileIO::setFormat(int, const ImgInfo_t& img, PixInfo_t& own, const PixInfo_t& source, int)
{
    return sinkGuard([&] {
        flushBand();
        appGlobals().transferDpi = own.xDpi;
        if (!*root_) {
            *root_ = QV::newDocumentRootTree(own.width, own.height);
            if (!*root_)
                throw ImageLIB::Err(kLibraryNoMemory);
        }
        // Format 11 adds no layer. It resets the secondary plane of the last one, which the byte
        // version of putPix then fills.
        if (own.format == 11) {
            own.pixBit = 8;
            own.sampleBits = 8;
            own.samples = 1;
            // A plane belongs to the layer announced before it; without one
            // it is ignored.
            if (QV::FBitmap* layer = lastLayer())
                QV::resetSecondaryAtDepth(layer, 0xFFFF);
            return 1;
        }
        appendLayer(&img, own, source);
        return 1;
    });
}

int DocIO::discardDocument()
{
    // The band goes first because it holds a pointer to a layer of the tree about to be deleted.
    // The caller's variable is set to null so that it does not point to freed memory.
    dropBand();
    delete *root_;
    *root_ = nullptr;
    return 1;
}

int DocIO::showProgress(int percent)
{
    if (MainFrameHook* frame = appHooks().mainFrame)
        frame->drawStatusProgress(100, percent);
    return 1;
}

int FileIO::discard(int) { return discardDocument(); }

int FileIO::progress(int percent) { return showProgress(percent); }

int FileIO::noteLostData(int)
{
    lostData_ = true;
    return 1;
}

TwainIO::~TwainIO()
{
    // Documents nobody took are freed here; the current one stays with the caller's variable.
    for (QV::FBitmapRoot* r : finished_)
        delete r;
}

// Each image starts a document of its own and moves the previous one to finished_. After three
// images two wait in the queue and the third is still in *root_, where the caller has to fetch it.
int TwainIO::setFormat(int, const ImgInfo_t&, PixInfo_t& own, const PixInfo_t& source, int)
{
    return sinkGuard([&] {
        // This must happen while *root_ is still the old document: flushBand compares its layer
        // with lastLayer() and would drop the rows once the root has changed.
        flushBand();
        appGlobals().transferDpi = own.xDpi;
        if (*root_) {
            // Queued before the variable is cleared, so a failing push_back leaves the document
            // reachable through *root_.
            finished_.push_back(*root_);
            *root_ = nullptr;
        }
        std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentRootTree(own.width, own.height));
        if (!root)
            throw ImageLIB::Err(kLibraryNoMemory);
        *root_ = root.release();
        try {
            appendLayer(nullptr, own, source);
        } catch (...) {
            // A root without its layer must not stay behind, or the next image would queue it as a
            // finished document.
            delete *root_;
            *root_ = nullptr;
            throw;
        }
        return 1;
    });
}

int TwainIO::discard(int) { return discardDocument(); }

int TwainIO::progress(int percent) { return showProgress(percent); }

QV::FBitmapRoot* TwainIO::takeFinished()
{
    if (finished_.empty())
        return nullptr;
    QV::FBitmapRoot* r = finished_.front();
    // Once out of the queue the document is no longer freed by the destructor.
    finished_.erase(finished_.begin());
    return r;
}
