#pragma once
// The things the user paints with, as the swatch page, the tone views and
// the pen samples keep them: a plain colour, a gradient, a tone gradient or
// a texture image. Each writes and reads its own record and builds the
// engine bitmap of its preview.
#include <cstdint>

#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"

class CDC;
struct tagRECT;

namespace QV {
class ARCBase;
class FBitmap;
class FBitmapGrad;
} // namespace QV

namespace tvcolor {

enum SourceKind : int32_t {
    KindSimple = 1,
    KindGrad = 2,
    KindTexture = 3,
    KindToneGrad = 4,
    KindTextureInert = 5,   // a texture that previews but applies nothing
};

// Textures larger than this on either side are refused when read.
constexpr int kMaxTextureSide = 16384;
// An end colour's further values beyond the four inline ones.
constexpr int32_t kMaxFurtherValues = 252;
constexpr int32_t kMaxGrowStep = 1024;

// The rectangle a preview fills; the gradients place their shape in it.
struct PreviewRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

class CColorBase {
public:
    explicit CColorBase(int32_t kind_) : kind(kind_) {}
    virtual ~CColorBase() = default;
    CColorBase(const CColorBase&) = delete;
    CColorBase& operator=(const CColorBase&) = delete;

    // 1 when the whole record was written or read, 0 otherwise; engine
    // stream errors are caught here.
    virtual int Save(QV::ARCBase& archive);
    virtual int Load(QV::ARCBase& archive);
    int GetKind() const { return kind; }

    // The preview's engine bitmap (the caller's), null when none can be
    // made for that size.
    virtual QV::FBitmap* makePreview(const PreviewRect& rect) const = 0;
    // Paints the preview over white into the rectangle (Windows only).
    void Draw(CDC* dc, const tagRECT* rect) const;

    int32_t kind;

protected:
    int saveKind(QV::ARCBase& archive);
    int loadKind(QV::ARCBase& archive);
};

class CColorSimple : public CColorBase {
public:
    explicit CColorSimple(const QV::Color16& c = QV::Color16(0, 0, 0, 0xFFFF)) : CColorBase(KindSimple), colour(c) {}
    int Save(QV::ARCBase& archive) override;
    int Load(QV::ARCBase& archive) override;
    QV::FBitmap* makePreview(const PreviewRect& rect) const override;

    QV::Color16 colour;
};

// The settings of a gradient, shared by both gradient classes.
struct GradientSettings {
    QV::ChannelValues endA;
    QV::ChannelValues endB;
    uint8_t backAndForth = 0;
    float middle = 0.5f;
    float ratio = 0.75f;
    int32_t repeat = 1;
    int32_t distortion = 0;
    int32_t shape = 2;
    int32_t colourModel = 0;
};

class CColorGrad : public CColorBase {
public:
    CColorGrad() : CColorBase(KindGrad) {}
    CColorGrad(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth, float middle, float ratio,
               int32_t repeat, int32_t distortion, int32_t shape, int32_t colourModel);
    int Save(QV::ARCBase& archive) override;
    int Load(QV::ARCBase& archive) override;
    QV::FBitmap* makePreview(const PreviewRect& rect) const override;
    // The ramp of this gradient at the given segment length (the caller's).
    QV::FBitmap* makeRamp(int segmentLength) const;
    // A gradient paint source: the ramp in the first channel slot, the
    // shape set, no size and no geometry yet.
    QV::FBitmapGrad* makePaintSource() const;

    GradientSettings g;

protected:
    explicit CColorGrad(int32_t kind_) : CColorBase(kind_) {}
    void assign(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth, float middle,
                float ratio, int32_t repeat, int32_t distortion, int32_t shape, int32_t colourModel);
    bool hasColourModel() const { return kind == KindGrad; }
};

// A gradient without colour model, always through RGB, previewed coarser.
class CColorToneGrad : public CColorGrad {
public:
    CColorToneGrad() : CColorGrad(KindToneGrad) {}
    CColorToneGrad(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth, float middle,
                   float ratio, int32_t repeat, int32_t distortion, int32_t shape);
    QV::FBitmap* makePreview(const PreviewRect& rect) const override;
};

class CColorTexture : public CColorBase {
public:
    // Takes the image; the 32 x 32 thumbnail is made at once.
    explicit CColorTexture(QV::FBitmap* image_ = nullptr);
    ~CColorTexture() override;
    int Save(QV::ARCBase& archive) override;
    int Load(QV::ARCBase& archive) override;
    QV::FBitmap* makePreview(const PreviewRect& rect) const override;
    bool hasImage() const { return image && thumbnail; }

    QV::FBitmap* image = nullptr;
    QV::FBitmap* thumbnail = nullptr;

private:
    void freeImages();
};

// Whether a node may be a texture: an 8- or 16-bit plane or an RGB node of
// 1 to kMaxTextureSide pixels on each side.
bool acceptableTexture(const QV::FBitmap* node);

// An end colour's record: inline count, inline values, further count, grow
// step, further values. Reading refuses counts outside the limits.
void writeEndColour(QV::ARCBase& archive, const QV::ChannelValues& v);
bool readEndColour(QV::ARCBase& archive, QV::ChannelValues& v);

} // namespace tvcolor
