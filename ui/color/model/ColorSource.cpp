/*
 * Writes, reads and previews the paint sources: plain colour, gradient, tone gradient and texture.
 * A record starts with the kind and goes on with the fields of its class in a fixed order, so a
 * Save and its Load have to change together. Stream work runs inside guarded, which turns the
 * outcome into 1 or 0. The kind is read first because a gradient's colour model is present for
 * just one kind. For a preview the rectangle is checked, then a new engine bitmap is built from
 * the current fields and handed to the caller.
 */
#include "ui/color/model/ColorSource.h"

#include <cstring>
#include <memory>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/geometry/gradient/GradationRamp.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "ui/common/FileArc.h"
#include "ui/common/ModeScope.h"

namespace tvcolor {
namespace {

constexpr int kThumbnailSide = 32;
constexpr int kPreviewSegment = 512;
constexpr int kTonePreviewSegment = 32;

// Engine stream errors answer 0; out of memory is the caller's.
template <class F>
int guarded(F&& body)
{
    return books::withoutStreamError(body) ? 1 : 0;
}

// Geometry of a gradient preview in the node's own pixels; halves and
// quarters are integer divisions, made floats afterwards.
void placeShape(QV::FBitmapGrad& node, int shape, const PreviewRect& r)
{
    using P = QV::FBitmapGrad::PointF;
    // Odd sizes round down: a 101 x 41 rectangle has its centre at (50, 20), the circle's second
    // point at (101, 20) and the ellipse's at (101, 10).
    const int w = r.width();
    const int h = r.height();
    const P centre(static_cast<float>(w / 2), static_cast<float>(h / 2));
    switch (shape) {
    case QV::FBitmapGrad::ShapeCircle:
        node.setCircle(centre, P(static_cast<float>(w), static_cast<float>(h / 2)));
        break;
    case QV::FBitmapGrad::ShapeEllipse:
        node.setEllipse(centre, P(static_cast<float>(w), static_cast<float>(h / 4)));
        break;
    case QV::FBitmapGrad::ShapeSquare:
        node.setSquareHalf(centre, static_cast<float>(w / 2));
        break;
    case QV::FBitmapGrad::ShapeRectangle:
        node.setRectangle(centre, P(static_cast<float>(w), static_cast<float>(h / 4)));
        break;
    case QV::FBitmapGrad::ShapeAngular:
        node.setAngular(centre, P(static_cast<float>(w), static_cast<float>(h / 2)));
        break;
    // Load takes the shape number unchecked, so an unknown one ends here as linear.
    default:
        node.setLinear(P(static_cast<float>(r.left), static_cast<float>(r.top)),
                       P(static_cast<float>(w), static_cast<float>(r.top)));
        break;
    }
}

// Image nodes travel in the plain (version 0) layout.
class PlainFormat : public books::ModeScope {
public:
    explicit PlainFormat(QV::ARCBase& ar) : ModeScope(ar, 0) {}
};

// Width and height are differences, so an inverted rectangle gives a negative size and is refused
// like an empty one.
bool previewSizeOk(const PreviewRect& r)
{
    return r.width() >= 1 && r.height() >= 1 && r.width() <= 65535 && r.height() <= 65535;
}

QV::FBitmap* gradientPreview(const CColorGrad& source, int segmentLength, const PreviewRect& r)
{
    if (!previewSizeOk(r))
        return nullptr;
    // The size is checked first, so no ramp is made that would have no node to go into.
    QV::FBitmap* ramp = source.makeRamp(segmentLength);
    if (!ramp)
        return nullptr;
    auto node = std::make_unique<QV::FBitmapGrad>(r.width(), r.height(), 0);
    node->setRamp(ramp);
    placeShape(*node, source.g.shape, r);
    return node.release();
}

} // namespace

int CColorBase::saveKind(QV::ARCBase& archive)
{
    return guarded([&] {
        QV::writeI32(archive, kind);
        return true;
    });
}

// The stored kind replaces the constructed one without a comparison. For gradients it counts at
// once, since hasColourModel tests the new value to decide whether one more field follows.
int CColorBase::loadKind(QV::ARCBase& archive)
{
    return guarded([&] {
        kind = QV::readI32(archive);
        return true;
    });
}

int CColorBase::Save(QV::ARCBase& archive) { return saveKind(archive); }
int CColorBase::Load(QV::ARCBase& archive) { return loadKind(archive); }

// --- plain colour ---

int CColorSimple::Save(QV::ARCBase& archive)
{
    return guarded([&] {
        QV::writeI32(archive, kind);
        QV::writeU16(archive, colour.r);
        QV::writeU16(archive, colour.g);
        QV::writeU16(archive, colour.b);
        QV::writeU16(archive, colour.a);
        return true;
    });
}

int CColorSimple::Load(QV::ARCBase& archive)
{
    return guarded([&] {
        kind = QV::readI32(archive);
        // The channels are gathered in a local, so a stream that breaks off midway leaves the old
        // colour whole. The kind has already been replaced by then.
        QV::Color16 c;
        c.r = QV::readU16(archive);
        c.g = QV::readU16(archive);
        c.b = QV::readU16(archive);
        c.a = QV::readU16(archive);
        colour = c;
        return true;
    });
}

QV::FBitmap* CColorSimple::makePreview(const PreviewRect& r) const
{
    if (!previewSizeOk(r))
        return nullptr;
    auto node = std::make_unique<QV::FBitmapSimpleColor>(colour);
    node->setSize(r.width(), r.height());
    return node.release();
}

// --- end colours ---

void writeEndColour(QV::ARCBase& archive, const QV::ChannelValues& v)
{
    // Three inline values and no further ones give 3, the three values, 0 and the grow step: 4 + 6
    // + 4 + 4 = 18 bytes.
    QV::writeI32(archive, v.inlineCount);
    for (int i = 0; i < v.inlineCount; ++i)
        QV::writeU16(archive, v.inlineValues[i]);
    QV::writeI32(archive, v.heapCount);
    QV::writeI32(archive, v.growBy);
    for (int i = 0; i < v.heapCount; ++i)
        QV::writeU16(archive, v.heap[i]);
}

// Values go into locals first and reach v once the whole record has been read and its counts
// accepted. On a refusal v stays cleared and the archive stands in the middle of the record, so
// nothing after it can be read in step.
bool readEndColour(QV::ARCBase& archive, QV::ChannelValues& v)
{
    v.clear();
    const int32_t n = QV::readI32(archive);
    if (n < 0 || n > QV::ChannelValues::kInline)
        return false;
    uint16_t inlineValues[QV::ChannelValues::kInline] = {};
    for (int i = 0; i < n; ++i)
        inlineValues[i] = QV::readU16(archive);
    const int32_t m = QV::readI32(archive);
    const int32_t grow = QV::readI32(archive);
    // The count must be checked before the loop, because it bounds the writes into a stack array
    // of kMaxFurtherValues entries.
    if (m < 0 || m > kMaxFurtherValues || grow < 1 || grow > kMaxGrowStep)
        return false;
    uint16_t further[kMaxFurtherValues];
    for (int i = 0; i < m; ++i)
        further[i] = QV::readU16(archive);
    // The heap block is replaced just when it is too small: with a capacity of 4, six values get a
    // new 12-byte block while three reuse the old one. The new block is allocated before the old
    // one is freed, so an exception from the allocation leaves v with its block.
    if (m > v.heapCapacity) {
        uint16_t* fresh = static_cast<uint16_t*>(QV::memAlloc(static_cast<size_t>(m) * 2));
        QV::memFree(v.heap);
        v.heap = fresh;
        v.heapCapacity = m;
    }
    for (int i = 0; i < n; ++i)
        v.inlineValues[i] = inlineValues[i];
    for (int i = 0; i < m; ++i)
        v.heap[i] = further[i];
    v.inlineCount = n;
    v.heapCount = m;
    v.growBy = grow;
    return true;
}

// --- gradients ---

CColorGrad::CColorGrad(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth, float middle,
                       float ratio, int32_t repeat, int32_t distortion, int32_t shape, int32_t colourModel)
    : CColorBase(KindGrad)
{
    assign(a, b, backAndForth, middle, ratio, repeat, distortion, shape, colourModel);
}

void CColorGrad::assign(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth, float middle,
                        float ratio, int32_t repeat, int32_t distortion, int32_t shape, int32_t colourModel)
{
    g.endA = a;
    g.endB = b;
    g.backAndForth = backAndForth;
    g.middle = middle;
    g.ratio = ratio;
    g.repeat = repeat;
    g.distortion = distortion;
    g.shape = shape;
    g.colourModel = colourModel;
}

CColorToneGrad::CColorToneGrad(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth,
                               float middle, float ratio, int32_t repeat, int32_t distortion, int32_t shape)
    : CColorGrad(KindToneGrad)
{
    // A tone gradient has no colour model; 0 is what makeRamp uses for it as well.
    assign(a, b, backAndForth, middle, ratio, repeat, distortion, shape, 0);
}

int CColorGrad::Save(QV::ARCBase& archive)
{
    // saveKind has its own guard, so its failure has to be passed on here before anything else is
    // written.
    if (!saveKind(archive))
        return 0;
    return guarded([&] {
        writeEndColour(archive, g.endA);
        writeEndColour(archive, g.endB);
        QV::writeU8(archive, g.backAndForth);
        uint32_t bits;
        static_assert(sizeof bits == sizeof g.middle);
        // The floats travel as their raw bits, which keeps them exact: 0.5 is written as
        // 0x3F000000.
        std::memcpy(&bits, &g.middle, 4);
        QV::writeU32(archive, bits);
        std::memcpy(&bits, &g.ratio, 4);
        QV::writeU32(archive, bits);
        QV::writeI32(archive, g.repeat);
        QV::writeI32(archive, g.distortion);
        QV::writeI32(archive, g.shape);
        // The field exists in KindGrad records alone. This test and the one in Load must agree, or
        // whatever follows a tone gradient would be read four bytes off.
        if (hasColourModel())
            QV::writeI32(archive, g.colourModel);
        return true;
    });
}

// Fields are read straight into g, so a failure leaves a mixture: if the second end colour is
// refused, the first is already the new one. After a 0 the settings should not be used.
int CColorGrad::Load(QV::ARCBase& archive)
{
    if (!loadKind(archive))
        return 0;
    return guarded([&] {
        if (!readEndColour(archive, g.endA) || !readEndColour(archive, g.endB))
            return false;
        g.backAndForth = QV::readU8(archive);
        uint32_t bits = QV::readU32(archive);
        std::memcpy(&g.middle, &bits, 4);
        bits = QV::readU32(archive);
        std::memcpy(&g.ratio, &bits, 4);
        g.repeat = QV::readI32(archive);
        g.distortion = QV::readI32(archive);
        g.shape = QV::readI32(archive);
        // This tests the kind just read, not the class of the object. Without the field
        // g.colourModel keeps its earlier value, which makeRamp then ignores.
        if (hasColourModel())
            g.colourModel = QV::readI32(archive);
        return true;
    });
}

QV::FBitmap* CColorGrad::makeRamp(int segmentLength) const
{
    // The kind decides here too, so a colour model left in the settings of a tone gradient has no
    // effect on its ramp.
    const int model = hasColourModel() ? g.colourModel : 0;
    return QV::makeGradationRamp(g.endA, g.endB, g.backAndForth, g.middle, g.ratio, g.repeat, g.distortion, model,
                                 segmentLength);
}

QV::FBitmapGrad* CColorGrad::makePaintSource() const
{
    QV::FBitmap* ramp = makeRamp(kPreviewSegment);
    if (!ramp)
        return nullptr;
    auto node = std::make_unique<QV::FBitmapGrad>(0, 0, 0);
    // No size: it paints wherever a stroke goes.
    node->boundless = 1;
    node->setChannelSlot(0, ramp);
    node->composeDirty = 1;
    // An unchecked shape from a record is brought into range here, as placeShape's default case
    // does for previews.
    node->shape = g.shape >= 0 && g.shape <= QV::FBitmapGrad::kMaxShape ? g.shape : QV::FBitmapGrad::ShapeLinear;
    return node.release();
}

QV::FBitmap* CColorGrad::makePreview(const PreviewRect& r) const
{
    return gradientPreview(*this, kPreviewSegment, r);
}

QV::FBitmap* CColorToneGrad::makePreview(const PreviewRect& r) const
{
    return gradientPreview(*this, kTonePreviewSegment, r);
}

// --- texture ---

bool acceptableTexture(const QV::FBitmap* node)
{
    if (!node)
        return false;
    // The node's type and size come from the archive, so both are tested before Load scales or
    // keeps it. A side of 16384 passes and 16385 does not.
    const int t = node->type();
    if (t != QV::FBitmap::Type8Bit && t != QV::FBitmap::Type16Bit && t != QV::FBitmap::TypeRGB)
        return false;
    return node->width >= 1 && node->height >= 1 && node->width <= kMaxTextureSide &&
           node->height <= kMaxTextureSide;
}

CColorTexture::CColorTexture(QV::FBitmap* image_) : CColorBase(KindTexture), image(image_)
{
    // If no thumbnail can be made the image is still owned and freed later, but hasImage is false,
    // so Save refuses the entry and makePreview gives null.
    if (image)
        thumbnail = QV::scaledCopy(image, kThumbnailSide, kThumbnailSide, true, QV::ScaleAverage, nullptr);
}

CColorTexture::~CColorTexture() { freeImages(); }

void CColorTexture::freeImages()
{
    delete thumbnail;
    delete image;
    // Load calls this and may then fail, and the destructor calls it again; the nulls keep the
    // second call from deleting twice.
    thumbnail = nullptr;
    image = nullptr;
}

int CColorTexture::Save(QV::ARCBase& archive)
{
    // Nothing to write stands for the image: the entry is refused whole.
    if (!hasImage())
        return 0;
    if (!saveKind(archive))
        return 0;
    return guarded([&] {
        PlainFormat plain(archive);
        // The thumbnail is not part of the record; Load makes it anew from the image.
        image->write(archive, nullptr);
        return true;
    });
}

int CColorTexture::Load(QV::ARCBase& archive)
{
    if (!loadKind(archive))
        return 0;
    // The old images go once the kind has been read. A failure after this point leaves an object
    // without an image, while a failure to read the kind keeps the old ones.
    freeImages();
    return guarded([&] {
        std::unique_ptr<QV::FBitmap> node;
        {
            PlainFormat plain(archive);
            node.reset(QV::FBitmap::createFromArchive(archive, nullptr));
        }
        if (!acceptableTexture(node.get()))
            return false;
        std::unique_ptr<QV::FBitmap> thumb(
            QV::scaledCopy(node.get(), kThumbnailSide, kThumbnailSide, true, QV::ScaleAverage, nullptr));
        if (!thumb)
            return false;
        // Both pointers are handed over last, when nothing can fail any more, so image and
        // thumbnail are set together or not at all.
        image = node.release();
        thumbnail = thumb.release();
        return true;
    });
}

QV::FBitmap* CColorTexture::makePreview(const PreviewRect& r) const
{
    if (!thumbnail || !previewSizeOk(r))
        return nullptr;
    // The preview is scaled from the 32 x 32 thumbnail, so its cost does not grow with the
    // texture; a larger rectangle shows the thumbnail enlarged.
    return QV::scaledCopy(thumbnail, r.width(), r.height(), true, QV::ScaleAverage, nullptr);
}

} // namespace tvcolor
