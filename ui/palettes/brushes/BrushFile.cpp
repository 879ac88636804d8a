/*
 * Reads and writes brush lists as one counted run of records and supplies built-in brushes when
 * the start-up file cannot be used. The file functions wrap readBrushes and writeBrushes, which
 * must agree on the layout: count, then a kind word before each entry's own data.
 */
#include "ui/palettes/brushes/BrushFile.h"

#include <cstdio>

#include "engine/tiles/Err.h"
#include "ui/common/FileArc.h"
#include "ui/common/FileReplace.h"

namespace brushes {
namespace {

using books::FilePtr;

constexpr float kBuiltInDiameters[10] = {1, 2, 4, 8, 16, 30, 50, 70, 100, 200};

// The kind word goes first because the reader needs it to choose the class before Load can run.
bool writeList(QV::ARCBase& archive, const BrushList& list)
{
    for (const auto& entry : list) {
        QV::writeI32(archive, entry->kind);
        if (!entry->Save(archive))
            return false;
    }
    return true;
}

} // namespace

std::unique_ptr<CBrushStat> makeEmptyBrush(int32_t kind)
{
    switch (kind) {
    case CBrushStat::KindPen: return std::make_unique<CBrushStatPen>(0, 0, 50, 100, 0, 0);
    case CBrushStat::KindLine: return std::make_unique<CBrushStatLine>(1, 0, 100, 100, 0, 0);
    case CBrushStat::KindBitmap: return std::make_unique<CBrushStatBitmap>(2, 0, 100, 100, 0, 0);
    default: return nullptr;
    }
}

bool readBrushes(QV::ARCBase& archive, BrushList& stamps, BrushList& lines)
{
    return books::readKindedList(archive, [&](int32_t kind) {
        std::unique_ptr<CBrushStat> entry = makeEmptyBrush(kind);
        if (!entry)
            return true;
        // The kind is compared again after Load, so an entry that no longer agrees with its kind
        // word is refused.
        if (!entry->Load(archive) || entry->kind != kind)
            return false;
        (kind == CBrushStat::KindLine ? lines : stamps).push_back(std::move(entry));
        return true;
    });
}

bool writeBrushes(QV::ARCBase& archive, const BrushList& stamps, const BrushList& lines)
{
    return books::withoutStreamError([&] {
        // One count covers both lists: ten stamps and ten lines give 20. Reading sorts them apart
        // by kind, so the order within each list survives.
        QV::writeI32(archive, static_cast<int32_t>(stamps.size() + lines.size()));
        const bool a = writeList(archive, stamps);
        return a && writeList(archive, lines);
    });
}

bool loadBrushFile(const std::string& path, BrushList& stamps, BrushList& lines)
{
    return books::readArcFile(path, [&](books::FileArc& arc) { return readBrushes(arc, stamps, lines); });
}

bool saveBrushFile(const std::string& path, const BrushList& stamps, const BrushList& lines)
{
    return books::writeArcFileSafely(path,
                                     [&](books::FileArc& arc) { return writeBrushes(arc, stamps, lines); });
}

void appendBuiltInStamps(BrushList& list)
{
    for (float d : kBuiltInDiameters)
        list.push_back(std::make_unique<CBrushStatPen>(CBrushStat::KindPen, d, 50, 100, 0, 0));
}

void appendBuiltInLines(BrushList& list)
{
    for (float d : kBuiltInDiameters)
        list.push_back(std::make_unique<CBrushStatLine>(d, 0));
}

StartupBrushes loadStartupBrushes(const std::string& path, BrushList& stamps, BrushList& lines)
{
    stamps.clear();
    lines.clear();
    StartupBrushes result = StartupBrushes::Missing;
    {
        // The inner scope ends the use of the file before keepAsBackup works on the same path.
        FilePtr f(std::fopen(path.c_str(), "rb"));
        if (f) {
            books::FileArc arc(f.get());
            if (readBrushes(arc, stamps, lines))
                return StartupBrushes::Loaded;
            result = StartupBrushes::Damaged;
        }
    }
    // A failed read leaves the records before the damage in the lists, so they are emptied again
    // before the built-ins go in.
    stamps.clear();
    lines.clear();
    appendBuiltInStamps(stamps);
    appendBuiltInLines(lines);
    if (result == StartupBrushes::Damaged)
        books::keepAsBackup(path);
    return result;
}

} // namespace brushes
