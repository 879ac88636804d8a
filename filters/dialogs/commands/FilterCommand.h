#pragma once
// A menu filter as one object: its dialog first, the filter command second.
// The dialog's block interface answers for both bases; ApplyParam turns the
// record into an engine and runs it.
//
// Traits provide:
//   static constexpr int kCommandId, kMacroKind;
//   static QV::Pinsel::Filter* engineFor(const Record& r);   // may throw
#include <functional>

#include "engine/tiles/Color16.h"
#include "filters/dialogs/model/FilterCommandRows.h"
#include "filters/runner/FilterBase.h"
#include "filters/runner/FilterCommandRegistry.h"

// The command half of a dialog command: its modal loop is the dialog's.
class FilterCommandBase : public CFilterBase {
public:
    int DoModal() override { return DialogModal(); }
    virtual int DialogModal() = 0;
};

// The command panel's drawing and background colours, installed by the
// program; commands of the flagged rows take them when built.
using FilterPanelColours = std::function<void(QV::Color16& draw, QV::Color16& back)>;
void setFilterPanelColours(FilterPanelColours source);
bool filterPanelColours(QV::Color16& draw, QV::Color16& back);

// The traits of a command whose engine its family's factory makes from the
// record alone.
template <int CommandId, int MacroKind, class R, QV::Pinsel::Filter* (*Engine)(const R*)>
struct FilterCommandTraits {
    using Record = R;
    static constexpr int kCommandId = CommandId;
    static constexpr int kMacroKind = MacroKind;
    static QV::Pinsel::Filter* engineFor(const Record& r) { return Engine(&r); }
};

template <class Dlg, class Traits>
class CFilterCommand : public Dlg, public FilterCommandBase {
public:
    using Record = typename Dlg::RecordType;
    using CommandTraits = Traits;

    CFilterCommand() : Dlg(nullptr) {}

    int DialogModal() override { return int(Dlg::DoModal()); }
    bool SetParam(const void* block, int size) override { return Dlg::SetParam(block, size); }
    int GetParamSize() override { return Dlg::GetParamSize(); }
    bool GetParam(void* block, int size) override { return Dlg::GetParam(block, size); }
    void Execute() override { Dlg::Execute(); }
    int GetMacroKind() override { return Traits::kMacroKind; }
    void RecallParams(bool recall, bool remember) override { Dlg::RecallParams(recall, remember); }
    int DialogId() override { return Dlg::dialogId; }

    // A record from outside reaches the mapping in its dialog's ranges.
    void ApplyParam(const Record* r) override
    {
        if (!r || r->tag != Dlg::recordTag()) {
            Run(nullptr);
            return;
        }
        if constexpr (requires { sanitize(*r); })
            Run(Traits::engineFor(sanitize(*r)));
        else
            Run(Traits::engineFor(*r));
    }
};

// Builds a command of its row, with the panel's colours for a flagged row.
template <class Cmd>
CFilterBase* makeFilterCommand(int commandId)
{
    auto* cmd = new Cmd();
    const QV::FilterCommandRow* row = QV::filterCommandRowById(commandId);
    QV::Color16 draw{}, back{};
    if (row && (row->colourFlags & QV::FilterCommandRow::kColoursFromMenu) && filterPanelColours(draw, back))
        cmd->SetPanelColors(draw, back);
    return cmd;
}

template <class Cmd, class Traits>
void registerFilterCommandOf()
{
    FilterCommandEntry e;
    e.commandId = Traits::kCommandId;
    e.macroKind = Traits::kMacroKind;
    e.make = [](FilterViewHook*) { return makeFilterCommand<Cmd>(Traits::kCommandId); };
    registerFilterCommand(e);
}

// One registry entry per command class, in order.
template <class... Cmds>
void registerFilterCommandsOf()
{
    (registerFilterCommandOf<Cmds, typename Cmds::CommandTraits>(), ...);
}

// A command whose dialog takes the command panel's colours whenever it is
// made (the menu and the player build through the same maker).
template <class Cmd, class Traits>
void registerPanelColourCommand()
{
    FilterCommandEntry e;
    e.commandId = Traits::kCommandId;
    e.macroKind = Traits::kMacroKind;
    e.make = [](FilterViewHook*) -> CFilterBase* {
        auto* cmd = new Cmd();
        QV::Color16 draw{}, back{};
        if (filterPanelColours(draw, back))
            cmd->SetPanelColors(draw, back);
        return cmd;
    };
    registerFilterCommand(e);
}

// A command that runs at once, without a dialog.
inline void registerImmediateCommand(int commandId, int macroKind, bool (*run)(FilterViewHook*))
{
    FilterCommandEntry e;
    e.commandId = commandId;
    e.macroKind = macroKind;
    e.runNow = run;
    registerFilterCommand(e);
}
