// The built-in format table. Each format adds one line below, in this
// order: BMP, GIF, JPEG, Photo CD, PCX, PNG, Photoshop, Targa, TIFF. The
// handlers are function-local statics of their folders: no registration by
// static constructors, which a static library would drop.
#include <atomic>

#include "imagelib/core/ImageFile.h"
#include "imagelib/formats/Formats.h"

namespace tarv {

namespace {
std::atomic<const BuiltinTable*> gOverride{nullptr};

BuiltinTable makeTable()
{
    BuiltinTable t;
    auto add = [&t](iIMGIO* h) {
        if (h && t.count < static_cast<int>(sizeof t.handlers / sizeof t.handlers[0]))
            t.handlers[t.count++] = h;
    };
    (void)add;
    add(bmpFormat());
    add(gifFormat());
    add(jpegFormat());
    add(pcdFormat());
    add(pcxFormat());
    add(pngFormat());
    add(psdFormat());
    add(tgaFormat());
    add(tiffFormat());
    return t;
}
} // namespace

const BuiltinTable& builtinFormats()
{
    if (const BuiltinTable* t = gOverride.load())
        return *t;
    static const BuiltinTable table = makeTable();
    return table;
}

void setBuiltinFormats(const BuiltinTable* table) { gOverride.store(table); }

} // namespace tarv
