// Every dialog parameter block's reader from any bytes: a block it took
// writes back to one it takes again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/model/dialogs/SizeDialogStates.h"

namespace {

template <class State>
void check(const uint8_t* data, size_t size)
{
    State s;
    if (s.read(data, size) != StateRead::Ok)
        return;
    uint8_t bytes[State::kSize];
    s.write(bytes);
    State again;
    if (again.read(bytes, sizeof bytes) != StateRead::Ok || !(again == s))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    check<NewDocSizeState>(data, size);
    check<EditSizeState>(data, size);
    check<EditSizeDpiState>(data, size);
    return 0;
}
