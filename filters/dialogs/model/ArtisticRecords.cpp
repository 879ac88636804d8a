/*
 * Forwards the encoding and decoding of the filter records to RecordBlock and instantiates both
 * templates for each record type, so that callers need only the declarations in the headers.
 */
#include "filters/dialogs/model/ArtisticRecords.h"

#include "filters/dialogs/model/RecordBlock.h"
#include "filters/dialogs/model/ReliefRecords.h"
#include "filters/dialogs/model/WindShadowRecords.h"

namespace QV {

template <class Record>
void encodeRecord(const Record& r, uint8_t* out)
{
    RecordBlock::toBlock(r, out);
}

template <class Record>
bool decodeRecord(const void* block, int size, Record& out)
{
    return RecordBlock::fromBlock(block, size, out);
}

// The template bodies are visible in this source alone, so a record type without a line below
// would compile in its callers but fail to link.
#define TV_RECORD_FORMS(R)                                                                                            \
    template void encodeRecord<R>(const R&, uint8_t*);                                                               \
    template bool decodeRecord<R>(const void*, int, R&);
TV_RECORD_FORMS(FilterEmbossParam)
TV_RECORD_FORMS(FilterDiffusionParam)
TV_RECORD_FORMS(FilterOilpictureParam)
TV_RECORD_FORMS(FilterScratchParam)
TV_RECORD_FORMS(FilterByLineParam)
TV_RECORD_FORMS(FilterBumpyParam)
TV_RECORD_FORMS(FilterWoodcutParam)
TV_RECORD_FORMS(FilterWindParam)
TV_RECORD_FORMS(FilterLightAndShadowParam)
TV_RECORD_FORMS(FilterWrinklesParam)
TV_RECORD_FORMS(FilterThornParam)
#undef TV_RECORD_FORMS

} // namespace QV
