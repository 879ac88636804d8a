/*
 * Turns a tool number into the engine's current command. SelectTool clears the shared pen state,
 * BuildCommand picks a compose, a gesture and a shape and wraps them in a new command, and Install
 * hands that to the engine and deletes the one before. The gestures, composes and pens belong to
 * the panel and serve several tools, so what one tool sets on them must be cleared before the next
 * is built. The image hose differs, as its command is one lasting object that is reused.
 */
#include "engine/tools/Cmd.h"
#include "engine/tools/CmdPath.h"
#include "engine/tools/CmdZoom.h"
#include "engine/tools/Pinsel.h"
#include "filters/framework/FilterOutFocus3.h"
#include "filters/framework/FilterSharp.h"
#include "filters/framework/point/FilterBrightContrast.h"
#include "filters/framework/point/FilterMono.h"
#include "filters/framework/point/FilterMozaic3.h"
#include "ui/palettes/CmdPanelTools.h"

bool CmdPanelTools::IsToolNumber(int id)
{
    // The numbers form two ranges with separate values beside them, so a plain test from lowest to
    // highest could accept numbers in between.
    return id == ToolCutter || (id >= ToolSelectRect && id <= ToolPan) || (id >= ToolStamp && id <= ToolPathConvert) ||
           id == ToolLasso;
}

