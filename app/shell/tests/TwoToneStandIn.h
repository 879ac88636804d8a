#pragma once
// A dialog filter on the windowless stand-in base, as step 502's command
// (34067): a tagged record with a level; its "dialog" sets the level to
// openingLevel when that is not 0.
#include <cstdint>
#include <cstring>

#include "filters/framework/point/FilterNega.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/testing/FilterStandIn.h"
#include "filters/runner/ImmediateFilter.h"

namespace shell_test {

struct TwoToneRecord {
    int32_t tag;
    int32_t level;
};
struct TwoToneTraits {
    using Record = TwoToneRecord;
    static constexpr int kTag = 0x5302;
    static constexpr int kMacroKind = 502;
    static inline int openingLevel = 0;
    static Record defaults() { return {kTag, 7}; }
    static bool fromBlock(const void* block, int size, Record& out)
    {
        if (size != static_cast<int>(sizeof(Record)))
            return false;
        std::memcpy(&out, block, sizeof out);
        return out.tag == kTag;
    }
    static QV::Pinsel::Filter* engineFor(const Record&) { return new QV::Pinsel::FilterNega(); }
    static void opening(Record& r)
    {
        if (openingLevel)
            r.level = openingLevel;
    }
};
class CTwoToneStandIn : public CFilterStandIn<TwoToneTraits> {};

// The registry cleared and left with the invert command (34065) and the
// stand-in as 34067, its records reset.
inline void registerInvertAndTwoTone()
{
    FilterCommandRegistry::instance().clear();
    registerInvertCommand();
    FilterCommandEntry twoTone;
    twoTone.commandId = 34067;
    twoTone.macroKind = TwoToneTraits::kMacroKind;
    twoTone.make = [](FilterViewHook*) -> CFilterBase* { return new CTwoToneStandIn(); };
    registerFilterCommand(twoTone);
    CTwoToneStandIn::resetForTest();
}

} // namespace shell_test
