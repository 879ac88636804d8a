#pragma once
// The tone commands: two-tone and posterise with their dialogs, automatic
// correction and greyscale at once.
#include "filters/dialogs/model/ToneEngineFactory.h"
#include "filters/dialogs/model/ToneRecords.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/tone/FilterNichiDlg.h"
#include "filters/dialogs/tone/FilterPostalizationDlg.h"

class FilterViewHook;

struct NichiCommandTraits {
    using Record = QV::FilterNichiParam;
    static constexpr int kCommandId = 34067;
    static constexpr int kTag = Record::kTag;
    static constexpr int kMacroKind = 502;
    static Record defaults() { return Record::defaults(); }
    static bool fromBlock(const void* block, int size, Record& out) { return QV::decodeRecord(block, size, out); }
    static QV::Pinsel::Filter* engineFor(const Record& r) { return QV::ToneEngineFactory::engineFor(&r); }
    static void opening(Record&) {}
};

struct PostalizationCommandTraits {
    using Record = QV::FilterPostalizationParam;
    static constexpr int kCommandId = 34068;
    static constexpr int kTag = Record::kTag;
    static constexpr int kMacroKind = 503;
    static Record defaults() { return Record::defaults(); }
    static bool fromBlock(const void* block, int size, Record& out) { return QV::decodeRecord(block, size, out); }
    static QV::Pinsel::Filter* engineFor(const Record& r) { return QV::ToneEngineFactory::engineFor(&r); }
    static void opening(Record&) {}
};

class CFilterNichi : public CFilterCommand<FilterNichiDlg, NichiCommandTraits> {};
class CFilterPostalization : public CFilterCommand<FilterPostalizationDlg, PostalizationCommandTraits> {};

constexpr int kFilterAutoCorrectionId = 34999;
constexpr int kAutoCorrectionMacroKind = 504;
constexpr int kFilterGreyscaleId = 34087;
constexpr int kGreyscaleMacroKind = 511;

// Stretches the target's histogram within the selection to the full scale.
bool runAutoCorrection(FilterViewHook* view);
// Greyscale: the luminance in white.
bool runGreyscale(FilterViewHook* view);

// Every command of the tone, blur and sharpen and other groups.
void registerToneBlurCommands();
