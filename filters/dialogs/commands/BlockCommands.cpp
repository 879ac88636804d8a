/*
 * Registers the block filter commands and builds the mosaic's engine, which may need a pattern
 * file from disk. The folder and the message display can be replaced through the setters; their
 * settings and the shown flag last for the whole run.
 */
#include "filters/dialogs/commands/BlockCommands.h"

#include <windows.h>

#include <memory>

#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "framework/Globals.h"

namespace {

std::function<std::string()>& patternFolder()
{
    // Built on first use, so a setter also works when called during the start-up of another source
    // file.
    static std::function<std::string()> f;
    return f;
}

std::function<void(const std::string&)>& patternMessage()
{
    static std::function<void(const std::string&)> f;
    return f;
}

bool& patternMessageShown()
{
    static bool shown = false;
    return shown;
}

std::string programFolder() { return fw::ProgramFolder(); }

} // namespace

void setMozaicPatternFolder(std::function<std::string()> folder) { patternFolder() = std::move(folder); }

void setMozaicPatternMessage(std::function<void(const std::string&)> show) { patternMessage() = std::move(show); }

void resetMozaicPatternMessageForTest() { patternMessageShown() = false; }

QV::Pinsel::Filter* mozaicEngineFor(const QV::FilterMozaicParam* record)
{
    // The record must not be null; it is read before its tag is checked.
    const QV::FilterMozaicParam& r = *record;
    if (r.tag != QV::FilterMozaicParam::kTag)
        return nullptr;
    const QV::MosaicEngineSettings s = QV::MosaicRecord::settingsFor(r);
    const int file = QV::MosaicRecord::patternFileOf(s);
    // File number 0 means that the settings need no pattern file, so nothing is read.
    if (!file)
        return QV::BlockEngineFactory::engineFor(&r);
    // Read anew for every render: the user may have replaced the file.
    auto pattern = std::make_shared<QV::MozPattern>();
    // The first pair of brackets fetches the stored function, the second calls it; an empty one
    // falls back to the program's folder.
    const std::string folder = patternFolder() ? patternFolder()() : programFolder();
    const QV::MozPatternFile::Status st = QV::BlockEngineFactory::readPattern(folder, r, *pattern);
    const bool unusable = st == QV::MozPatternFile::Status::Missing || st == QV::MozPatternFile::Status::Damaged;
    if (unusable && !patternMessageShown()) {
        // Set before the message is shown: a message box keeps handling messages, and a render
        // started meanwhile would otherwise open a second one.
        patternMessageShown() = true;
        const std::string text = std::string("モザイクのパターンファイル \"") +
                                 QV::BlockEngineFactory::patternFileName(file) +
                                 "\" が見つからないか、壊れています。正方形で描画します。";
        if (patternMessage())
            patternMessage()(text);
        else
            // Owned by the open dialog so it cannot take OK while the box waits.
            ::MessageBoxA(::GetActiveWindow(), text.c_str(), "Tarvelin", MB_OK | MB_ICONEXCLAMATION);
    }
    // The engine is made even after a failed read, and the pattern is handed over to it.
    return QV::BlockEngineFactory::engineFor(&r, std::move(pattern));
}

void registerBlockCommands()
{
    // The tile's and the 3D geometry's rows take the panel's colours in the maker.
    registerFilterCommandsOf<CFilterMozaic, CFilterTile, CFilterTwist, CFilterPatchwork, CFilterBead, CFilterCircle,
                             CFilter3DGeometry, CFilterStainedGlass>();
}
