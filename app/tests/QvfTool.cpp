// The program run's document tool: makes a white fixture document with
// coloured corner markers and reads the pixels of a saved one.
//   qvf_tool make FILE WIDTH HEIGHT
//   qvf_tool make-dark FILE WIDTH HEIGHT   -> the same, black between the markers
//                                             and with a mask, opaque
//   qvf_tool sum FILE                      -> "WIDTH HEIGHT HASH DARK"
//   qvf_tool dark FILE LEFT TOP RIGHT BOTTOM -> dark pixels in the rectangle
//   qvf_tool ink FILE LEFT TOP RIGHT BOTTOM  -> pixels no longer white there
//   qvf_tool paths FILE                    -> each path set's contours
//   qvf_tool make-layers FILE              -> three layers named bottom, middle, top
//   qvf_tool make-moved FILE W H L T LW LH -> a W x H document whose one layer,
//                                             LW x LH and pale, lies at (L,T), a
//                                             white box at (40,40)-(100,100) and
//                                             the red and blue markers in it
//   qvf_tool layers FILE                   -> "NAME VISIBLE" per layer, top first
//   qvf_tool depth FILE                    -> bits per channel, 8 or 16
//   qvf_tool pixels FILE OUT.ppm           -> what it shows on white, 8 bits a
//                                             sample (as qvf_pixels writes it)
//   qvf_tool selection FILE                -> "LEFT TOP RIGHT BOTTOM SUM" of the
//                                             selection channel, or "none"
//   qvf_tool serve                         -> "ready", then the above one a line
//                                             from the input (arguments separated
//                                             by tabs), each answer followed by
//                                             a line of \x1f and its status
// With "shown-" before sum, dark or ink the pixels are what the document
// shows (its layers and floats laid on white); otherwise the first layer's.
// A contour is listed as "contour N open|closed" and a line per unit with
// its four points (anchor, handle, handle, anchor) as whole numbers.
// Dark pixels are those the black brush painted (every channel below a
// quarter); the markers are neither white nor dark.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/DocImage.h"
#include "document/DocumentFile.h"
#include "app/tests/ServeRequests.h"
#include "app/tests/VisiblePixels.h"
#include "document/print/OnWhite.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/Err.h"

namespace {

constexpr int kMarker = 16;

void fillRect(QV::FBitmap* layer, int x0, int y0, int x1, int y1, const QV::Color16& c)
{
    const QV::ChannelValues v(c);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            layer->setValuesAt(QV::Point(x, y), v, false);
}

bool makeImage(DocImage& image, int w, int h, bool dark)
{
    if (w < 2 * kMarker || h < 2 * kMarker || w > 8000 || h > 8000)
        return false;
    if (!image.BindTree(QV::newDocumentTree(w, h, dark, 8)))
        return false;
    QV::FBitmap* layer = (*image.layerGroup())[0];
    if (layer->mask)
        layer->mask->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
    const uint16_t ground = dark ? 0 : 0xFFFF;
    layer->fill(QV::ChannelValues(QV::Color16{ground, ground, ground, 0xFFFF}), false);
    // Top left red, top right green, bottom left yellow, bottom right blue.
    fillRect(layer, 0, 0, kMarker, kMarker, QV::Color16{0xFFFF, 0, 0, 0xFFFF});
    fillRect(layer, w - kMarker, 0, w, kMarker, QV::Color16{0, 0xFFFF, 0, 0xFFFF});
    fillRect(layer, 0, h - kMarker, kMarker, h, QV::Color16{0xFFFF, 0xFFFF, 0, 0xFFFF});
    fillRect(layer, w - kMarker, h - kMarker, w, h, QV::Color16{0, 0, 0xFFFF, 0xFFFF});
    return true;
}

int make(const char* path, int w, int h, bool dark)
{
    DocImage image;
    return makeImage(image, w, h, dark) && saveDocumentFile(image, path) ? 0 : 2;
}

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint16_t> rgb;
    bool dark(int x, int y) const
    {
        const uint16_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return p[0] < 0x4000 && p[1] < 0x4000 && p[2] < 0x4000;
    }
    bool white(int x, int y) const
    {
        const uint16_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return p[0] >= 0xF000 && p[1] >= 0xF000 && p[2] >= 0xF000;
    }
};

