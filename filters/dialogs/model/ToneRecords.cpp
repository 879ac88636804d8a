#include "filters/dialogs/model/ToneRecords.h"

#include "filters/dialogs/model/RecordBlock.h"

namespace QV {

namespace {

template <class Record>
void encodeFields(const Record& r, uint8_t* out)
{
    RecordBlock::encode(r, Record::kFields, out);
}

template <class Record>
bool decodeFields(const void* block, int size, Record& out)
{
    if (!RecordBlock::isRecord(block, size, static_cast<int>(sizeof(Record)), Record::kTag))
        return false;
    RecordBlock::decode(static_cast<const uint8_t*>(block), Record::kFields, out);
    return true;
}

} // namespace

void encodeRecord(const FilterNichiParam& r, uint8_t* out) { encodeFields(r, out); }
void encodeRecord(const FilterPostalizationParam& r, uint8_t* out) { encodeFields(r, out); }
void encodeRecord(const FilterMaxOfLightParam& r, uint8_t* out) { encodeFields(r, out); }
void encodeRecord(const FilterMinOfLightParam& r, uint8_t* out) { encodeFields(r, out); }
void encodeRecord(const FilterInterlaceParam& r, uint8_t* out) { encodeFields(r, out); }

void encodeRecord(const FilterScrollParam& r, uint8_t* out)
{
    RecordBlock::putI32(out, r.tag);
    RecordBlock::putI32(out + 4, r.dx);
    RecordBlock::putI32(out + 8, r.dy);
    RecordBlock::putI32(out + 12, r.background);
    for (int i = 0; i < 4; ++i) {
        RecordBlock::putU16(out + 16 + 2 * i, r.drawing[i]);
        RecordBlock::putU16(out + 24 + 2 * i, r.backColour[i]);
    }
}

bool decodeRecord(const void* block, int size, FilterNichiParam& out) { return decodeFields(block, size, out); }
bool decodeRecord(const void* block, int size, FilterPostalizationParam& out)
{
    return decodeFields(block, size, out);
}
bool decodeRecord(const void* block, int size, FilterMaxOfLightParam& out) { return decodeFields(block, size, out); }
bool decodeRecord(const void* block, int size, FilterMinOfLightParam& out) { return decodeFields(block, size, out); }
bool decodeRecord(const void* block, int size, FilterInterlaceParam& out) { return decodeFields(block, size, out); }

bool decodeRecord(const void* block, int size, FilterScrollParam& out)
{
    if (!RecordBlock::isRecord(block, size, static_cast<int>(sizeof(FilterScrollParam)), FilterScrollParam::kTag))
        return false;
    const auto* in = static_cast<const uint8_t*>(block);
    out.tag = RecordBlock::getI32(in);
    out.dx = RecordBlock::getI32(in + 4);
    out.dy = RecordBlock::getI32(in + 8);
    out.background = RecordBlock::getI32(in + 12);
    for (int i = 0; i < 4; ++i) {
        out.drawing[i] = RecordBlock::getU16(in + 16 + 2 * i);
        out.backColour[i] = RecordBlock::getU16(in + 24 + 2 * i);
    }
    return true;
}

} // namespace QV
