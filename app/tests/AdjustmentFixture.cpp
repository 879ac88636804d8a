// The program run's adjustment-layer fixture: a document of one flat layer
// under an adjustment layer of every class the filter factory knows, its
// composite colour, and the filter records of a saved document.
//   adjustment_fixture make FILE W H        writes the document
//   adjustment_fixture colour FILE          -> "R G B" of the composite's centre, 8 bits
//   adjustment_fixture base FILE            -> "R G B" of the layer alone, 8 bits
//   adjustment_fixture records FILE         -> a line per adjustment layer: its record in hex
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "document/DocImage.h"
#include "document/DocumentFile.h"
#include "app/tests/VisiblePixels.h"
#include "document/print/OnWhite.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/Err.h"
#include "filters/engines/color/ColourFilterClasses.h"
#include "filters/engines/color/FilterHLS.h"
#include "filters/engines/color/FilterReplace.h"
#include "filters/framework/layers/AdjustmentLayer.h"
#include "filters/framework/layers/FilterFactory.h"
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

namespace {

// Every class of the factory, with values that keep the colour away from
// black and white.
std::vector<QV::Pinsel::FilterPixBlk*> everyClass()
{
    using namespace QV;
    // The vector holds plain pointers and frees none of the filters when it goes. make() hands
    // each one to a layer of its own, so a caller that drops the result would leak them. The order
    // here is the order in which make() adds the layers.
    std::vector<Pinsel::FilterPixBlk*> v;
    auto* mono = new Pinsel::FilterMono();
    mono->colour[0] = 0x9000;
    mono->colour[1] = 0x5000;
    mono->colour[2] = 0x3000;
    v.push_back(mono);
    auto* digit = new Pinsel::FilterDigit();
    digit->levels = 4;
    v.push_back(digit);
    v.push_back(new Pinsel::FilterNega());
    auto* bright = new Pinsel::FilterBright();
    bright->factor = 300;
    v.push_back(bright);
    auto* contrast = new Pinsel::FilterContrast();
    contrast->amount = -40;
    v.push_back(contrast);
    auto* bc = new Pinsel::FilterBrightContrast();
    bc->brightness = 10;
    bc->contrast = -20;
    v.push_back(bc);
    auto* balance = new Pinsel::FilterColorBrance();
    balance->curve = 10;
    balance->saturation = -10;
    balance->brightness = 5;
    v.push_back(balance);
    auto* balance3 = new Pinsel::FilterColorBrance3();
    balance3->range = 1;
    balance3->amounts = {20, -10, 5};
    balance3->growBy = 16;
    v.push_back(balance3);
    auto* curve = new Pinsel::FilterToneCurve();
    // A straight ramp over 256 points, lifted at the dark end and lowered at the bright one: point
    // 0 is 4000, point 128 is 32160 and point 255 is 60100, so it never reaches 0 or 65535.
    int32_t pts[256];
    for (int i = 0; i < 256; ++i)
        pts[i] = 4000 + i * 220;
    curve->setCurve(pts, 1);
    v.push_back(curve);
    v.push_back(new Pinsel::FilterMozaic2(16));
    // Cells that end at the document's edge: a cell across it would mix in
    // what lies beyond.
    v.push_back(new Pinsel::FilterMozaic3(4, 8));
    auto* hls = new FilterHLS();
    hls->hue = 3000;
    hls->lightness = 1500;
    hls->saturation = -9000;
    v.push_back(hls);
    auto* replace = new FilterReplace();
    replace->spec.tolerance = 40000;
    // The source repeats the three values of kBase, the colour make() fills the flat layer with.
    replace->spec.setSource(new FBitmapSimpleColor(Color16{0x6000, 0xA000, 0x3000, 0xFFFF}));
    replace->spec.setTarget(new FBitmapSimpleColor(Color16{0x9000, 0x7000, 0x5000, 0xFFFF}));
    v.push_back(replace);
    return v;
}

// Components are 16 bits wide. The shift by 8 in colour() would turn these into 96, 160 and 48.
const QV::Color16 kBase{0x6000, 0xA000, 0x3000, 0xFFFF};

// Returns 0 once the document is saved and 2 for a size outside 1 to 4000, a tree that doesn't
// bind or a failed save.
int make(const char* path, int w, int h)
{
    if (w < 1 || h < 1 || w > 4000 || h > 4000)
        return 2;
    DocImage image;
    if (!image.BindTree(QV::newDocumentTree(w, h, false, 16)))
        return 2;
    // Child 0 of the group is the flat layer. colour() counts on that place when it hides
    // everything from index 1 on.
    QV::FBitmap* group = image.layerGroup();
    (*group)[0]->fill(QV::ChannelValues(kBase), false);
    // Each filter gets an adjustment layer of the document's full size. The loop keeps the
    // returned vector alive until it ends, and the filters outlive it in their layers.
    for (QV::Pinsel::FilterPixBlk* f : everyClass()) {
        auto* layer = new QV::FBitmapFilterPixBlk(w, h, 1);
        layer->setFilter(f, true);
        group->addChild(layer, false);
    }
    return saveDocumentFile(image, path) ? 0 : 2;
}


// The composite's centre on white, as the display shows it.
int colour(const char* path, bool layerAlone)
{
    std::unique_ptr<QV::FBitmap> root(readDocumentTree(path));
    // The group is taken as the root's first child, so a root without children has to be turned
    // away before it is indexed.
    if (!root || root->count() < 1)
        return 2;
    QV::FBitmap* group = (*root)[0];
    // Only the tree in memory is changed; the file keeps its layers visible. With the flag off the
    // loop is skipped and the whole stack is composed.
    if (layerAlone)
        for (int i = 1; i < group->count(); ++i)
            (*group)[i]->visible = false;
    const int w = root->width, h = root->height;
    std::unique_ptr<QV::FBitmap> flat(layOnWhite(root.get(), root->width, root->height));
    if (!flat)
        return 2;
    // Integer halves pick the centre: a width of 101 gives x 50, and a 1 by 1 document gives point
    // 0, 0. The shift drops the low byte without rounding, so 0x9FFF prints as 159.
    std::printf("%d %d %d\n", flat->channel(0)->valueAt(QV::Point(w / 2, h / 2)) >> 8,
                flat->channel(1)->valueAt(QV::Point(w / 2, h / 2)) >> 8,
                flat->channel(2)->valueAt(QV::Point(w / 2, h / 2)) >> 8);
    return 0;
}

int records(const char* path)
{
    std::unique_ptr<QV::FBitmap> root(readDocumentTree(path));
    if (!root || root->count() < 1)
        return 2;
    QV::FBitmap* group = (*root)[0];
    for (int i = 0; i < group->count(); ++i) {
        // The cast gives null for the flat layer and any other child that isn't an adjustment
        // layer, and these print no line.
        auto* layer = dynamic_cast<QV::FBitmapFilterPixBlk*>((*group)[i]);
        if (!layer)
            continue;
        // A layer without a filter still prints a line, so the lines keep step with the adjustment
        // layers.
        if (!layer->filter) {
            std::printf("none\n");
            continue;
        }
        // A fresh archive for each layer keeps its line to that filter's bytes alone.
        QV::BuffArc ar;
        layer->filter->write(ar);
        for (int32_t k = 0; k < ar.size; ++k)
            std::printf("%02x", ar.data[k]);
        std::printf("\n");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Set up ahead of the choice of command, so that writing and reading a document start from the
    // same registrations.
    QV::FStroke::installDocumentPaths();
    QV::installFilterLayers();
    QV::registerColourFilterClasses();
    try {
        // The count includes the program's name. atoi gives 0 for text that isn't a number, which
        // make() refuses with 2.
        if (argc == 5 && !std::strcmp(argv[1], "make"))
            return make(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
        if (argc == 3 && !std::strcmp(argv[1], "colour"))
            return colour(argv[2], false);
        if (argc == 3 && !std::strcmp(argv[1], "base"))
            return colour(argv[2], true);
        if (argc == 3 && !std::strcmp(argv[1], "records"))
            return records(argv[2]);
    } catch (const QV::Err& e) {
        // An engine error ends with the same status 2 as a command's own failure; status 1 is left
        // to wrong usage.
        std::fprintf(stderr, "engine error %d\n", e.code());
        return 2;
    }
    // Reached when no command matches in both name and argument count, for example make with a
    // file but no size.
    std::fprintf(stderr, "usage: make FILE W H | colour FILE | base FILE | records FILE\n");
    return 1;
}
