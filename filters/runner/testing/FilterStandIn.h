#pragma once
// A whole filter command without a dialog window, for the tests of the
// runner and the recorder: the record lives in a process-wide current
// record; DoModal applies the traits' opening step and renders at once.
//
// Traits provide:
//   using Record = ...;                    fixed-size, trivially copyable
//   static constexpr int kTag, kMacroKind;
//   static Record defaults();
//   // An accepted block (exact size, or an older form) as a record; false
//   // when the block is refused.
//   static bool fromBlock(const void* block, int size, Record& out);
//   // The engine for a record; null when the mapping refuses it.
//   static QV::Pinsel::Filter* engineFor(const Record& r);
//   static void opening(Record& r);        the dialog's opening change
#include <cstring>
#include <type_traits>

#include "filters/runner/FilterBase.h"

template <class Traits>
class CFilterStandIn : public CFilterBase {
public:
    using Record = typename Traits::Record;
    static_assert(std::is_trivially_copyable_v<Record>, "a parameter record is copied as bytes");

    static Record& current()
    {
        static Record r = Traits::defaults();
        return r;
    }
    static void resetForTest() { current() = Traits::defaults(); }

    int DoModal() override
    {
        Traits::opening(current());
        Execute();
        return 1;
    }
    void Execute() override { Run(Traits::engineFor(current())); }
    bool SetParam(const void* block, int size) override
    {
        Record r{};
        if (!block || !Traits::fromBlock(block, size, r))
            return false;
        // A record the mapping refuses never becomes the current one.
        QV::Pinsel::Filter* probe = Traits::engineFor(r);
        if (!probe)
            return false;
        delete probe;
        current() = r;
        return true;
    }
    int GetParamSize() override { return static_cast<int>(sizeof(Record)); }
    bool GetParam(void* buffer, int size) override
    {
        if (!buffer || size < static_cast<int>(sizeof(Record)))
            return false;
        std::memcpy(buffer, &current(), sizeof(Record));
        return true;
    }
    int GetMacroKind() override { return Traits::kMacroKind; }
};
