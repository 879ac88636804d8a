/*
 * Converts the curved-surface records to and from byte blocks and checks their list codes. Records
 * made up of 32-bit fields go through RecordBlock, while the raster record, which ends in 16-bit
 * colours, is laid out by hand. CurveRecordSet picks the record by tag: encode uses the tag it is
 * given, decode the one in the block's first four bytes. The type of the chosen member then
 * selects the matching encodeRecord or decodeRecord overload.
 */
#include "filters/dialogs/model/CurveRecords.h"

#include "filters/dialogs/model/RecordBlock.h"

namespace QV {

namespace {

// Decodes into a local record and copies it to out only after size, tag and codes have passed, so
// a refused block leaves out as it was.
template <class Record>
bool decodeChecked(const void* block, int size, Record& out)
{
    Record r{};
    if (!RecordBlock::fromBlock(block, size, r) || !codesValid(r))
        return false;
    out = r;
    return true;
}

} // namespace

// These must stay equal to the sizes asserted beside the structs, since a buffer for
// CurveRecordSet::encode is measured by them: the quarter ripple has four 32-bit fields, hence 16.
int curveRecordSize(int32_t tag)
{
    switch (tag) {
    case CurveTag::Spherize:
    case CurveTag::Ripple:
    case CurveTag::Zigzag:
        return 12;
    case CurveTag::RippleQuarter:
        return 16;
    case CurveTag::Eddy:
        return 8;
    case CurveTag::Pipe:
        return 20;
    case CurveTag::Raster:
        return 48;
    default:
        return 0;
    }
}

bool codesValid(const CurveSpherizeParam& r) { return r.shape >= 0 && r.shape <= 2; }
bool codesValid(const CurveRippleQuarterParam& r) { return r.corner >= 0 && r.corner <= 3; }
bool codesValid(const CurvePipeParam& r) { return r.direction >= 0 && r.direction <= 1; }
bool codesValid(const CurveRasterParam& r) { return r.background >= 0 && r.background <= 4; }

void encodeRecord(const CurveSpherizeParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }
void encodeRecord(const CurveRippleParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }
void encodeRecord(const CurveRippleQuarterParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }
void encodeRecord(const CurveZigzagParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }
void encodeRecord(const CurveEddyParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }
void encodeRecord(const CurvePipeParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }

void encodeRecord(const CurveRasterParam& r, uint8_t* out)
{
    // This order is the block's layout and has to match the pointer list in the raster
    // decodeRecord; a swap in one of them alone would exchange fields without any error.
    const int32_t ints[8] = {r.tag,          r.background,   r.verticalOn,      r.verticalCount,
                             r.verticalWidth, r.horizontalOn, r.horizontalCount, r.horizontalWidth};
    for (int i = 0; i < 8; ++i)
        RecordBlock::putI32(out + 4 * i, ints[i]);
    // The integers fill bytes 0 to 31, the drawing colour 32 to 39 and the background colour 40 to
    // 47; drawing[3] goes to 32 + 2 * 3 = 38.
    for (int i = 0; i < 4; ++i) {
        RecordBlock::putU16(out + 32 + 2 * i, r.drawing[i]);
        RecordBlock::putU16(out + 40 + 2 * i, r.backColour[i]);
    }
}

bool decodeRecord(const void* block, int size, CurveSpherizeParam& out) { return decodeChecked(block, size, out); }
// The ripple record has no list code to check, so it skips decodeChecked, as zigzag and eddy do.
bool decodeRecord(const void* block, int size, CurveRippleParam& out)
{
    return RecordBlock::fromBlock(block, size, out);
}
bool decodeRecord(const void* block, int size, CurveRippleQuarterParam& out)
{
    return decodeChecked(block, size, out);
}
bool decodeRecord(const void* block, int size, CurveZigzagParam& out)
{
    return RecordBlock::fromBlock(block, size, out);
}
bool decodeRecord(const void* block, int size, CurveEddyParam& out) { return RecordBlock::fromBlock(block, size, out); }
bool decodeRecord(const void* block, int size, CurvePipeParam& out) { return decodeChecked(block, size, out); }

bool decodeRecord(const void* block, int size, CurveRasterParam& out)
{
    // Has to come before the loops, which read up to byte 47 without checks of their own.
    if (!RecordBlock::isRecord(block, size, 48, CurveRasterParam::kTag))
        return false;
    const auto* in = static_cast<const uint8_t*>(block);
    CurveRasterParam r;
    int32_t* ints[8] = {&r.tag,          &r.background,   &r.verticalOn,      &r.verticalCount,
                        &r.verticalWidth, &r.horizontalOn, &r.horizontalCount, &r.horizontalWidth};
    for (int i = 0; i < 8; ++i)
        *ints[i] = RecordBlock::getI32(in + 4 * i);
    for (int i = 0; i < 4; ++i) {
        r.drawing[i] = RecordBlock::getU16(in + 32 + 2 * i);
        r.backColour[i] = RecordBlock::getU16(in + 40 + 2 * i);
    }
    // The codes are tested on the local record, so out is written only when the whole block is
    // good.
    if (!codesValid(r))
        return false;
    out = r;
    return true;
}

bool CurveRecordSet::encode(int32_t tag, uint8_t* out) const
{
    // The lambda is generic because each tag passes a member pointer of a different type. For an
    // unknown tag it does not run and out stays unwritten.
    return forTag(tag, [&](auto member) { encodeRecord(this->*member, out); });
}

bool CurveRecordSet::decode(const void* block, int size)
{
    // The tag itself takes four bytes, so a shorter block cannot even be matched to a record.
    if (!block || size < 4)
        return false;
    // Holds decodeRecord's answer, because forTag reports only that the tag is known, and a block
    // with a known tag can still be refused. It stays false when the tag is unknown.
    bool taken = false;
    forTag(RecordBlock::getI32(static_cast<const uint8_t*>(block)),
           [&](auto member) { taken = decodeRecord(block, size, this->*member); });
    return taken;
}

} // namespace QV
