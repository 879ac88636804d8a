#pragma once
// The blur and sharpen commands: the four blurs and sharpen edges with
// their dialogs, sharpen at once.
#include "filters/dialogs/model/BlurEngineFactory.h"
#include "filters/dialogs/model/RadiusRecords.h"
#include "filters/dialogs/blur/ShadingDialogs.h"
#include "filters/dialogs/commands/FilterCommand.h"

class FilterViewHook;

template <QV::BlurEngineFactory::Blur Kind, int CommandId, int MacroKind, bool OlderForm>
struct ShadingCommandTraits {
    using Record = QV::FilterShadingParam;
    static constexpr int kCommandId = CommandId;
    static constexpr int kTag = QV::BlurEngineFactory::tagOf(Kind);
    static constexpr int kMacroKind = MacroKind;
    static Record defaults() { return Record::defaults(kTag); }
    // Blocks of 12 bytes, and for the commands that take it the older
    // 8-byte {tag, whole-number radius}.
    static bool fromBlock(const void* block, int size, Record& out)
    {
        return QV::decodeShading(block, size, kTag, OlderForm, out);
    }
    static QV::Pinsel::Filter* engineFor(const Record& r) { return QV::BlurEngineFactory::engineFor(Kind, &r); }
    static void opening(Record&) {}
};

using ShadingGaussCommandTraits = ShadingCommandTraits<QV::BlurEngineFactory::Blur::Gauss, 34097, 512, true>;
using ShadingEdgeCommandTraits = ShadingCommandTraits<QV::BlurEngineFactory::Blur::Edge, 34098, 513, true>;
using ShadingNoEdgeCommandTraits = ShadingCommandTraits<QV::BlurEngineFactory::Blur::NoEdge, 34099, 514, false>;
using UnSharpMaskCommandTraits = ShadingCommandTraits<QV::BlurEngineFactory::Blur::Unsharp, 34113, 517, true>;

struct SharpEdgeCommandTraits {
    using Record = QV::FilterSharpEdgeParam;
    static constexpr int kCommandId = 34115;
    static constexpr int kTag = Record::kTag;
    static constexpr int kMacroKind = 518;
    static Record defaults() { return Record::defaults(); }
    static bool fromBlock(const void* block, int size, Record& out) { return QV::decodeRecord(block, size, out); }
    static QV::Pinsel::Filter* engineFor(const Record& r) { return QV::BlurEngineFactory::engineFor(&r); }
    static void opening(Record&) {}
};

class CFilterShadingGauss : public CFilterCommand<FilterShadingGaussDlg, ShadingGaussCommandTraits> {};
class CFilterShadingEdge : public CFilterCommand<FilterShadingEdgeDlg, ShadingEdgeCommandTraits> {};
class CFilterShadingNoEdge : public CFilterCommand<FilterShadingNoEdgeDlg, ShadingNoEdgeCommandTraits> {};
class CFilterUnSharpMask : public CFilterCommand<FilterUnSharpMaskDlg, UnSharpMaskCommandTraits> {};
class CFilterSharpEdge : public CFilterCommand<FilterSharpEdgeDlg, SharpEdgeCommandTraits> {};

constexpr int kFilterSharpId = 34112;
constexpr int kSharpMacroKind = 516;

// Sharpen: the level-1 kernel.
bool runSharp(FilterViewHook* view);
