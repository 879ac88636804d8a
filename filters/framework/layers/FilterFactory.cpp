#include "filters/framework/layers/FilterFactory.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "filters/framework/point/FilterBright.h"
#include "filters/framework/point/FilterBrightContrast.h"
#include "filters/framework/point/FilterColorBrance.h"
#include "filters/framework/point/FilterColorBrance3.h"
#include "filters/framework/point/FilterContrast.h"
#include "filters/framework/point/FilterDigit.h"
#include "filters/framework/point/FilterMono.h"
#include "filters/framework/point/FilterMozaic2.h"
#include "filters/framework/point/FilterMozaic3.h"
#include "filters/framework/point/FilterNega.h"
#include "filters/framework/point/FilterToneCurve.h"

namespace QV {

namespace {

struct ClassEntry {
    std::string name;
    LayerFilterClassReader reader;   // null: kept whole
};

template <class F>
Pinsel::FilterPixBlk* readAs(ARCBase& body)
{
    return F::read(body);
}

std::vector<ClassEntry>& classes()
{
    static std::vector<ClassEntry> list = {
        {"FilterReplace", nullptr},
        {"FilterNega", readAs<Pinsel::FilterNega>},
        {"FilterMono", readAs<Pinsel::FilterMono>},
        {"FilterDigit", readAs<Pinsel::FilterDigit>},
        {"FilterColorBrance", readAs<Pinsel::FilterColorBrance>},
        {"FilterColorBrance3", readAs<Pinsel::FilterColorBrance3>},
        {"FilterContrast", readAs<Pinsel::FilterContrast>},
        {"FilterBright", readAs<Pinsel::FilterBright>},
        {"FilterBrightContrast", readAs<Pinsel::FilterBrightContrast>},
        {"FilterHLS", nullptr},
        {"FilterToneCurve", readAs<Pinsel::FilterToneCurve>},
        {"FilterMozaic2", readAs<Pinsel::FilterMozaic2>},
        {"FilterMozaic3", readAs<Pinsel::FilterMozaic3>},
    };
    return list;
}

std::mutex& classesMutex()
{
    static std::mutex m;
    return m;
}

bool sameNameIgnoringCase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

void readExactly(ARCBase& ar, void* out, uint32_t n)
{
    // Streams raise 100005 themselves when they come up short.
    if (n > 0)
        ar.read(out, static_cast<int32_t>(n));
}

} // namespace

void registerLayerFilterClass(const char* name, LayerFilterClassReader reader)
{
    std::lock_guard<std::mutex> lock(classesMutex());
    for (ClassEntry& e : classes())
        if (sameNameIgnoringCase(e.name, name)) {
            e.reader = reader;
            return;
        }
    classes().push_back({name, reader});
}

const std::vector<std::string>& layerFilterClassNames()
{
    static std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const ClassEntry& e : classes())
            n.push_back(e.name);
        return n;
    }();
    return names;
}

void KeptFilterRecord::write(ARCBase& ar)
{
    const uint32_t n = static_cast<uint32_t>(name_.size() + 1);
    writeU32(ar, n);
    ar.write(name_.c_str(), static_cast<int32_t>(n));
    writeU32(ar, static_cast<uint32_t>(body_.size()));
    if (!body_.empty())
        ar.write(body_.data(), static_cast<int32_t>(body_.size()));
}

Pinsel::FilterPixBlk* readFilterRecord(ARCBase& ar)
{
    const uint32_t nameLength = readU32(ar);
    if (nameLength < 1 || nameLength > kFilterNameMax)
        throwError(ErrStream);
    char name[kFilterNameMax];
    readExactly(ar, name, nameLength);
    if (name[nameLength - 1] != '\0')
        throwError(ErrStream);
    const std::string className(name, std::strlen(name));
    const uint32_t bodyLength = readU32(ar);
    if (bodyLength > kFilterBodyMax)
        throwError(ErrStream);
    // The body is read whole first, so that the stream lands exactly after
    // it whatever the class makes of it.
    std::vector<uint8_t> body(bodyLength);
    readExactly(ar, body.data(), bodyLength);

    const ClassEntry* entry = nullptr;
    LayerFilterClassReader reader = nullptr;
    {
        std::lock_guard<std::mutex> lock(classesMutex());
        for (const ClassEntry& e : classes())
            if (sameNameIgnoringCase(e.name, className.c_str())) {
                entry = &e;
                reader = e.reader;
                break;
            }
    }
    if (!entry)
        return nullptr;
    if (!reader)
        return new KeptFilterRecord(className, std::move(body));

    MemArc in(body.data(), static_cast<int32_t>(body.size()));
    in.mode = ar.mode;
    const int32_t scale = readI32(in);
    const uint8_t idle = readU8(in);
    const int32_t interval = readI32(in);
    readEndMarker(in);
    std::unique_ptr<Pinsel::FilterPixBlk> f(reader(in));
    if (!f || in.position != in.length)
        throwError(ErrStream);
    f->scale = scale < 1 ? 1 : scale;
    f->idleEnabled = idle;
    f->idleInterval = interval;
    return f.release();
}

} // namespace QV
