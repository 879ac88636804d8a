// Feeds arbitrary bytes to the batch dialog's state reader and computes the
// output names of a fixed list with what it read: every index lands in its
// list and every folder ends within its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ui/books/batch/BatchRules.h"

// Loads a batch state from the input, checks it, plans output names from it and checks that
// storing it is stable. The first byte serves twice, as part of the state and, modulo 8, as the
// number of recorders given to the loader. A refused load ends the run quietly; after that a
// broken rule aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    batch::BatchState state;
    const int recorders = size ? data[0] % 8 : 0;
    if (!state.load(data, size, recorders))
        return 0;
    // recorder may equal recorders: with 3 of them, 0 to 3 pass.
    if (state.saveMode < 0 || state.saveMode >= batch::kSaveModeCount || state.sourceMode < 0 ||
        state.sourceMode >= batch::kSourceModeCount || state.saveType < 0 || state.saveType >= batch::kSaveTypeCount ||
        state.sourceType < 0 || state.sourceType >= batch::kSourceTypeCount || state.recorder < 0 ||
        state.recorder > recorders)
        std::abort();
    if (std::strlen(state.sourceFolder) >= batch::kFolderBytes || std::strlen(state.saveFolder) >= batch::kFolderBytes)
        std::abort();
    // Covers names differing only in case, one without an extension, one holding a backslash byte,
    // and one of 254 characters against the 259 limit.
    static const std::vector<std::string> names = {"a.png", "\x95\x5C.bmp", "A.PNG", "noext", "b.pcx",
                                                   std::string(250, 'n') + ".jpg"};
    const batch::BatchPlan plan =
        batch::planFolderBatch(state.sourceFolder, names, state.saveFolder, state.saveType, state.saveMode != 0);
    if (plan.outputs.size() != names.size() || plan.sources.size() != names.size())
        std::abort();
    for (const std::string& o : plan.outputs)
        if (o.size() > 259)
            std::abort();
    batch::GeneratedNames generated;
    if (generated.next(state.saveFolder, state.saveType).size() > 259)
        std::abort();
    std::vector<uint8_t> again(batch::BatchState::kSize);
    state.store(again.data());
    batch::BatchState back;
    if (!back.load(again.data(), again.size(), recorders))
        std::abort();
    std::vector<uint8_t> third(batch::BatchState::kSize);
    back.store(third.data());
    // Two stored records are compared, so the input itself need not be reproduced.
    if (third != again)
        std::abort();
    return 0;
}