// The caller takes over the returned command, except charPen, which must not be deleted. Null is a
// valid result: the eyedropper and the hand work through the mode alone. Path is written only for
// path tools, so the caller must set it to 0 first. Shared pens are changed on the way, which is
// why SelectTool resets them before this call.
QV::Pinsel::Cmd* CmdPanelTools::BuildCommand(int tool, int& mode, int& path)
{
    using QV::Pinsel;
    mode = InputEngine;
    auto std3 = [](Pinsel::Compose* c, Pinsel::UI* g, Pinsel::FormBase* f) -> Pinsel::Cmd* {
        return new Pinsel::CmdStd(c, g, f);
    };
    switch (tool) {
    case ToolSelectPolygon:
        return std3(&selectionCompose, PolygonRowGesture(options.polygonInput, options.polygonDrag, polygonGesture),
                    &polygonShape);
    case ToolMagicWand:
        // The cast gives both arms of the conditional a common base type.
        return std3(&wandCompose, options.floodInput == 1 ? static_cast<Pinsel::UI*>(&lassoGesture2) : &clickGesture,
                    &floodShape);
    case ToolFillPolygon:
        return std3(&paintCompose, PolygonRowGesture(options.polygonInput, options.polygonDrag, polygonGesture),
                    &polygonShape);
    case ToolBucket: {
        Pinsel::Compose* c = options.bucketSource == 0   ? static_cast<Pinsel::Compose*>(&paintCompose)
                             : options.bucketSource == 1 ? static_cast<Pinsel::Compose*>(&backgroundCompose)
                             : options.bucketSource == 2 ? static_cast<Pinsel::Compose*>(&eraseCompose)
                                                         : nullptr;
        // The limits keep the source within 0 to 2; another value would leave the switch and end
        // with no command.
        if (!c)
            break;
        return std3(c, options.floodInput == 1 ? static_cast<Pinsel::UI*>(&lassoGesture2) : &clickGesture,
                    &floodShape);
    }
    case ToolPolygon:
        return std3(&paintCompose, PolygonRowGesture(options.polygonInput, options.polygonDrag, polygonGesture),
                    &polygonLineShape);
    case ToolQuarterArc: return std3(&paintCompose, &fanGesture, &brushPen);
    case ToolArc: return std3(&paintCompose, &arcGesture, &brushPen);
    case ToolLasso:
        return std3(&selectionCompose, PolygonRowGesture(options.lassoInput, options.lassoDrag, polygonGesture2),
                    &lassoClipShape);
    case ToolSelectRect: return std3(&selectionCompose, &dragGesture, &rectShape);
    case ToolSelectOval: return std3(&selectionCompose, &dragGesture, &ovalShape);
    case ToolBrush:
        // SelectTool has just put the factory line mode and spacing back, so the brush's own are
        // set here. ApplyOptions does not write them, so a changed step reaches the pen when the
        // brush is built again.
        penGesture.block.lineMode = options.brushDirection;
        brushPen.spacingPercent = options.brushStep;
        return std3(&paintCompose, &penGesture, &brushPen);
    case ToolAirbrush:
        penGesture.block.repeatAtRest = 1;
        return std3(&airbrushCompose, &penGesture, &airbrushPen);
    case ToolEyedropper: mode = InputEyedropper; return nullptr;
    case ToolFillRect: return std3(&paintCompose, &dragGesture, &rectShape);
    case ToolFillOval: return std3(&paintCompose, &dragGesture, &ovalShape);
    case ToolSmudge:
        smudgeCompose.filter = nullptr;
        penGesture.block.smudge = 1;
        penGesture.block.spacing = 1.0f;
        // The mix must be rebuilt before its pointer is handed to the gesture, which would
        // otherwise keep the earlier one.
        RebuildSmudgeMix();
        penGesture.smudgeSource = smudgeMix_;
        return std3(&smudgeCompose, &penGesture, &smudgePen);
    // The drawing-filter tools: the compose takes the panel's filter first.
    case ToolWaterDrop:
        waterDropCompose.filter = waterDropFilter;
        return std3(&waterDropCompose, &penGesture, &brushPen);
    case ToolIllumination:
        illuminationCompose.filter = illuminationFilter;
        return std3(&illuminationCompose, &penGesture, &brushPen);
    case ToolSharpen: sharpenCompose.filter = sharpenFilter; return std3(&sharpenCompose, &penGesture, &brushPen);
    case ToolMono: monoCompose.filter = monoFilter; return std3(&monoCompose, &penGesture, &brushPen);
    case ToolMosaic: mosaicCompose.filter = mosaicFilter; return std3(&mosaicCompose, &penGesture, &brushPen);
    case ToolLoupe: return new QV::Pinsel::CmdZoom();
    case ToolRect: return std3(&paintCompose, &dragGesture, &rectLineShape);
    case ToolOval: return std3(&paintCompose, &dragGesture, &ovalLineShape);
    case ToolLine: return std3(&paintCompose, &lineGesture, &brushPen);
    case ToolEraser: {
        // Mode 1 erases through eraseCompose; the other allowed mode, 0, paints with the
        // background compose.
        Pinsel::Compose* c = options.eraserMode == 1 ? static_cast<Pinsel::Compose*>(&eraseCompose)
                                                     : static_cast<Pinsel::Compose*>(&backgroundCompose);
        switch (options.eraserShape) {
        case 0: return std3(c, &penGesture, &brushPen);
        // The box shapes use a drag gesture of their own, so the fixed size and centre options
        // that ApplyOptions gives to dragGesture do not reach the eraser. The corner settings do,
        // since rectShape and ovalShape are shared.
        case 1: return std3(c, &eraserDragGesture, &rectShape);
        case 2: return std3(c, &eraserDragGesture, &ovalShape);
        case 3: return std3(c, &lassoGesture, &polygonShape);
        default: break;
        }
        mode = InputNone;
        return nullptr;
    }
    case ToolText: return new QV::Pinsel::CmdMoveSelection();
    case ToolPan: mode = InputPan; return nullptr;
    case ToolStamp:
        penGesture.block.clone = 1;
        // The opacity goes into the shared brush pen, so SelectTool must set it back to 0xFFFF or
        // the next brush would paint with the stamp's.
        brushPen.opacity = uint16_t(options.stampOpacity & 0xFFFF);
        return std3(&stampCompose, &penGesture, &brushPen);
    case ToolImageHose:
        if (charPen) {
            CopyHoseSettings();
            mode = InputEngine;
            return charPen;
        }
        break;
    default: break;
    }
    // The path tools: a new path command at every choice, and paths shown
    // highlighted while one is current.
    Pinsel::Cmd* pathTool = nullptr;
    // Reached also by tools that broke out above, such as a hose without its pen; they match no
    // case here and end with InputNone.
    switch (tool) {
    case ToolCutter: pathTool = new Pinsel::CmdPathBezCut(); break;
    case ToolPathDirect: pathTool = new Pinsel::CmdPathEdit(); break;
    case ToolPathObject: pathTool = new Pinsel::CmdPathEditObject(); break;
    case ToolPathConvert: pathTool = new Pinsel::CmdPathEditHandle(); break;
    case ToolPathRect: pathTool = new Pinsel::CmdPathRect(); break;
    case ToolPathOval: pathTool = new Pinsel::CmdPathOval(); break;
    case ToolPathPen: pathTool = new Pinsel::CmdPathBezIn(); break;
    case ToolPathAdd: pathTool = new Pinsel::CmdPathPtIns(); break;
    case ToolPathDelete: pathTool = new Pinsel::CmdPathPtDel(); break;
    default: break;
    }
    if (pathTool) {
        path = 1;
        return pathTool;
    }
    // Rows whose tool classes are not in the tree, and numbers outside the
    // table, install no command.
    mode = InputNone;
    return nullptr;
}

