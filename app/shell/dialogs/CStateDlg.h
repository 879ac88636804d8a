#pragma once
// A dialog whose state block is its record `state`: the record reads itself
// from a block of exactly its size and writes itself into one.
#include <cstdint>

#include "ui/controls/dialogs/CTarvDialog.h"

template <class State>
class CStateDlg : public CTarvDialog {
public:
    CStateDlg(UINT templateId, CWnd* parent, const State& initial = State())
        : CTarvDialog(templateId, parent), state(initial)
    {
    }

    bool SetStateData(const void* data, uint32_t length) override
    {
        return state.read(data, length) == StateRead::Ok;
    }
    uint32_t GetStateSize() override { return uint32_t(State::kSize); }
    bool GetStateData(void* buffer, uint32_t length) override
    {
        if (!buffer || length != State::kSize)
            return false;
        state.write(*static_cast<uint8_t(*)[State::kSize]>(buffer));
        return true;
    }

    State state;

protected:
    // An edit of an int field of the block, checked against lo..hi on the
    // way in; the field takes what the edit held once it has passed.
    static void ExchangeField(CDataExchange* dx, int id, int32_t& field, int lo, int hi)
    {
        int value = field;
        DDX_Text(dx, id, value);
        DDV_MinMaxInt(dx, value, lo, hi);
        field = value;
    }
};
