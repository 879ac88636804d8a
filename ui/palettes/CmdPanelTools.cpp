/*
 * Builds, binds and releases the objects that the painting commands share. Composes and gestures
 * hold plain pointers to colour, gradient and filter nodes which this class owns, so teardown
 * follows one order: the engine drops the command, the command is deleted, the borrowed pointers
 * are cleared, and then the nodes go. The same release routine serves the destructor and a
 * constructor that fails halfway.
 */
#include "ui/palettes/CmdPanelTools.h"

#include "engine/tools/Cmd.h"
#include "engine/tools/Pinsel.h"
#include "filters/framework/FilterOutFocus3.h"
#include "filters/framework/FilterSharp.h"
#include "filters/framework/point/FilterBrightContrast.h"
#include "filters/framework/point/FilterMono.h"
#include "filters/framework/point/FilterMozaic3.h"

namespace {
constexpr float kPenRadius = 16.0f;
constexpr int kPenStep = 25;

// Deletes what the pointer owns and leaves it null.
template <class T>
void deleteAndClear(T*& p)
{
    // Deleting null does nothing, so ReleaseNodes can run when only some of the objects were made.
    delete p;
    p = nullptr;
}
}

// Without a listener the panel's own default events object stands in, so events_ is not null after
// construction.
CmdPanelTools::CmdPanelTools(PanelEvents* events)
    : dragGesture(QV::Pinsel::UIDrag::Free, 0, 100.0f, 100.0f),
      lineGesture(QV::Pinsel::UIDrag::Free, 0, 100.0f, 100.0f),
      eraserDragGesture(QV::Pinsel::UIDrag::Free, 0, 100.0f, 100.0f),
      brushPen(kPenRadius, kPenStep),
      rectLineShape(0.0f),
      ovalLineShape(0),
      airbrushPen(kPenRadius, kPenStep),
      smudgePen(kPenRadius, kPenStep),
      events_(events ? events : &defaultEvents_)
{
    rectLineShape.lineWidth = 10.0f;
    ovalLineShape.lineWidth = 10.0f;
    for (QV::Pinsel::ComposeBitmap* c : {&paintCompose, &backgroundCompose, &airbrushCompose, &stampCompose})
        c->initPaint(1);
    // A throw below leaves the members to their destructors and the nodes
    // to ReleaseNodes.
    try {
        drawColor_ = new QV::FBitmapSimpleColor(QV::Color16{0, 0, 0, 0xFFFF});
        backColor_ = new QV::FBitmapSimpleColor(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
        paintSourceKind = 0;
        // The three composes share one colour node and none of them owns it.
        for (QV::Pinsel::ComposeBitmap* c : {&paintCompose, &airbrushCompose, &stampCompose}) {
            c->provider = nullptr;
            c->source = drawColor_;
        }
        backgroundCompose.provider = nullptr;
        backgroundCompose.source = backColor_;
        eraseCompose.sourceOverride = backColor_;
        clearingCompose.sourceOverride = backColor_;
        // Sources without a size, like the textures: a bounded node of no
        // size would cover nothing and a gradient stroke would paint nothing.
        gradient_ = new QV::FBitmapGrad(0, 0, 0);
        gradient_->boundless = 1;
        texture_ = new QV::FBitmapTexture();
        toneGradient_ = new QV::FBitmapGrad(0, 0, 0);
        toneGradient_->boundless = 1;
        toneTexture_ = new QV::FBitmapTexture();
        SetGradientRamp(QV::Color16{0, 0, 0, 0xFFFF}, QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 0);
        // Paint starts from the solid draw colour, whatever source the gradient call above
        // selected.
        paintSourceKind = 0;
        paintCompose.source = drawColor_;
        SetToneGradientRamp(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, QV::Color16{0, 0, 0, 0xFFFF},
                            QV::FBitmapGrad::ShapeLinear);
        paintCompose.secondCoverage = nullptr;
        // Radius 8 and density 50 give a 17 × 17 stamp that is full out to 4.1 pixels and fades
        // beyond.
        brushPen.BuildStamp(8.0f, 50.0f, 100.0f, 0.0f);
        airbrushPen.BuildStamp(8.0f, 50.0f, 100.0f, 0.0f);
        brushPen.pressureOpacity = 1;
        airbrushPen.pressureOpacity = 1;
        airbrushPen.opacity = 0x8000;
        smudgePen.setBrushSize(8.0f);
        smudgePen.opacity = 0xF800;
        charPen = new QV::Pinsel::CmdCharPen();
        waterDropFilter = new QV::Pinsel::FilterOutFocus3(2.0f, 0, 1);
        illuminationFilter = new QV::Pinsel::FilterBrightContrast();
        sharpenFilter = new QV::Pinsel::FilterSharp(0);
        monoFilter = new QV::Pinsel::FilterMono();
        mosaicFilter = new QV::Pinsel::FilterMozaic3(4, 4);
        BuildCheckPattern();
        // Comes last, once the nodes, filters and char pen exist for the settings to work on.
        ResetAllToolSettings();
    } catch (...) {
        ReleaseNodes();
        throw;
    }
}

CmdPanelTools::~CmdPanelTools()
{
    // The engine must let go of the command before it is deleted; a tool set by someone else is
    // left alone.
    if (engine_ && engine_->tool == currentCommand_)
        engine_->setTool(nullptr);
    // The char pen can be the current command but is freed by ReleaseNodes, so deleting it here
    // would free it twice.
    if (currentCommand_ != charPen)
        delete currentCommand_;
    currentCommand_ = nullptr;
    ReleaseNodes();
}

void CmdPanelTools::ReleaseNodes()
{
    // A texture lets go of its child before it goes.
    const auto releaseTexture = [](QV::FBitmapTexture*& texture) {
        if (texture) {
            ExchangeChild(texture, nullptr);
            deleteAndClear(texture);
        }
    };
    // The filter composes never own the panel's filters.
    for (QV::Pinsel::ComposeFilter* c :
         {&smudgeCompose, &waterDropCompose, &illuminationCompose, &sharpenCompose, &monoCompose, &mosaicCompose})
        c->filter = nullptr;
    deleteAndClear(waterDropFilter);
    deleteAndClear(illuminationFilter);
    deleteAndClear(sharpenFilter);
    deleteAndClear(monoFilter);
    deleteAndClear(mosaicFilter);
    // These composes are members and outlive this call, so their pointers are cleared before the
    // nodes they point to are deleted.
    for (QV::Pinsel::ComposeBitmap* c : {&paintCompose, &backgroundCompose, &airbrushCompose, &stampCompose}) {
        c->source = nullptr;
        c->secondCoverage = nullptr;
    }
    eraseCompose.sourceOverride = nullptr;
    clearingCompose.sourceOverride = nullptr;
    deleteAndClear(drawColor_);
    deleteAndClear(backColor_);
    deleteAndClear(gradient_);
    deleteAndClear(charPen);
    // The pen gesture borrows the mixed colour, so its pointer goes first.
    penGesture.smudgeSource = nullptr;
    deleteAndClear(smudgeMix_);
    releaseTexture(texture_);
    deleteAndClear(toneGradient_);
    releaseTexture(toneTexture_);
    deleteAndClear(hoseImage);
}

void CmdPanelTools::BindEngine(QV::Pinsel* engine)
{
    // The previous engine gives up the command before another one gets it, even when the new
    // engine is null.
    if (engine_ && engine_->tool == currentCommand_)
        engine_->setTool(nullptr);
    engine_ = engine;
    if (engine_) {
        engine_->setTool(currentCommand_);
        // Without a current command the engine's eraseCompose stays as it was.
        if (currentCommand_)
            engine_->eraseCompose = &clearingCompose;
    }
}

// Cells are 8 × 8 pixels and the pattern repeats every 64. Pixel (0, 0) gives 0xCC00, (8, 0) gives
// 0xFFFF because the cell sum is 1, and (8, 8) is grey again. Odd pixel rows are white throughout,
// so grey cells appear striped.
uint16_t CmdPanelTools::CheckPatternValue(int x, int y)
{
    const int cx = (x >> 3) & 7;
    const int cy = (y >> 3) & 7;
    if ((y & 7) & 1)
        return 0xFFFF;
    return ((cx + cy) & 1) == 0 ? 0xCC00 : 0xFFFF;
}

void CmdPanelTools::BuildCheckPattern()
{
    // The three planes get equal values, which makes the pattern a neutral grey and white.
    for (std::vector<uint16_t>& plane : checkPattern) {
        plane.assign(size_t(kCheckSide) * kCheckSide, 0);
        for (int y = 0; y < kCheckSide; ++y)
            for (int x = 0; x < kCheckSide; ++x)
                plane[size_t(y) * kCheckSide + x] = CheckPatternValue(x, y);
    }
}
