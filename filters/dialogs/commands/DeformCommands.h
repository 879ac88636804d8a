#pragma once
// The deformation commands: curved surface (seven sub-types under one
// record tag family), shake and glass.
#include <cstdint>

#include "engine/tiles/Color16.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/deform/FilterCurveDlg.h"
#include "filters/dialogs/deform/FilterGlassDlg.h"
#include "filters/dialogs/deform/FilterShakeDlg.h"
#include "filters/dialogs/model/DeformEngineFactory.h"

using ShakeCommandTraits = FilterCommandTraits<34946, 537, QV::FilterShakeParam, QV::DeformEngineFactory::engineFor>;
using GlassCommandTraits = FilterCommandTraits<34938, 544, QV::FilterGlassParam, QV::DeformEngineFactory::engineFor>;

class CFilterShake : public CFilterCommand<FilterShakeDlg, ShakeCommandTraits> {};
class CFilterGlass : public CFilterCommand<FilterGlassDlg, GlassCommandTraits> {};

// The curved-surface command: its dialog first, the command second. It
// renders the current sub-type's record; the runner records and the store
// keeps that record, with its tag.
class CFilterCurve : public FilterCurveDlg, public FilterCommandBase {
public:
    static constexpr int kCommandId = 34161;
    static constexpr int kMacroKind = 547;

    CFilterCurve() : FilterCurveDlg(nullptr) {}

    int DialogModal() override { return int(FilterCurveDlg::DoModal()); }
    // A block of one sub-type at that sub-type's size; it becomes the
    // current sub-type. Anything else is refused and changes nothing.
    bool SetParam(const void* block, int size) override { return FilterCurveDlg::SetParam(block, size); }
    int GetParamSize() override { return FilterCurveDlg::GetParamSize(); }
    bool GetParam(void* block, int size) override { return FilterCurveDlg::GetParam(block, size); }
    void Execute() override { FilterCurveDlg::Execute(); }
    int GetMacroKind() override { return kMacroKind; }
    void RecallParams(bool recall, bool remember) override { FilterCurveDlg::RecallParams(recall, remember); }
    int DialogId() override { return FilterCurveDlg::dialogId; }
    void ApplyParam(int32_t tag, const QV::CurveRecordSet* records) override;
};

// One registry entry per command class above.
void registerDeformCommands();
