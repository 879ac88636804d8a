#pragma once
// The deformation commands: curved surface (seven sub-types under one
// record tag family), shake and glass.
#include <cstdint>

#include "engine/tiles/Color16.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/deform/FilterGlassDlg.h"
#include "filters/dialogs/deform/FilterShakeDlg.h"
#include "filters/dialogs/model/DeformEngineFactory.h"

struct ShakeCommandTraits {
    static constexpr int kCommandId = 34946;
    static constexpr int kMacroKind = 537;
    static QV::Pinsel::Filter* engineFor(const QV::FilterShakeParam& r) { return QV::DeformEngineFactory::engineFor(&r); }
};

struct GlassCommandTraits {
    static constexpr int kCommandId = 34938;
    static constexpr int kMacroKind = 544;
    static QV::Pinsel::Filter* engineFor(const QV::FilterGlassParam& r) { return QV::DeformEngineFactory::engineFor(&r); }
};

class CFilterShake : public CFilterCommand<FilterShakeDlg, ShakeCommandTraits> {};
class CFilterGlass : public CFilterCommand<FilterGlassDlg, GlassCommandTraits> {};

// The curved-surface globals: the current sub-type and the seven records,
// shared by every use of the command in the run.
namespace CurveGlobals {
int32_t& currentTag();
QV::CurveRecordSet& records();
void resetForTest();
} // namespace CurveGlobals

// The curved-surface command on the windowless stand-in until its dialog
// comes: it renders the current sub-type's record; the runner records and
// the store keeps that record, with its tag.
class CFilterCurve : public CFilterBase {
public:
    static constexpr int kCommandId = 34161;
    static constexpr int kMacroKind = 547;

    int DoModal() override;
    void Execute() override;
    // A block of one sub-type at that sub-type's size; it becomes the
    // current sub-type. Anything else is refused and changes nothing.
    bool SetParam(const void* block, int size) override;
    int GetParamSize() override;
    bool GetParam(void* buffer, int size) override;
    int GetMacroKind() override { return kMacroKind; }
    // The command panel's colours, copied into the raster record when the
    // command opens.
    void SetPanelColors(const QV::Color16& draw, const QV::Color16& back);
    // Copies them into the raster record, as the command opens.
    void takePanelColours();

    QV::Color16 drawColour{0, 0, 0, 0xFFFF};
    QV::Color16 backColour{0, 0, 0, 0xFFFF};
};

// One registry entry per command class above.
void registerDeformCommands();
