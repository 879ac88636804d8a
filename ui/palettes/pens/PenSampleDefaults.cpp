/*
 * Fills the pen sample list at start-up, from the file if it loads and from a constant table
 * otherwise. The result tells the caller which case occurred.
 */
#include "ui/palettes/pens/PenSampleDefaults.h"

#include <cstdio>

#include "engine/tiles/Color16.h"
#include "engine/tiles/ChannelValues.h"
#include "ui/common/FileReplace.h"

namespace pens {
namespace {

struct BuiltIn {
    uint8_t backAndForth;
    int32_t repeat, distortion, shape;
};

// Fields follow BuiltIn: {1, 6, 1, 2} runs back and forth with six repeats, distortion 1 and shape
// 2. The order is the order in the list.
constexpr BuiltIn kBuiltIns[kBuiltInPenSampleCount] = {
    {0, 1, 0, 2}, {1, 1, 0, 2}, {0, 3, 0, 2}, {1, 6, 1, 2}, {1, 1, 0, 7}, {0, 3, 0, 7},
    {0, 6, 0, 7}, {1, 6, 0, 7}, {0, 1, 0, 5}, {1, 1, 0, 5}, {0, 3, 0, 5}, {1, 3, 0, 5},
    {0, 1, 0, 6}, {1, 1, 0, 6}, {0, 3, 0, 6}, {1, 3, 0, 6}, {0, 1, 0, 3}, {1, 1, 0, 3},
    {0, 3, 0, 3}, {1, 3, 0, 3}, {0, 1, 0, 4}, {1, 1, 0, 4}, {0, 3, 0, 4}, {1, 3, 0, 4},
};

} // namespace

void appendBuiltInPenSamples(tvcolor::SampleList& list)
{
    const QV::ChannelValues white(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
    const QV::ChannelValues black(QV::Color16{0, 0, 0, 0xFFFF});
    for (const BuiltIn& b : kBuiltIns)
        list.push_back(std::make_unique<tvcolor::CColorToneGrad>(white, black, b.backAndForth, 0.5f, 0.75f, b.repeat,
                                                                 b.distortion, b.shape));
}

tvcolor::StartupSamples loadStartupPenSamples(const std::string& path, tvcolor::SampleList& list)
{
    list.clear();
    // Opening the file first separates Missing from Damaged. A file that exists but cannot be
    // opened also counts as Missing and gets no backup.
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe) {
        appendBuiltInPenSamples(list);
        return tvcolor::StartupSamples::Missing;
    }
    std::fclose(probe);
    if (tvcolor::loadColorSampleFile(path, list))
        return tvcolor::StartupSamples::Loaded;
    // Whatever a failed load left in the list must not stand before the built-ins.
    list.clear();
    appendBuiltInPenSamples(list);
    books::keepAsBackup(path);
    return tvcolor::StartupSamples::Damaged;
}

} // namespace pens
