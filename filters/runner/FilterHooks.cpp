/*
 * Keeps the process-wide host pointer, which it does not own, and passes filter steps on to the
 * connected recorder.
 */
#include "filters/runner/FilterHooks.h"

#include <cstring>
#include <vector>

namespace {

FilterHost* g_host = nullptr;

FilterStepRecorder& stepRecorder()
{
    static FilterStepRecorder recorder;
    return recorder;
}

} // namespace

void setFilterHost(FilterHost* host) { g_host = host; }

FilterHost* filterHost() { return g_host; }

void FilterHost::setStepRecorder(FilterStepRecorder recorder) { stepRecorder() = std::move(recorder); }

void FilterHost::recordFilterStep(int macroKind, const void* block, int size)
{
    if (!recordingActive() || !stepRecorder())
        return;
    if (size <= 0 || !block) {
        stepRecorder()(macroKind, nullptr, 0);
        return;
    }
    // This copy lives only until the recorder returns, so a recorder must copy whatever it wants
    // to keep.
    std::vector<uint8_t> copy(static_cast<size_t>(size));
    std::memcpy(copy.data(), block, copy.size());
    stepRecorder()(macroKind, copy.data(), size);
}
