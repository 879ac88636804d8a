// A lighting preset package built from the input: the first byte is the
// set count (its top bit picks a foreign header), then per set a value
// count and per value a type code (0 integer, 1 float, 2 text) and four
// value bytes. What the mapping accepts is rendered on a small layer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "filters/dialogs/model/LightingEngineFactory.h"
#include "filters/dialogs/model/LightingPresets.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/PlainImage.h"
#include "filters/framework/FilterBuff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    size_t at = 1;
    auto byte = [&]() -> int { return at < size ? data[at++] : -1; };
    auto word = [&]() -> int32_t {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const int b = byte();
            v |= uint32_t(b < 0 ? 0 : b) << (8 * k);
        }
        return int32_t(v);
    };
    CParamPackage package;
    const int sets = data[0] & 0x7F;
    for (int s = 0; s < sets; ++s) {
        CParamSet* set = package.AddNewSet();
        const int values = byte();
        for (int i = 0; i < values && at < size; ++i) {
            const int type = byte();
            const int32_t v = word();
            if (type == 1)
                set->Add(new CDoubleParam(v / 7.0));
            else if (type == 2)
                set->Add(new CStringParam(std::to_string(v)));
            else
                set->Add(new CLongParam(v));
        }
    }
    const std::string header = (data[0] & 0x80) ? "ﾌｨﾙﾀ ver 1.0" : QV::LightingPresets::kHeader;
    QV::FilterLightingParam block = QV::FilterLightingParam::defaults();
    const QV::FilterLightingParam before = block;
    const auto result = QV::LightingPresets::fromFile(header, package, QV::LightPanelScale{240, 120, 169, 0.5f}, block);
    if (result != QV::LightingPresets::Load::Loaded) {
        if (!(block == before))
            std::abort();
        return 0;
    }
    if (block.lights.empty() || block.lights.size() > QV::FilterLightingParam::kMaxLights + 1)
        std::abort();
    std::unique_ptr<QV::Pinsel::Filter> engine(QV::LightingEngineFactory::engineFor(&block));
    auto* band = dynamic_cast<QV::Pinsel::FilterBuff*>(engine.get());
    if (!band)
        std::abort();
    QV::testkit::PlainImage img(9, 7, 3);
    img.fillRandom(size, true);
    QV::testkit::BandRun run;
    QV::testkit::runBands(*band, img, run);
    return 0;
}
