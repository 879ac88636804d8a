/*
 * Binds the blur and sharpen dialogs to their command ids, macro kinds and engines. The four blurs
 * differ in a compile-time kind, while sharpen edges has a record and engine function of its own.
 * Sharpen has no dialog or command class, just a function and two constants.
 */
#pragma once
// The blur and sharpen commands: the four blurs and sharpen edges with
// their dialogs, sharpen at once.
#include "filters/dialogs/model/BlurEngineFactory.h"
#include "filters/dialogs/model/RadiusRecords.h"
#include "filters/dialogs/blur/ShadingDialogs.h"
#include "filters/dialogs/commands/FilterCommand.h"

// A forward declaration is enough, since runSharp takes only a pointer.
class FilterViewHook;

// The four blurs share one record; the kind picks the engine.
template <QV::BlurEngineFactory::Blur Kind>
QV::Pinsel::Filter* shadingEngineFor(const QV::FilterShadingParam* r)
{
    // The kind comes from the template argument; the record's tag is not looked at here.
    return QV::BlurEngineFactory::engineFor(Kind, r);
}

// The traits expect a function that takes the record alone, so the kind is fixed in the function's
// type.
template <QV::BlurEngineFactory::Blur Kind, int CommandId, int MacroKind>
using ShadingCommandTraits = FilterCommandTraits<CommandId, MacroKind, QV::FilterShadingParam, shadingEngineFor<Kind>>;

using ShadingGaussCommandTraits = ShadingCommandTraits<QV::BlurEngineFactory::Blur::Gauss, 34097, 512>;
using ShadingEdgeCommandTraits = ShadingCommandTraits<QV::BlurEngineFactory::Blur::Edge, 34098, 513>;
using ShadingNoEdgeCommandTraits = ShadingCommandTraits<QV::BlurEngineFactory::Blur::NoEdge, 34099, 514>;
using UnSharpMaskCommandTraits = ShadingCommandTraits<QV::BlurEngineFactory::Blur::Unsharp, 34113, 517>;

using SharpEdgeCommandTraits =
    FilterCommandTraits<34115, 518, QV::FilterSharpEdgeParam, QV::BlurEngineFactory::engineFor>;

// The dialog works on its own derived record type, while the traits name the shared
// FilterShadingParam beneath it.
class CFilterShadingGauss : public CFilterCommand<FilterShadingGaussDlg, ShadingGaussCommandTraits> {};
class CFilterShadingEdge : public CFilterCommand<FilterShadingEdgeDlg, ShadingEdgeCommandTraits> {};
class CFilterShadingNoEdge : public CFilterCommand<FilterShadingNoEdgeDlg, ShadingNoEdgeCommandTraits> {};
class CFilterUnSharpMask : public CFilterCommand<FilterUnSharpMaskDlg, UnSharpMaskCommandTraits> {};
class CFilterSharpEdge : public CFilterCommand<FilterSharpEdgeDlg, SharpEdgeCommandTraits> {};

// The id and macro kind stand alone because no traits carry them for sharpen.
constexpr int kFilterSharpId = 34112;
constexpr int kSharpMacroKind = 516;

// Sharpen: the level-1 kernel.
bool runSharp(FilterViewHook* view);
