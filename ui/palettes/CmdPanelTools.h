#pragma once
// The command panel's painting state without its window: the current tool
// and its engine command, the colours and paint sources, and every tool
// object the commands are built from. The panel owns all of it; a command
// only points at its compose, gesture and shape.
#include <cstdint>
#include <vector>

#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/FBitmapTexture.h"
#include "engine/tiles/Color16.h"
#include "engine/tools/CmdCharPen.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/ComposeErase.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/ComposeSelection.h"
#include "engine/tools/gestures/UIDrag.h"
#include "engine/tools/gestures/UIFan.h"
#include "engine/tools/gestures/UIFan2.h"
#include "engine/tools/gestures/UILasso.h"
#include "engine/tools/gestures/UIPen.h"
#include "engine/tools/gestures/UIPolygon.h"
#include "engine/tools/gestures/UISingle.h"
#include "engine/tools/shapes/FormFlood.h"
#include "engine/tools/shapes/FormOval.h"
#include "engine/tools/shapes/FormPolygon.h"
#include "engine/tools/shapes/FormRect.h"
#include "ui/palettes/CWFormPen.h"
#include "ui/palettes/PanelEvents.h"
#include "ui/palettes/ToolPanelState.h"
#include "ui/palettes/ToolSettings.h"
#include "ui/palettes/ToolSettingsRecords.h"

class CmdPanelTools {
public:
    // Tool numbers: the command ids of the tool box's buttons.
    enum Tool : int {
        ToolCutter = 1099,
        ToolSelectRect = 1109,
        ToolSelectOval = 1110,
        ToolSelectPolygon = 1111,
        ToolMagicWand = 1112,
        ToolBrush = 1113,
        ToolAirbrush = 1114,
        ToolEyedropper = 1115,
        ToolFillRect = 1116,
        ToolFillOval = 1117,
        ToolFillPolygon = 1118,
        ToolBucket = 1119,
        ToolWaterDrop = 1120,
        ToolSmudge = 1121,
        ToolLoupe = 1122,
        ToolRect = 1123,
        ToolOval = 1124,
        ToolPolygon = 1125,
        ToolLine = 1126,
        ToolEraser = 1127,
        ToolText = 1128,
        ToolPan = 1129,
        ToolStamp = 1134,
        ToolIllumination = 1135,
        ToolSharpen = 1136,
        ToolMono = 1137,
        ToolMosaic = 1138,
        ToolImageHose = 1139,
        ToolQuarterArc = 1140,
        ToolArc = 1141,
        ToolPathDirect = 1142,
        ToolPathObject = 1143,
        ToolPathRect = 1144,
        ToolPathOval = 1145,
        ToolPathPen = 1146,
        ToolPathAdd = 1147,
        ToolPathDelete = 1148,
        ToolPathConvert = 1149,
        ToolLasso = 1956,
    };
    // What the view's mouse handlers do.
    enum InputMode : int {
        InputNone = 0,
        InputEngine = 1,
        InputPan = 2,
        InputEyedropper = 4,
        InputEyedropperPressed = 5,
    };
    // Tone (pattern) sources.
    enum PatternSource : int { PatternNone = 0, PatternToneGrad = 1, PatternToneTexture = 2 };

    explicit CmdPanelTools(PanelEvents* events = nullptr);
    virtual ~CmdPanelTools();
    CmdPanelTools(const CmdPanelTools&) = delete;
    CmdPanelTools& operator=(const CmdPanelTools&) = delete;

    // Whether a number is a tool of the table (the tool-id route takes these).
    static bool IsToolNumber(int id);

    // The engine the commands go to (may be null).
    void BindEngine(QV::Pinsel* engine);
    QV::Pinsel* Engine() const { return engine_; }
    void SetEvents(PanelEvents* events) { events_ = events; }
    PanelEvents& Events() { return *events_; }