// The first three channels of a bitmap of out's size into out.
bool copyPlanes(QV::FBitmap& from, Pixels& out)
{
    out.rgb.assign(size_t(out.width) * size_t(out.height) * 3, 0);
    for (int c = 0; c < 3; ++c) {
        QV::FBitmap* plane = from.channel(c);
        if (!plane)
            return false;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.rgb[(size_t(y) * size_t(out.width) + size_t(x)) * 3 + size_t(c)] = plane->valueAt(QV::Point(x, y));
    }
    return true;
}

// A float is a node of its own in the file: a moved one shows only here.
bool loadShown(const char* path, Pixels& out)
{
    std::unique_ptr<QV::FBitmap> root(readDocumentTree(path));
    if (!root)
        return false;
    out.width = root->width;
    out.height = root->height;
    std::unique_ptr<QV::FBitmap> flat(layOnWhite(root.get(), root->width, root->height));
    return flat && copyPlanes(*flat, out);
}

bool load(const char* path, Pixels& out)
{
    std::unique_ptr<QV::FBitmap> root(readDocumentTree(path));
    if (!root)
        return false;
    QV::FBitmap* group = root->count() > 0 ? (*root)[0] : nullptr;
    QV::FBitmap* layer = group && group->count() > 0 ? (*group)[0] : nullptr;
    if (!layer)
        return false;
    out.width = root->width;
    out.height = root->height;
    return copyPlanes(*layer, out);
}

long countIn(const Pixels& p, int x0, int y0, int x1, int y1, bool (Pixels::*test)(int, int) const, bool want)
{
    long n = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, p.height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, p.width - 1); ++x)
            n += (p.*test)(x, y) == want ? 1 : 0;
    return n;
}

long darkIn(const Pixels& p, int x0, int y0, int x1, int y1) { return countIn(p, x0, y0, x1, y1, &Pixels::dark, true); }

std::unique_ptr<QV::FBitmap> loadRoot(const char* path)
{
    return std::unique_ptr<QV::FBitmap>(readDocumentTree(path));
}

int listPaths(const char* path)
{
    std::unique_ptr<QV::FBitmap> node = loadRoot(path);
    auto* root = dynamic_cast<QV::FBitmapRoot*>(node.get());
    if (!root)
        return 2;
    for (int s = 0; s < root->paths.count(); ++s) {
        auto* set = dynamic_cast<QV::FStroke::Basis*>(root->paths[s]);
        if (!set)
            continue;
        std::printf("set %d\n", s);
        std::vector<QV::FStroke::UnitBez*> seen;
        int contour = 0;
        for (QV::FStroke::Base* e = set->firstElement(); e; e = set->elementAfter(e)) {
            auto* unit = dynamic_cast<QV::FStroke::UnitBez*>(e);
            if (!unit)
                continue;
            // A closed contour is its own head from every unit: each unit walked is seen.
            if (std::find(seen.begin(), seen.end(), unit) != seen.end())
                continue;
            QV::FStroke::UnitBez* head = QV::FStroke::chainHead(unit);
            QV::Array<QV::FStroke::UnitBez*> units;
            QV::FStroke::chainUnits(head, units);
            for (int u = 0; u < units.count(); ++u)
                seen.push_back(units[u]);
            const bool closed = units.count() > 0 && units[units.count() - 1]->linkNext == head;
            std::printf("contour %d %s\n", contour++, closed ? "closed" : "open");
            for (int u = 0; u < units.count(); ++u) {
                for (int i = 0; i < 4; ++i) {
                    const QV::FStroke::Pt* p = units[u]->pts[i];
                    if (p)
                        std::printf("%s%ld,%ld", i ? " " : "", std::lround(p->basePos.x), std::lround(p->basePos.y));
                    else
                        std::printf("%s-", i ? " " : "");
                }
                std::printf("\n");
            }
        }
    }
    return 0;
}

