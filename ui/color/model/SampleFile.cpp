/*
 * Reads and writes lists of colour sources, and supplies the start-up list even when its file is
 * missing or damaged. Reading makes an empty source from the kind in the file, lets it load its
 * own record and then compares the two kinds; writing puts out the count, then each kind and
 * record.
 */
#include "ui/color/model/SampleFile.h"

#include <cstdio>

#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"
#include "ui/common/FileArc.h"
#include "ui/common/FileReplace.h"

namespace tvcolor {
namespace {

using books::FileArc;
using books::FilePtr;

// A texture entry may say 3 or 5 inside; every other kind must match.
bool innerKindFits(int32_t outer, int32_t inner)
{
    if (outer == KindTexture || outer == KindTextureInert)
        return inner == KindTexture || inner == KindTextureInert;
    return inner == outer;
}

} // namespace

std::unique_ptr<CColorBase> makeEmptySource(int32_t kind)
{
    switch (kind) {
    case KindSimple: return std::make_unique<CColorSimple>();
    case KindGrad: return std::make_unique<CColorGrad>();
    case KindTexture:
    case KindTextureInert: return std::make_unique<CColorTexture>();
    case KindToneGrad: return std::make_unique<CColorToneGrad>();
    default: return nullptr;
    }
}

bool readColorSamples(QV::ARCBase& archive, SampleList& list)
{
    return books::readKindedList(archive, [&](int32_t kind) {
        std::unique_ptr<CColorBase> entry = makeEmptySource(kind);
        // The order matters: the kind is compared after Load, once the entry has read its own
        // record.
        if (!entry || !entry->Load(archive) || !innerKindFits(kind, entry->GetKind()))
            return false;
        list.push_back(std::move(entry));
        return true;
    });
}

bool writeColorSamples(QV::ARCBase& archive, const SampleList& list)
{
    return books::withoutStreamError([&] {
        QV::writeI32(archive, static_cast<int32_t>(list.size()));
        for (const auto& entry : list) {
            QV::writeI32(archive, entry->GetKind());
            if (!entry->Save(archive))
                return false;
        }
        return true;
    });
}

bool loadColorSampleFile(const std::string& path, SampleList& list)
{
    // Entries read before a failure stay in the list, so a caller that wants all or nothing passes
    // a list of its own, as SampleGrid::takeFile does.
    return books::readArcFile(path, [&](FileArc& arc) { return readColorSamples(arc, list); });
}

bool saveColorSampleFile(const std::string& path, const SampleList& list)
{
    return books::writeArcFileSafely(path, [&](FileArc& arc) { return writeColorSamples(arc, list); });
}

StartupSamples loadStartupSamples(const std::string& path, SampleList& list)
{
    list.clear();
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        appendBuiltInSwatches(list);
        return StartupSamples::Missing;
    }
    FileArc arc(f.get());
    if (readColorSamples(arc, list))
        return StartupSamples::Loaded;
    // Closed before keepAsBackup moves the file, since Windows normally refuses to rename an open
    // one. From here on arc must not be used.
    f.reset();
    // Drops the entries read ahead of the damage, so that the built-ins do not land behind them.
    list.clear();
    appendBuiltInSwatches(list);
    books::keepAsBackup(path);
    return StartupSamples::Damaged;
}

} // namespace tvcolor