    // Makes tool current: with notify the tool box and pen box are told
    // first; the engine holds the new command before the old one goes. A
    // number outside the table, or a row whose tool classes are not there,
    // leaves the engine without a tool; false for a number outside it.
    bool SelectTool(int tool, bool notify);
    int CurrentTool() const { return tool_; }
    QV::Pinsel::Cmd* CurrentCommand() const { return currentCommand_; }
    // The image hose's settings changed: a current hose command takes them,
    // else the hose is chosen again (notify 0) to build from them.
    void HoseSettingsChanged();

    // Colours and sources; every replacement builds the new node first.
    void SetColor(const QV::Color16& colour);
    void SetBackColor(const QV::Color16& colour);
    QV::Color16 DrawColor() const;
    QV::Color16 BackColor() const;
    QV::FBitmapSimpleColor* DrawColorNode() const { return drawColor_; }
    QV::FBitmapSimpleColor* BackColorNode() const { return backColor_; }
    // The gradient from its end colours and shape; the panel takes node.
    void SetGradientRamp(const QV::Color16& a, const QV::Color16& b, int shape);
    void SetGradientBitmap(QV::FBitmapGrad* node);
    void SetTexture(QV::FBitmap* image);
    void SetToneGradientRamp(const QV::Color16& a, const QV::Color16& b, int shape);
    // The tone gradient takes ramp (owned) and shape.
    void SetToneGradientNode(QV::FBitmap* ramp, int shape);
    void SetToneTexture(QV::FBitmap* image);
    void SetPatternSource(int source);
    QV::FBitmapGrad* Gradient() const { return gradient_; }
    QV::FBitmapTexture* Texture() const { return texture_; }
    QV::FBitmapGrad* ToneGradient() const { return toneGradient_; }
    QV::FBitmapTexture* ToneTexture() const { return toneTexture_; }
    QV::FBitmap* SmudgeMixColor() const { return smudgeMix_; }

    // The freehand pen gesture's smoothing flag, written before each press.
    void SetPenSmoothing(bool on) { penGesture.block.smoothing = on ? 1 : 0; }

    // Per-tool settings (ToolSettingsApply.cpp): Get, Set and Reset of
    // each record; a set limits every field before the tools see it.
#define TV_PANEL_RECORD(R) \
    void Get##R(R& r) const; \
    void Set##R(const R& r); \
    void Reset##R();
    TV_TOOL_RECORDS(TV_PANEL_RECORD)
#undef TV_PANEL_RECORD
    void ResetAllToolSettings();
    void SetComposeOpacity(QV::Pinsel::Compose& compose, uint16_t level);
    // The options written into the tool objects that hold them.
    void ApplyOptions();

    // The 500-byte panel state (ToolPanelState.cpp).
    void SaveToolState(uint8_t out[ToolPanelState::kSize]) const;
    // Applies a stored state of exactly 500 bytes, or of the older 444
    // bytes without the window part; false (nothing changed) otherwise.
    bool RestoreToolState(const uint8_t* data, size_t length);
    // The window part as the window half keeps it.
    virtual PanelWindowPart SaveWindowPart() const;
    virtual void ApplyWindowPart(const PanelWindowPart& part, bool present) { (void)part; (void)present; }
    // The boxes laid out from the stored tool-box customisation.
    virtual void ApplyToolBoxLayout() {}
    // The tool the option page shows.
    virtual int OptionPageTool() const { return tool_; }

    int paintSourceKind = 0;
    int pathMode = 0;
    int inputMode = InputNone;
    int batchIndex = -1;
    // The options the tools are built from (ToolSettings.h).
    ToolOptions options;

