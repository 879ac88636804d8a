// Reads arbitrary bytes as the text of a parameter-set file through the INI
// reader and the load, then takes every value back by type as a caller does.
#include <cstdint>
#include <string>

#include "fuzz/FuzzInputStore.h"
#include "ui/common/params/ParamFile.h"

using fuzzing::FuzzInputStore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputStore store(std::string(reinterpret_cast<const char*>(data), size));
    CParamFile file;
    file.Load(store, "input");
    volatile double sum = 0;
    for (size_t i = 0; i < file.sets.size(); ++i) {
        const CParamSet& set = *file.sets.at(i);
        for (size_t j = 0; j < set.size(); ++j) {
            if (const CLongParam* l = set.longAt(j))
                sum = sum + l->value;
            else if (const CDoubleParam* d = set.doubleAt(j))
                sum = sum + d->value;
            else if (const CStringParam* s = set.textAt(j))
                sum = sum + static_cast<double>(s->value.size());
        }
    }
    return 0;
}
