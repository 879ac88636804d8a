// Every dialog parameter block's reader from any bytes: a block it took
// writes back to one it takes again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/dialogs/GridState.h"
#include "document/dialogs/SizeDialogStates.h"
#include "document/dialogs/ViewDialogStates.h"

namespace {

// Both reads start from a copy of the same fresh state, so whatever a block does not carry is
// equal on both sides. A refused block ends the check; an accepted one that does not come back
// equal aborts, which the fuzzer reports as a crash.
template <class State>
void check(const uint8_t* data, size_t size, const State& fresh = State{})
{
    State s = fresh;
    if (s.read(data, size) != StateRead::Ok)
        return;
    uint8_t bytes[State::kSize];
    s.write(bytes);
    State again = fresh;
    if (again.read(bytes, sizeof bytes) != StateRead::Ok || !(again == s))
        std::abort();
}

// GridState answers with a bool instead of a StateRead and its write takes the buffer size, so it
// does not fit the template. The round trip is the same, compared by width, height and visible.
void checkGrid(const uint8_t* data, size_t size)
{
    GridState g;
    if (!g.read(data, size))
        return;
    uint8_t bytes[GridState::kSize];
    if (!g.write(bytes, sizeof bytes))
        std::abort();
    GridState again;
    if (!again.read(bytes, sizeof bytes) || again.width != g.width || again.height != g.height ||
        again.visible != g.visible)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    check<NewDocSizeState>(data, size);
    check<EditSizeState>(data, size);
    check<EditSizeDpiState>(data, size);
    check<EditPaintState>(data, size);
    check<EditDrawEdgeState>(data, size);
    check<ArrangeRotState>(data, size);
    check<ArrangeZoonState>(data, size);
    // The same bytes are tried from both starting states.
    check<SelectAmountState>(data, size, SelectAmountState::feather());
    check<SelectAmountState>(data, size, SelectAmountState::extend());
    check<SelectEdgeState>(data, size);
    check<SelectMatState>(data, size);
    check<ColorAreaState>(data, size);
    checkGrid(data, size);
    return 0;
}
