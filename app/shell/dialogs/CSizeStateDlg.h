#pragma once
// A size dialog whose state block is its record: Dlg has State() and
// FromState(); the block is the record's bytes, of exactly its size.
#include <cstdint>
#include <cstring>

#include "app/shell/dialogs/CSizeFieldsDlg.h"

template <class Dlg, class Record>
class CSizeStateDlg : public CSizeFieldsDlg {
public:
    using CSizeFieldsDlg::CSizeFieldsDlg;

    bool SetStateData(const void* data, uint32_t length) override
    {
        Dlg& dlg = static_cast<Dlg&>(*this);
        Record r = dlg.State();
        if (r.read(data, length) != StateRead::Ok)
            return false;
        dlg.FromState(r);
        return true;
    }
    uint32_t GetStateSize() override { return Record::kSize; }
    bool GetStateData(void* buffer, uint32_t length) override
    {
        if (!buffer || length != Record::kSize)
            return false;
        uint8_t bytes[Record::kSize];
        static_cast<const Dlg&>(*this).State().write(bytes);
        std::memcpy(buffer, bytes, sizeof bytes);
        return true;
    }
};
