/*
 * Stores and restores brush descriptions as six four-byte fields, followed by a bitmap node for an
 * image stamp. The base Load reads into locals, passes the values through limitValues and only
 * then changes the object. For an image stamp the start of the node is read and checked first,
 * then replayed in front of the stream so that the node reader sees the record from its beginning.
 */
#include "ui/palettes/brushes/BrushStat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/tiles/Err.h"
#include "ui/common/FileArc.h"
#include "ui/common/ModeScope.h"

namespace {

// Copies the bits instead of converting the number, so the stored word is the float's exact
// pattern; writeF32 is the mirror.
float readF32(QV::ARCBase& ar)
{
    const uint32_t bits = QV::readU32(ar);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

void writeF32(QV::ARCBase& ar, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    QV::writeU32(ar, bits);
}

// Hands back the bytes already taken from a stream before passing on to it,
// so a node's header can be checked before the node reader allocates.
class ReplayArc : public QV::ARCBase {
public:
    // Neither the stream nor the head bytes are copied, so both must outlive this object.
    ReplayArc(QV::ARCBase& inner, const uint8_t* head, int32_t headLength)
        : inner_(inner), head_(head), headLength_(headLength)
    {
        mode = inner.mode;
    }
    int32_t read(void* buffer, int32_t count) override
    {
        if (count <= 0)
            return 0;
        auto* out = static_cast<uint8_t*>(buffer);
        // A read may straddle the join: with 34 bytes held and 32 used, a read of 4 takes 2 from
        // the head and 2 from the stream.
        const int32_t fromHead = std::min(count, headLength_ - position_);
        if (fromHead > 0) {
            std::memcpy(out, head_ + position_, static_cast<size_t>(fromHead));
            position_ += fromHead;
        }
        const int32_t rest = count - std::max(fromHead, 0);
        if (rest > 0)
            inner_.read(out + (count - rest), rest);
        return count;
    }
    int32_t write(const void*, int32_t) override
    {
        QV::throwError(QV::ErrStream);
        return 0;
    }

private:
    QV::ARCBase& inner_;
    const uint8_t* head_;
    int32_t headLength_;
    int32_t position_ = 0;
};

// The node record's type word, its optional length and the body's fields
// up to the width and height.
constexpr uint32_t kLengthFlag = 8192;
constexpr int32_t kBodyToSize = 4 + 2 + 4 + 4 + 4 + 4;

} // namespace

CBrushStat::CBrushStat(int32_t k, float d, float den, float asp, float ang, int32_t sel)
    : kind(k), diameter(d), density(den), aspect(asp), angle(ang), selected(sel)
{
}

CBrushStat::~CBrushStat() = default;

float CBrushStat::foldAngle(float a)
{
    if (a >= 0.0f && a <= 360.0f)
        return a;
    // fmod keeps the sign, so -90 stays -90 and then becomes 270, while 725 becomes 5.
    a = std::fmod(a, 360.0f);
    if (a < 0.0f)
        a += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself, which is turned into 0.
    return a >= 360.0f ? 0.0f : a;
}

bool CBrushStat::limitValues(float& d, float& den, float& asp, float& ang, float maxDiameter)
{
    // Tested before anything is changed, so a refused set keeps its values. The clamps and
    // foldAngle would let a NaN through.
    if (!std::isfinite(d) || !std::isfinite(den) || !std::isfinite(asp) || !std::isfinite(ang))
        return false;
    d = std::clamp(d, 1.0f, maxDiameter);
    den = std::clamp(den, 0.0f, 100.0f);
    asp = std::clamp(asp, 0.0f, 100.0f);
    ang = foldAngle(ang);
    return true;
}

int CBrushStat::Save(QV::ARCBase& ar)
{
    return books::withoutStreamError([&] {
        QV::writeI32(ar, kind);
        writeF32(ar, diameter);
        writeF32(ar, density);
        writeF32(ar, aspect);
        writeF32(ar, angle);
        QV::writeI32(ar, selected);
        return true;
    }) ? 1 : 0;
}

int CBrushStat::Load(QV::ARCBase& ar)
{
    return books::withoutStreamError([&] {
        const int32_t k = QV::readI32(ar);
        // Separate declarators are evaluated left to right, which keeps the reads in the order
        // Save writes.
        float d = readF32(ar), den = readF32(ar), asp = readF32(ar), ang = readF32(ar);
        const int32_t sel = QV::readI32(ar);
        const float maxD = k == KindBitmap ? static_cast<float>(kMaxStampSide) : kMaxDiameter;
        if (!limitValues(d, den, asp, ang, maxD))
            return false;
        kind = k;
        diameter = d;
        density = den;
        aspect = asp;
        angle = ang;
        selected = sel != 0 ? 1 : 0;
        return true;
    }) ? 1 : 0;
}

CBrushStatBitmap::~CBrushStatBitmap() = default;

int CBrushStatBitmap::Save(QV::ARCBase& ar)
{
    // The plane is tested first, so a missing one fails before any field is written.
    if (!stamp || !CBrushStat::Save(ar))
        return 0;
    // The extensible node format: the only one that names a 16-bit plane
    // as type 7.
    books::ModeScope scope(ar, 1);
    return books::withoutStreamError([&] {
        stamp->write(ar, nullptr);
        return true;
    }) ? 1 : 0;
}

int CBrushStatBitmap::Load(QV::ARCBase& ar)
{
    // Dropped at once, so a failed load does not leave the old plane beside newly read values.
    stamp.reset();
    if (!CBrushStat::Load(ar) || kind != KindBitmap)
        return 0;
    try {
        // Type and size are checked before the node reader sees them.
        uint8_t head[8 + kBodyToSize + 8];
        int32_t n = 0;
        ar.read(head, 4);
        n = 4;
        const uint32_t word = QV::loadLE32(head);
        if (word == kLengthFlag + QV::FBitmap::Type16Bit) {
            ar.read(head + n, 4);
            n += 4;
        } else if (word != QV::FBitmap::Type16Bit) {
            return 0;
        }
        ar.read(head + n, kBodyToSize + 8);
        // The width begins 22 bytes into the body. n then grows from 4 or 8 to 34 or 38, the
        // number of bytes to replay.
        const int32_t w = static_cast<int32_t>(QV::loadLE32(head + n + kBodyToSize));
        const int32_t h = static_cast<int32_t>(QV::loadLE32(head + n + kBodyToSize + 4));
        n += kBodyToSize + 8;
        if (w != h || w < 1 || w > kMaxStampSide)
            return 0;
        ReplayArc replay(ar, head, n);
        replay.mode = 1;
        std::unique_ptr<QV::FBitmap> node(QV::FBitmap::createFromArchive(replay, nullptr));
        auto* plane = dynamic_cast<QV::FBitmap16Bit*>(node.get());
        if (!plane || plane->type() != QV::FBitmap::Type16Bit || plane->width != w || plane->height != h)
            return 0;
        // Ownership moves to stamp; releasing first means the plane never has two owners.
        node.release();
        stamp.reset(plane);
        return 1;
    } catch (const QV::OutOfMemory&) {
        // Running out of memory goes on to the caller instead of being reported as a damaged
        // record.
        throw;
    } catch (const QV::Err&) {
        stamp.reset();
        return 0;
    }
}
