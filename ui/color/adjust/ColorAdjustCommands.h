#pragma once
// The colour-adjustment commands of the Filter menu: colour balance and
// brightness-contrast on their dialogs, and their registration.
#include "filters/dialogs/color/FilterColorBalanceDlg.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/tone/FilterContrastDlg.h"
#include "ui/color/adjust/AdjustEngines.h"

struct ColorBalanceCommandTraits {
    using Record = QV::FilterColorBalanceParam;
    static constexpr int kCommandId = 34082;
    static constexpr int kTag = Record::kTag;
    static constexpr int kMacroKind = 506;
    static Record defaults() { return Record::defaults(); }
    static bool fromBlock(const void* block, int size, Record& out) { return QV::decodeRecord(block, size, out); }
    static QV::Pinsel::Filter* engineFor(const Record& r) { return QV::colorBalanceEngine(r); }
    static void opening(Record&) {}
};

struct ContrastCommandTraits {
    using Record = QV::FilterContrastParam;
    static constexpr int kCommandId = 34083;
    static constexpr int kTag = Record::kTag;
    static constexpr int kMacroKind = 507;
    static Record defaults() { return Record::defaults(); }
    static bool fromBlock(const void* block, int size, Record& out) { return QV::decodeRecord(block, size, out); }
    static QV::Pinsel::Filter* engineFor(const Record& r) { return QV::contrastEngine(r); }
    static void opening(Record&) {}
};

// The engine follows the record as it stands: the conversions limit what
// the engine takes, and a tone range outside 0..2 means the midtones.
class CFilterColorBalance : public CFilterCommand<FilterColorBalanceDlg, ColorBalanceCommandTraits> {
public:
    void ApplyParam(const Record* r) override;
};

class CFilterContrast : public CFilterCommand<FilterContrastDlg, ContrastCommandTraits> {
public:
    void ApplyParam(const Record* r) override;
};

// Registers the colour-adjustment commands and the colour engines' layer
// records.
void registerColorAdjustCommands();
