// Reads arbitrary bytes as a parameter-set file and applies it as a 3D
// text preset (as read, and again as if the description were the 3D
// text's), then renders a 32 x 32 preview and the final render of what was
// taken with the synthetic characters, wearing a picture made of the
// input's last bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "generators/text3d/TextRender.h"
#include "generators/text3d/Tool3DString.h"
#include "generators/text3d/Tool3DStringData.h"
#include "generators/text3d/testkit/SyntheticGlyphSource.h"
#include "fuzz/FuzzInputStore.h"
#include "ui/common/params/ParamFile.h"

using fuzzing::FuzzInputStore;

namespace {

constexpr int kPreviewSide = 32;

// The last byte gives the picture's width and height (1..16 each), the
// bytes before it its pixels, zero where the input is short.
bool pictureFrom(const uint8_t* data, size_t size, int& w, int& h, std::vector<uint8_t>& rgba)
{
    if (size == 0)
        return false;
    const uint8_t shape = data[size - 1];
    w = 1 + (shape & 15);
    h = 1 + (shape >> 4);
    rgba.assign(size_t(w) * h * 4, 0);
    const size_t have = size - 1 < rgba.size() ? size - 1 : rgba.size();
    for (size_t i = 0; i < have; ++i)
        rgba[i] = data[size - 1 - have + i];
    return true;
}

void renderLoaded(QV::Tool3DStringData& d, const uint8_t* data, size_t size)
{
    QV::SyntheticGlyphSource glyphs;
    const QV::Color16 drawing(0x1000, 0x8000, 0xF000, 0xFFFF);
    d.rebuildPicture(
        [data, size](const std::string&, int& w, int& h, std::vector<uint8_t>& rgba) {
            return pictureFrom(data, size, w, h, rgba);
        },
        drawing);
    QV::Tool3DString model;
    model.glyphs = &glyphs;
    d.setupModel(model, QV::Tool3DStringData::nominalSize(kPreviewSide, d.distance), drawing);
    if (model.allocateBuffers()) {
        model.clearBuffers();
        model.cancelRender = 0;
        model.fineCurves = 0;
        model.render();
    }
    QV::TextRender::render(model, kPreviewSide, kPreviewSide, nullptr, nullptr);
    d.freePicture();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputStore store(std::string(reinterpret_cast<const char*>(data), size));
    CParamFile file;
    file.Load(store, "input");
    QV::Tool3DStringData d;
    if (d.loadPreset(file) == QV::Tool3DStringData::Load::Applied)
        renderLoaded(d, data, size);
    file.description = QV::Tool3DStringData::kVersion;
    QV::Tool3DStringData forced;
    forced.loadPreset(file);
    // A file's picture path is never opened here: the reader stands in.
    forced.textureSource = 0;
    forced.textureFile = "picture.bmp";
    renderLoaded(forced, data, size);
    return 0;
}
