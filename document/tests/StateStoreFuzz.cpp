// The window-state store's reader from any bytes; what it read writes back
// and reads again to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/dialogs/WindowStateStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WindowStateStore store;
    store.read(data, size);
    const auto bytes = store.write();
    WindowStateStore again;
    if (!again.read(bytes.data(), bytes.size()) || again.write() != bytes)
        std::abort();
    return 0;
}
