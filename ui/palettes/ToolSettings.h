#pragma once
// The tools' settings as the panel keeps them, with their factory values.
// Values that a tool object of the tree holds are also written into it
// when its command is built; the rest live here until their classes come.
#include <cstdint>

struct ToolOptions {
    // Rectangles and ellipses (selection, fill, outline).
    uint8_t shapeFromCentre = 0;
    int32_t shapeConstraint = 0;
    float fixedWidth = 100.0f;
    float fixedHeight = 100.0f;
    float cornerRadius = 0.0f;
    int32_t cornerCount = 0;
    // The line.
    uint8_t lineFromCentre = 0;
    int32_t lineConstraint = 0;
    float lineWidth = 100.0f;
    float lineHeight = 100.0f;
    // Selections.
    int32_t selectionFeather = 0;
    int32_t selectionFunction = 0;
    int32_t wandFunction = 0;
    int32_t polygonInput = 0;
    uint8_t polygonDrag = 0;
    uint8_t polygonClosed = 1;
    // A lasso is drawn by a drag; clicks (0) and clicks with drags (2) are
    // chosen on its option page.
    int32_t lassoInput = 1;
    uint8_t lassoDrag = 0;
    uint8_t lassoMode = 0;
    int32_t lassoTolerance = 0x2000;
    int32_t lassoAntiAlias = 2;
    int32_t floodInput = 0;
    int32_t floodTolerance = 0x2000;
    int32_t floodAntiAlias = 2;
    int32_t bucketSource = 0;
    // Pens.
    int32_t brushDirection = 0;
    int32_t brushStep = 25;
    uint16_t paintOpacity = 0xFFFF;
    int32_t paintBlendMode = 1;
    uint16_t airbrushOpacity = 0xFFFF;
    int32_t stampOpacity = 0xFFFF;
    float waterDropStrength = 2.0f;
    uint16_t waterDropOpacity = 0xFFFF;
    int32_t smudgeMix = 0;
    int32_t eraserShape = 0;
    int32_t eraserMode = 1;
    uint16_t eraserOpacity = 0xFFFF;
    int32_t illuminationBrightness = 20;
    uint16_t illuminationOpacity = 0xFFFF;
    int32_t sharpenStrength = 2;
    uint16_t sharpenOpacity = 0xFFFF;
    uint16_t monoOpacity = 0xFFFF;
    int32_t mosaicDivisor = 4;
    uint16_t mosaicOpacity = 0xFFFF;
    uint8_t arcConnected = 0;
    // The image hose.
    int32_t hoseMode = 0;
    float hoseSizeFluctuation = 0.0f;
    float hoseStartScale = 1.0f;
    float hoseEndScale = 1.2f;
    float hosePenStep = 0.0f;
    uint16_t hoseStartOpacity = 0xFFFF;
    float hosePositionFluctuation = 0.0f;
    int32_t hoseDivisions = 100;
    int32_t hoseFlag = 1;

    // The input a polygon or lasso reads: 1 drag, 2 click and drag, 0 click.
    static int32_t effectiveInput(int32_t chosen, uint8_t dragFlag)
    {
        return chosen == 1 ? 1 : dragFlag ? 2 : 0;
    }
};
