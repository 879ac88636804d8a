// Reads arbitrary bytes as a parameter-set file and applies it as the 3D
// mapping generator's presets (as read, and again as if the description
// were the generator's own), then renders a 32 x 32 preview of what was
// taken with a picture made of the input's last bytes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "generators/mapping3d/MappingRender.h"
#include "generators/mapping3d/Tool3DMappingData.h"
#include "fuzz/FuzzInputStore.h"
#include "ui/common/params/ParamFile.h"

using fuzzing::FuzzInputStore;

namespace {

// The picture: width and height (1..16) from the last two bytes, its
// pixels from the bytes before them, a plain colour when too few.
QV::Picture3D pictureFrom(const uint8_t* data, size_t size)
{
    QV::Picture3D p;
    if (size >= 2) {
        const int w = data[size - 2] % 16 + 1, h = data[size - 1] % 16 + 1;
        const size_t bytes = static_cast<size_t>(w) * h * 4;
        if (size - 2 >= bytes) {
            p.width = w, p.height = h;
            p.pixels.assign(data + size - 2 - bytes, data + size - 2);
            return p;
        }
    }
    p.makeColour(0x8000, 0x4000, 0x2000);
    return p;
}

void render(const QV::Tool3DMappingData& settings)
{
    QV::Tool3DMapping model;
    QV::MappingRender::setupModel(model, settings, QV::Color16(0x1000, 0x2000, 0x3000, 0xFFFF), 32);
    if (!model.allocateOutput())
        return;
    model.cancelState = 0;
    model.renderPreview([] {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputStore store(std::string(reinterpret_cast<const char*>(data), size));
    CParamFile file;
    file.Load(store, "input");
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            file.description = QV::Tool3DMappingData::kVersion;
        QV::Tool3DMappingData settings;
        if (settings.load(file) != QV::Tool3DMappingData::Load::Applied)
            continue;
        settings.picture = pictureFrom(data, size);
        render(settings);
    }
    return 0;
}
