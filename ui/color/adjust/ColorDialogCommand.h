#pragma once
// A command on a dialog with its own untagged block: the dialog answers for
// both bases, the command's ApplyParam builds and runs the engine.
#include "filters/dialogs/commands/FilterCommand.h"

template <class Dlg, int Kind, int Command>
class ColorDialogCommand : public Dlg, public FilterCommandBase {
public:
    static constexpr int kCommandId = Command;
    static constexpr int kMacroKind = Kind;
    ColorDialogCommand() : Dlg(nullptr) {}
    int DialogModal() override { return int(Dlg::DoModal()); }
    bool SetParam(const void* block, int size) override { return Dlg::SetParam(block, size); }
    int GetParamSize() override { return Dlg::GetParamSize(); }
    bool GetParam(void* block, int size) override { return Dlg::GetParam(block, size); }
    void Execute() override { Dlg::Execute(); }
    int GetMacroKind() override { return Kind; }
    void RecallParams(bool recall, bool remember) override { Dlg::RecallParams(recall, remember); }
    int DialogId() override { return Dlg::dialogId; }
};