int makeLayers(const char* path)
{
    DocImage image;
    if (!image.BindTree(QV::newDocumentTree(96, 64, false, 8)))
        return 2;
    QV::FBitmap* group = image.layerGroup();
    const struct {
        const char* name;
        QV::Color16 colour;
    } layers[] = {{"bottom", {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
                  {"middle", {0xFFFF, 0, 0, 0xFFFF}},
                  {"top", {0, 0, 0xFFFF, 0xFFFF}}};
    (*group)[0]->setName(layers[0].name);
    (*group)[0]->fill(QV::ChannelValues(layers[0].colour), false);
    for (int i = 1; i < 3; ++i) {
        QV::FBitmap* layer = QV::FBitmapRGB::create(96, 64, false, false, 8);
        layer->setName(layers[i].name);
        fillRect(layer, 8 * i, 8 * i, 48 + 8 * i, 40 + 8 * i, layers[i].colour);
        group->addChild(layer, false);
    }
    return saveDocumentFile(image, path) ? 0 : 2;
}

// The document's one layer smaller than the document and placed in its
// group, as a file keeps it: its own size and its offset.
int makeMoved(const char* path, int w, int h, int left, int top, int lw, int lh)
{
    DocImage image;
    if (w < 1 || h < 1 || w > 8000 || h > 8000 || lw < 100 || lh < 100 || lw > 8000 || lh > 8000 ||
        !image.BindTree(QV::newDocumentTree(w, h, true, 8)))
        return 2;
    QV::FBitmap* group = image.layerGroup();
    QV::FBitmap* layer = QV::FBitmapRGB::create(lw, lh, false, false, 8);
    layer->setName("moved");
    layer->fill(QV::ChannelValues(QV::Color16{0xC000, 0xE000, 0xFFFF, 0xFFFF}), false);
    fillRect(layer, 40, 40, 100, 100, QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
    fillRect(layer, 0, 0, kMarker, kMarker, QV::Color16{0xFFFF, 0, 0, 0xFFFF});
    fillRect(layer, lw - kMarker, lh - kMarker, lw, lh, QV::Color16{0, 0, 0xFFFF, 0xFFFF});
    layer->setOffset(QV::Point(left, top));
    group->addChild(layer, false);
    std::unique_ptr<QV::FBitmap> first((*group)[0]);
    group->removeChildAt(0, false);
    return saveDocumentFile(image, path) ? 0 : 2;
}

int listLayers(const char* path)
{
    std::unique_ptr<QV::FBitmap> root = loadRoot(path);
    QV::FBitmap* group = root && root->count() > 0 ? (*root)[0] : nullptr;
    if (!group)
        return 2;
    for (int i = group->count() - 1; i >= 0; --i) {
        const QV::FBitmap* layer = (*group)[i];
        std::printf("%s %d\n", layer->name.text() ? layer->name.text() : "", layer->visible ? 1 : 0);
    }
    return 0;
}

// The selection channel's bounds (inclusive) and the sum of its coverage
// over them, each value taken as 0..65535.
int listSelection(const char* path)
{
    std::unique_ptr<QV::FBitmap> node = loadRoot(path);
    auto* root = dynamic_cast<QV::FBitmapRoot*>(node.get());
    if (!root)
        return 2;
    const int index = root->selectionIndex;
    QV::FBitmap* channel = index >= 0 && index < root->channelCount() ? root->channel(index) : nullptr;
    int left = root->width, top = root->height, right = -1, bottom = -1;
    unsigned long long sum = 0;
    if (channel)
        for (int y = 0; y < root->height; ++y)
            for (int x = 0; x < root->width; ++x) {
                const uint16_t v = channel->valueAt(QV::Point(x, y));
                if (!v)
                    continue;
                sum += v;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) {
        std::printf("none\n");
        return 0;
    }
    std::printf("%d %d %d %d %llu\n", left, top, right, bottom, sum);
    return 0;
}

int run(int argc, char** argv)
{
    try {
        if (argc == 5 && !std::strcmp(argv[1], "make"))
            return make(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), false);
        if (argc == 5 && !std::strcmp(argv[1], "make-dark"))
            return make(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), true);
        if (argc == 3 && !std::strcmp(argv[1], "paths"))
            return listPaths(argv[2]);
        if (argc == 3 && !std::strcmp(argv[1], "make-layers"))
            return makeLayers(argv[2]);
        if (argc == 9 && !std::strcmp(argv[1], "make-moved"))
            return makeMoved(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                             std::atoi(argv[7]), std::atoi(argv[8]));
        if (argc == 3 && !std::strcmp(argv[1], "layers"))
            return listLayers(argv[2]);
        if (argc == 3 && !std::strcmp(argv[1], "selection"))
            return listSelection(argv[2]);
        if (argc == 4 && !std::strcmp(argv[1], "pixels"))
            return writeVisiblePixels(argv[2], argv[3], 8);
        if (argc == 3 && !std::strcmp(argv[1], "depth")) {
            std::unique_ptr<QV::FBitmap> root = loadRoot(argv[2]);
            if (!root)
                return 2;
            std::printf("%d\n", QV::maxChannelDepth(root.get()) == 16 ? 16 : 8);
            return 0;
        }
        const char* what = argv[1];
        const bool shown = argc >= 3 && !std::strncmp(what, "shown-", 6);
        if (shown)
            what += 6;
        Pixels p;
        if (argc >= 3 && !(shown ? loadShown(argv[2], p) : load(argv[2], p))) {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            return 2;
        }
        if (argc == 3 && !std::strcmp(what, "sum")) {
            uint64_t hash = 1469598103934665603ull;
            for (uint16_t v : p.rgb) {
                hash = (hash ^ (v & 0xFF)) * 1099511628211ull;
                hash = (hash ^ (v >> 8)) * 1099511628211ull;
            }
            std::printf("%d %d %016llx %ld\n", p.width, p.height, static_cast<unsigned long long>(hash),
                        darkIn(p, 0, 0, p.width - 1, p.height - 1));
            return 0;
        }
        if (argc == 7 && !std::strcmp(what, "ink")) {
            std::printf("%ld\n", countIn(p, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                                          std::atoi(argv[6]), &Pixels::white, false));
            return 0;
        }
        if (argc == 7 && !std::strcmp(what, "dark")) {
            std::printf("%ld\n", darkIn(p, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                                        std::atoi(argv[6])));
            return 0;
        }
    } catch (const QV::Err&) {
        std::fprintf(stderr, "engine error\n");
        return 2;
    }
    std::fprintf(stderr, "usage: make FILE W H | make-dark FILE W H | [shown-]sum FILE | [shown-]dark FILE L T R B | [shown-]ink FILE L T R B | paths FILE | selection FILE | make-layers FILE | make-moved FILE W H L T LW LH | layers FILE | depth FILE | pixels FILE OUT.ppm\n");
    return 1;
}

// A start of the tool under Wine costs the run a few tenths of a second
// of processor: one start answers all of a run's requests.
int serve()
{
    smoke_tools::serveRequests("qvf_tool", [](int argc, char** argv) {
        const int status = run(argc, argv);
        // No answer line starts with the unit separator.
        std::printf("\x1f%d\n", status);
        std::fflush(stdout);
        return true;
    });
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QV::FStroke::installDocumentPaths();
    if (argc == 2 && !std::strcmp(argv[1], "serve"))
        return serve();
    return run(argc, argv);
}
