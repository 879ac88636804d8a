/*
 * Answers reads with one constant value per channel, so position is ignored and no pixels are
 * stored. The public constructors add channel descriptions and values in step; getBlock then gives
 * a uniform tile of the first value, and getBlocks one uniform tile per value. The stream holds
 * the inline values with their count, then the heap count, a growth step and the heap values,
 * closed by an end marker, and readData must take them in that order.
 */
#include "engine/bitmap/FBitmapSimpleColor.h"

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/NodeArchive.h"
#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

FBitmapSimpleColor::FBitmapSimpleColor(uint16_t value) : FBitmap(0, 0, 0)
{
    boundless = 1;
    ColorSpec d(Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
    d.kind = ColorSpec::KindRGB;
    channels.add(d);
    values.add(value);
}

FBitmapSimpleColor::FBitmapSimpleColor(const Color16& colour) : FBitmap(0, 0, 0)
{
    boundless = 1;
    for (int i = 0; i < 3; ++i)
        channels.add(FBitmapRGB::channelColour(i));
    values.add(colour.r);
    values.add(colour.g);
    values.add(colour.b);
}

FBitmapSimpleColor::~FBitmapSimpleColor() { destroyChildren(); }

void FBitmapSimpleColor::writeData(ARCBase& ar, Progress*)
{
    writeI32(ar, values.inlineCount);
    for (int i = 0; i < values.inlineCount; ++i)
        writeU16(ar, values.inlineValues[i]);
    writeI32(ar, values.heapCount);
    writeI32(ar, 16);
    for (int i = 0; i < values.heapCount; ++i)
        writeU16(ar, values.heap[i]);
    writeEndMarker(ar);
}

void FBitmapSimpleColor::readData(ARCBase& ar)
{
    values.clear();
    const int32_t n = readI32(ar);
    // The count is checked before any value is read, so a damaged stream cannot ask for more
    // inline values than there is room for.
    if (n < 0 || n > ChannelValues::kInline)
        throwError(ErrStream);
    for (int i = 0; i < n; ++i)
        values.add(readU16(ar));
    const int32_t m = readI32(ar);
    readI32(ar);   // growth step
    // Heap values may follow only a full inline part. Appending them after a shorter one would
    // give them other positions than the stream says.
    if (m < 0 || m > kMaxCount || (m > 0 && n < ChannelValues::kInline))
        throwError(ErrStream);
    for (int i = 0; i < m; ++i)
        values.add(readU16(ar));
    readEndMarker(ar);
}

FBitmap* FBitmapSimpleColor::createEmpty(int w, int h, uint8_t flag)
{
    FBitmapSimpleColor* n = new FBitmapSimpleColor();
    n->width = w;
    n->height = h;
    n->creationFlag = flag;
    n->channels = channels;
    n->channels.currentIndex = channels.currentIndex;
    n->values = values;
    return n;
}

uint16_t FBitmapSimpleColor::valueAt(const Point&) { return values.count() > 0 ? *values.at(0) : 0; }

void FBitmapSimpleColor::valuesAt(const Point&, ChannelValues& out)
{
    // A caller may pass this node's own values as the target, and then there is nothing to copy.
    if (&out != &values)
        out = values;
}

void FBitmapSimpleColor::getBlock(PixBlk16& out, const Point&)
{
    out.fillValue(values.count() > 0 ? *values.at(0) : 0);
}

void FBitmapSimpleColor::getBlocks(PixBlkList& list, const Point&)
{
    list.empty();
    for (int i = 0; i < values.count(); ++i)
        list.add(PixBlk16(*values.at(i)));
}

} // namespace QV