    // The tool objects, in construction order.
    QV::Pinsel::ComposeBitmap paintCompose;
    QV::Pinsel::ComposeErase eraseCompose;
    QV::Pinsel::ComposeBitmap backgroundCompose;
    QV::Pinsel::ComposeSelection selectionCompose;
    QV::Pinsel::ComposeSelection wandCompose;
    QV::Pinsel::ComposeErase clearingCompose;
    QV::Pinsel::UIPen penGesture;
    QV::Pinsel::UIDrag dragGesture;
    QV::Pinsel::UIDrag lineGesture;
    QV::Pinsel::UIDrag eraserDragGesture;
    QV::Pinsel::UISingle clickGesture;
    CWFormPen brushPen;
    QV::Pinsel::FormRect rectShape;
    QV::Pinsel::FormOval ovalShape;
    QV::Pinsel::FormRectLine rectLineShape;
    QV::Pinsel::FormOvalLine ovalLineShape;
    QV::Pinsel::ComposeBitmap airbrushCompose;
    CWFormPen airbrushPen;
    QV::Pinsel::ComposeFilter smudgeCompose;
    CWFormPen smudgePen;
    QV::Pinsel::ComposeFilter waterDropCompose;
    QV::Pinsel::ComposeFilter illuminationCompose;
    QV::Pinsel::ComposeFilter sharpenCompose;
    QV::Pinsel::ComposeFilter monoCompose;
    QV::Pinsel::ComposeFilter mosaicCompose;
    // The drawing-filter tools' filters: the panel owns them, their composes
    // only point at them while the tool is current.
    QV::Pinsel::FilterOutFocus3* waterDropFilter = nullptr;
    QV::Pinsel::FilterBrightContrast* illuminationFilter = nullptr;
    QV::Pinsel::FilterSharp* sharpenFilter = nullptr;
    QV::Pinsel::FilterMono* monoFilter = nullptr;
    QV::Pinsel::FilterMozaic3* mosaicFilter = nullptr;
    QV::Pinsel::ComposeBitmap stampCompose;
    QV::Pinsel::UILasso lassoGesture;
    QV::Pinsel::UILasso lassoGesture2;
    QV::Pinsel::UIPolygon polygonGesture;
    QV::Pinsel::UIPolygon polygonGesture2;
    QV::Pinsel::UIFan fanGesture;
    QV::Pinsel::UIFan2 arcGesture;
    QV::Pinsel::FormPolygon polygonShape;
    QV::Pinsel::FormFlood floodShape{8192, 2, 0, 0, 2048};
    QV::Pinsel::FormPolygonLine polygonLineShape{5.0f, 5.0f, 1};
    QV::Pinsel::FormFloodLassoClip lassoClipShape{8192, 2, 1, 0, 2048};
    // The 64 x 64 pattern drawn behind transparent pixels: red, green and
    // blue planes, row by row.
    static constexpr int kCheckSide = 64;
    std::vector<uint16_t> checkPattern[3];
    // The image-hose command; never deleted by a tool switch.
    QV::Pinsel::CmdCharPen* charPen = nullptr;
    // The layer tree the image hose sprays; owned.
    QV::FBitmap* hoseImage = nullptr;

    // The check pattern's rule: grey in even rows of cells whose column and
    // row sum is even, white elsewhere.
    static uint16_t CheckPatternValue(int x, int y);

protected:
    // The command of a row, null when the row installs none; sets path.
    QV::Pinsel::Cmd* BuildCommand(int tool, int& mode, int& path);
    void Install(QV::Pinsel::Cmd* fresh);
    void RebuildSmudgeMix();
    // The gesture of a polygon row: the polygon for click input (0, 2), the
    // lasso for drag input (1).
    QV::Pinsel::UI* PolygonRowGesture(int32_t input, uint8_t drag, QV::Pinsel::UIPolygon& polygon);
    // The image-hose settings copied into the char pen.
    void CopyHoseSettings();
    static void ExchangeChild(QV::FBitmap* node, QV::FBitmap* child);
    void BuildCheckPattern();
    void ReleaseNodes();

    PanelEvents defaultEvents_;
    PanelEvents* events_;
    QV::Pinsel* engine_ = nullptr;
    QV::Pinsel::Cmd* currentCommand_ = nullptr;
    int tool_ = 0;
    QV::FBitmapSimpleColor* drawColor_ = nullptr;
    QV::FBitmapSimpleColor* backColor_ = nullptr;
    QV::FBitmapGrad* gradient_ = nullptr;
    QV::FBitmapTexture* texture_ = nullptr;
    QV::FBitmapGrad* toneGradient_ = nullptr;
    QV::FBitmapTexture* toneTexture_ = nullptr;
    QV::FBitmapSimpleColor* smudgeMix_ = nullptr;
};
