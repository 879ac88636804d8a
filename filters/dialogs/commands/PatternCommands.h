#pragma once
// The pattern commands: maze, notch, pileup, spread and the stereogram. The
// maze and the pileup take the command panel's colours whoever builds them
// (the menu or the player), so a replay with its dialog uses the colours of
// that moment. The stereogram reads its picture on the user-interface
// thread and keeps it while the file's name, size and time stay the same.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/model/PatternEngineFactory.h"
#include "filters/dialogs/model/SolidsGlassEngineFactory.h"
#include "filters/dialogs/patterns/FilterMazeDlg.h"
#include "filters/dialogs/patterns/FilterNotchDlg.h"
#include "filters/dialogs/patterns/FilterPileupDlg.h"
#include "filters/dialogs/patterns/FilterSpreadDlg.h"
#include "filters/dialogs/patterns/FilterStereoviewDlg.h"
#include "filters/engines/patterns/StereoPattern.h"

using MazeCommandTraits = FilterCommandTraits<34943, 566, QV::FilterMazeParam, QV::PatternEngineFactory::engineFor>;
using NotchCommandTraits = FilterCommandTraits<34944, 536, QV::FilterNotchParam, QV::PatternEngineFactory::engineFor>;
using PileupCommandTraits = FilterCommandTraits<34945, 545, QV::FilterPileupParam, QV::PatternEngineFactory::engineFor>;
using SpreadCommandTraits = FilterCommandTraits<34947, 540, QV::FilterSpreadParam, QV::PatternEngineFactory::engineFor>;

class CFilterMaze : public CFilterCommand<FilterMazeDlg, MazeCommandTraits> {};
class CFilterNotch : public CFilterCommand<FilterNotchDlg, NotchCommandTraits> {};
class CFilterPileup : public CFilterCommand<FilterPileupDlg, PileupCommandTraits> {};
class CFilterSpread : public CFilterCommand<FilterSpreadDlg, SpreadCommandTraits> {};

struct StereoviewCommandTraits {
    static constexpr int kCommandId = 34949;
    static constexpr int kMacroKind = 565;
    // Without its picture: the command reads it and builds the engine itself.
    static QV::Pinsel::Filter* engineFor(const QV::FilterStereoviewParam& r)
    {
        return QV::SolidsGlassEngineFactory::engineFor(&r, nullptr);
    }
};

// Reads a picture file as a stereogram pattern; null when it cannot be read
// (the reader shows its own message). The program installs its image
// reader; tests install their own.
using StereoPatternReader = std::function<std::shared_ptr<const QV::StereoPattern>(const std::string& path)>;
void setStereoPatternReader(StereoPatternReader reader);

class CFilterStereoview : public CFilterCommand<FilterStereoviewDlg, StereoviewCommandTraits> {
public:
    void ApplyParam(const QV::FilterStereoviewParam* r) override;
    // A picture that cannot be read renders nothing and ends as failed.
    void Execute() override;
    int patternReads() const { return reads_; }

protected:
    bool TextureReady() override;

private:
    std::shared_ptr<const QV::StereoPattern> patternOf(const QV::FilterStereoviewParam& r);

    // What tells a file from its replacement; unknown for a file that
    // cannot be looked at.
    struct FileStamp {
        bool known = false;
        uint64_t size = 0;
        uint64_t written = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const std::string& path);

    std::optional<std::string> name_;
    FileStamp stamp_;
    std::shared_ptr<const QV::StereoPattern> pattern_;
    int reads_ = 0;
};

// One registry entry per command class above.
void registerPatternCommands();
