// Reads arbitrary bytes as a parameter-set file, applies it as gradation
// preset cells and as fractal settings (as read, and again as if the
// description were each tool's own), then draws what was taken: a
// thumbnail of every cell and a small fractal.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "generators/fractal/FractalPresets.h"
#include "generators/fractal/FractalRender.h"
#include "generators/gradation/GradationPresets.h"
#include "fuzz/FuzzInputStore.h"
#include "ui/common/params/ParamFile.h"

using fuzzing::FuzzInputStore;

namespace {

void drawCells(CParamFile& file)
{
    std::vector<QV::GradationSetting> cells = QV::GradationPresets::defaults();
    if (!QV::GradationPresets::load(file, cells))
        return;
    std::vector<uint8_t> thumb(QV::GradationPresets::kThumbSide * QV::GradationPresets::kThumbSide * 3);
    for (const QV::GradationSetting& c : cells)
        QV::GradationPresets::thumbnail(c, thumb.data(), QV::GradationPresets::kThumbSide * 3);
}

void drawFractal(CParamFile& file)
{
    QV::FractalParams params;
    if (QV::FractalPresets::load(file, params) != QV::FractalPresets::Load::Applied)
        return;
    params.maxIterations = std::min(params.maxIterations, 100);
    const int side = 16;
    const QV::FractalRender render(params, QV::FractalColours(), side);
    std::vector<uint16_t> r(side * side), g(side * side), b(side * side);
    render.rows(0, side, r.data(), g.data(), b.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputStore store(std::string(reinterpret_cast<const char*>(data), size));
    CParamFile file;
    file.Load(store, "input");
    drawCells(file);
    drawFractal(file);
    file.description = QV::GradationPresets::kDescription;
    drawCells(file);
    file.description = QV::FractalPresets::kDescription;
    drawFractal(file);
    return 0;
}