// The polygon gesture is a parameter because the lasso has its own, polygonGesture2, with its own
// drag setting. A drag input uses the shared lassoGesture instead; both other inputs use the
// polygon, whose dragAddsPoints ApplyOptions has already set.
QV::Pinsel::UI* CmdPanelTools::PolygonRowGesture(int32_t input, uint8_t drag, QV::Pinsel::UIPolygon& polygon)
{
    const int32_t effective = ToolOptions::effectiveInput(input, drag);
    if (effective == 1)
        return &lassoGesture;
    return &polygon;
}

// Needs a non-null charPen; both callers test it first.
void CmdPanelTools::CopyHoseSettings()
{
    const ToolOptions& o = options;
    charPen->setMode(o.hoseMode);
    charPen->sizeJitter = o.hoseSizeFluctuation;
    charPen->spacingFactor = o.hosePenStep;
    charPen->minOpacity = o.hoseStartOpacity;
    charPen->maxOpacity = 0xFFFF;
    charPen->blendMode = o.hoseFlag;
    charPen->setMinScale(o.hoseStartScale);
    charPen->setMaxScale(o.hoseEndScale);
    charPen->setCountSpan(o.hoseDivisions);
    charPen->scatter = o.hosePositionFluctuation;
}

void CmdPanelTools::HoseSettingsChanged()
{
    // With the hose current, its pen is updated in place and no gesture is cancelled. Otherwise
    // the hose is selected, without telling the tool and pen boxes.
    if (charPen && currentCommand_ == charPen)
        CopyHoseSettings();
    else
        SelectTool(ToolImageHose, false);
}

void CmdPanelTools::Install(QV::Pinsel::Cmd* fresh)
{
    QV::Pinsel::Cmd* old = currentCommand_;
    // The engine lets go of the old command before it is deleted; a path of
    // clicks it left unfinished ends unapplied.
    if (engine_) {
        if (old != fresh)
            engine_->cancelGesture();
        engine_->setTool(fresh);
    }
    currentCommand_ = fresh;
    // Old and fresh are the same when the hose is chosen twice, and deleting then would destroy
    // the command just installed. The member already points to the new command, so it never holds
    // a deleted one.
    if (old && old != fresh && old != charPen)
        delete old;
    if (fresh && engine_)
        engine_->eraseCompose = &clearingCompose;
}

bool CmdPanelTools::SelectTool(int tool, bool notify)
{
    if (notify) {
        events_->toolBoxTool(tool);
        events_->penBoxTool(tool);
    }
    // Without this reset a brush chosen after the stamp would still clone, and one chosen after
    // the airbrush would still repeat at rest.
    penGesture.block.smudge = 0;
    penGesture.block.clone = 0;
    penGesture.block.repeatAtRest = 0;
    penGesture.block.spacing = 0.0f;
    penGesture.block.lineMode = 0;
    penGesture.smudgeSource = nullptr;
    brushPen.opacity = 0xFFFF;
    brushPen.spacingPercent = 25;
    // The mode stays at none while commands are swapped, and the new one is set only after the
    // command is in place.
    inputMode = InputNone;
    int path = 0;
    int mode = InputNone;
    QV::Pinsel::Cmd* fresh = BuildCommand(tool, mode, path);
    Install(fresh);
    tool_ = tool;
    inputMode = mode;
    // The loupe leaves the path mode as it was, so zooming during path work keeps the paths
    // highlighted. Going from the path pen to the loupe and then to the brush sends one change,
    // from 1 to 0, at the brush.
    if (tool != ToolLoupe && path != pathMode) {
        pathMode = path;
        events_->pathModeChanged(pathMode);
    }
    // Tells whether the number is a known tool, not whether a command was installed: the hand
    // gives true with no command.
    return IsToolNumber(tool);
}
