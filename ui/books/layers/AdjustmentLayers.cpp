/*
 * Creates adjustment layers and recognizes them again. A table ties each kind to its code, layer
 * name, command and step; a command or step is looked up there, a filter with neutral or starting
 * settings is made for the kind, and it is wrapped in a layer with one filled plane for insertion
 * after the selection. The way back goes by the filter's class name, and for the class that serves
 * two kinds by the plane's name, which creation sets to the code.
 */
#include "ui/books/layers/AdjustmentLayers.h"

#include <cstring>
#include <memory>
#include <new>

#include "document/DocImage.h"
#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "filters/engines/color/FilterHLS.h"
#include "filters/engines/color/FilterReplace.h"
#include "filters/framework/point/FilterBrightContrast.h"
#include "filters/framework/point/FilterColorBrance3.h"
#include "filters/framework/point/FilterMono.h"
#include "filters/framework/point/FilterNega.h"
#include "filters/framework/point/FilterToneCurve.h"

namespace tv::books::layers {

namespace {

// AdjustmentInfo uses the enum value as the index, so the rows must stay in the order of the enum.
// The codes are also written as plane names and are compared again in AdjustmentKindOfLayer.
const AdjustmentKindInfo kKinds[kAdjustmentKindCount] = {
    {AdjustmentKind::Invert, "nega", "階調反転", 34869, 1103},
    {AdjustmentKind::ToneCurve, "tone", "ﾄｰﾝｶｰﾌﾞ", 34872, 1104},
    {AdjustmentKind::ColorBalance, "colb", "ｶﾗｰﾊﾞﾗﾝｽ", 34873, 1105},
    {AdjustmentKind::BrightContrast, "brco", "明るさ･ｺﾝﾄﾗｽﾄ", 34874, 1106},
    {AdjustmentKind::HueChange, "repl", "色相を変換", 34875, 1107},
    {AdjustmentKind::SingleHue, "hls1", "単一色相に変換", 34876, 1108},
    {AdjustmentKind::AllHues, "hlsa", "すべての色相を変換", 34877, 1109},
    {AdjustmentKind::Grey, "mono", "ｸﾞﾚｰ化", 34878, 1110},
};

// Gives null for a null filter as well as for one that is not a Pinsel filter, since dynamic_cast
// covers both.
const char* FilterClass(const QV::LayerFilter* f)
{
    auto* p = dynamic_cast<const QV::Pinsel::Filter*>(f);
    return p ? p->className() : nullptr;
}

}   // namespace

const AdjustmentKindInfo& AdjustmentInfo(AdjustmentKind kind)
{
    // There is no range check, so kind must be one of the table's kinds.
    return kKinds[static_cast<int>(kind)];
}

bool AdjustmentKindOfStep(int step, AdjustmentKind* out)
{
    // The first matching row wins, and out is left untouched when none matches.
    for (const AdjustmentKindInfo& k : kKinds)
        if (k.step == step) {
            *out = k.kind;
            return true;
        }
    return false;
}

bool AdjustmentKindOfCommand(unsigned command, AdjustmentKind* out)
{
    for (const AdjustmentKindInfo& k : kKinds)
        if (k.command == command) {
            *out = k.kind;
            return true;
        }
    return false;
}

// The caller owns the new filter. A value outside the enum falls through the switch and gives
// null.
QV::LayerFilter* NewAdjustmentFilter(AdjustmentKind kind)
{
    switch (kind) {
    case AdjustmentKind::Invert: return new QV::Pinsel::FilterNega();
    case AdjustmentKind::ToneCurve: {
        std::unique_ptr<QV::Pinsel::FilterToneCurve> f(new QV::Pinsel::FilterToneCurve());
        int32_t points[256];
        // A straight line from 8-bit positions to 16-bit values: 0 gives 0, 128 gives 32896 and
        // 255 gives 65535. A new curve therefore maps each tone to itself.
        for (int i = 0; i < 256; ++i)
            points[i] = i * 257;
        f->setCurve(points, -1);
        return f.release();
    }
    case AdjustmentKind::ColorBalance: {
        std::unique_ptr<QV::Pinsel::FilterColorBrance3> f(new QV::Pinsel::FilterColorBrance3());
        f->range = 0;
        // The three amounts must exist before the filter is used or edited, and zeros mean no
        // shift yet.
        f->amounts.assign(3, 0);
        return f.release();
    }
    case AdjustmentKind::BrightContrast: return new QV::Pinsel::FilterBrightContrast();
    case AdjustmentKind::HueChange: {
        std::unique_ptr<QV::FilterReplace> f(new QV::FilterReplace());
        f->spec.tolerance = 0xFFFF;   // -1 as the settings store it
        f->spec.softness = QV::ReplaceSpec::kSoftness;
        f->spec.mode = QV::ReplaceSpec::ColourToColour;
        const QV::Color16 black{0, 0, 0, 0xFFFF};
        // Target and source start with the same black, but each gets an object of its own.
        f->spec.setTarget(new QV::FBitmapSimpleColor(black));
        f->spec.setSource(new QV::FBitmapSimpleColor(black));
        return f.release();
    }
    case AdjustmentKind::SingleHue:
    case AdjustmentKind::AllHues: {
        std::unique_ptr<QV::FilterHLS> f(new QV::FilterHLS());
        // The mode is all that separates the two kinds inside the filter, and
        // AdjustmentKindOfLayer falls back on it when the plane's name does not decide.
        f->mode = kind == AdjustmentKind::SingleHue ? QV::FilterHLS::Absolute : QV::FilterHLS::Relative;
        return f.release();
    }
    case AdjustmentKind::Grey: return new QV::Pinsel::FilterMono();
    }
    return nullptr;
}

QV::FBitmapFilterPixBlk* NewAdjustmentLayerNode(AdjustmentKind kind, int width, int height, int documentDepth)
{
    try {
        // Filter, layer and plane stay in unique_ptrs until each is handed over, so an early
        // return or an exception frees what has been built so far.
        std::unique_ptr<QV::LayerFilter> filter(NewAdjustmentFilter(kind));
        std::unique_ptr<QV::FBitmapFilterPixBlk> layer(new QV::FBitmapFilterPixBlk(width, height, 1));
        layer->addChannel(false);
        if (!filter)
            return nullptr;
        layer->setName(AdjustmentInfo(kind).layerName);
        layer->setFilter(filter.release(), true);
        layer->initPinsel();
        // Depth 1 gives an 8-bit plane, and any other depth a 16-bit one.
        std::unique_ptr<QV::FBitmap> plane(
            QV::FBitmap::createNBit(width, height, 1, documentDepth == 1 ? 8 : 16, nullptr));
        if (!plane)
            return nullptr;
        // Filled to the full value, so the new plane is uniform and not left with undefined
        // samples.
        plane->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
        // The name is needed later: FilterHLS serves both "hls1" and "hlsa", and the plane's name
        // is looked at first to tell them apart.
        plane->setName(AdjustmentInfo(kind).code);
        QV::FBitmapMLT::setChannel(layer.get(), 0, plane.release(), true);
        return layer.release();
    } catch (const QV::Err&) {
        // Engine errors and lack of memory become null, which NewAdjustmentLayer answers with
        // kNotDone. Other exceptions pass through.
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int NewAdjustmentLayer(LayerTarget& t, AdjustmentKind kind)
{
    // The group must be checked before its width and height are read below.
    if (!t.image || !t.engine || !HasGroup(t.menuState()))
        return kNotDone;
    QV::FBitmap* node = NewAdjustmentLayerNode(kind, t.group->width, t.group->height, t.image->depth);
    if (!node)
        return kNotDone;
    return InsertAfterSelection(t, node);
}

bool AdjustmentKindOfLayer(const QV::FBitmap* node, AdjustmentKind* out)
{
    // The type check must come first, because the static_cast below relies on it.
    if (!node || node->type() != QV::FBitmap::TypeFilterPixBlk)
        return false;
    const char* cls = FilterClass(static_cast<const QV::FBitmapFilterPixBlk*>(node)->filter);
    if (!cls)
        return false;
    struct ByClass {
        const char* cls;
        AdjustmentKind kind;
    };
    // FilterHLS is left out on purpose, as its class name alone does not give one kind.
    static const ByClass kClasses[] = {
        {"FilterNega", AdjustmentKind::Invert},
        {"FilterToneCurve", AdjustmentKind::ToneCurve},
        {"FilterColorBrance3", AdjustmentKind::ColorBalance},
        {"FilterBrightContrast", AdjustmentKind::BrightContrast},
        {"FilterReplace", AdjustmentKind::HueChange},
        {"FilterMono", AdjustmentKind::Grey},
    };
    for (const ByClass& c : kClasses)
        if (std::strcmp(cls, c.cls) == 0) {
            *out = c.kind;
            return true;
        }
    if (std::strcmp(cls, "FilterHLS") != 0)
        return false;
    // One class, two kinds: the plane's name when it names one of them,
    // else the filter's own mode.
    const QV::FBitmap* plane = node->channelCount() > 0 ? node->channel(0) : nullptr;
    // The name wins over the mode: a plane called "hlsa" gives AllHues even when the filter is set
    // to Absolute. Without a plane, or with another name, the mode decides.
    const char* code = plane ? plane->name.text() : nullptr;
    if (code && std::strcmp(code, "hls1") == 0)
        *out = AdjustmentKind::SingleHue;
    else if (code && std::strcmp(code, "hlsa") == 0)
        *out = AdjustmentKind::AllHues;
    else {
        // Any mode other than Absolute counts as AllHues, so a FilterHLS layer always gets a kind.
        auto* hls = dynamic_cast<const QV::FilterHLS*>(static_cast<const QV::FBitmapFilterPixBlk*>(node)->filter);
        *out = hls && hls->mode == QV::FilterHLS::Absolute ? AdjustmentKind::SingleHue : AdjustmentKind::AllHues;
    }
    return true;
}

}   // namespace tv::books::layers
