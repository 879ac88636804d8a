#pragma once
// Solid letters: a line of text whose outlines are extruded into depth,
// turned by two angles about the text's centre, projected through a pinhole
// camera and shaded pixel by pixel (picture, surface colour, one light)
// into a colour and a depth buffer, anti-aliased by the scanners' coverage.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/tiles/Color16.h"
#include "engine/tiles/TmpPolyPolygon.h"

namespace QV {

class GlyphSource;

struct TextPoint3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

// The surface being drawn: unit normal (a, b, c) and offset d of its
// plane, a wall's depth range, its n.L and whether it is a front face.
struct TextSurface {
    float a = 0;
    float b = 0;
    float c = 0;
    float d = 0;
    float minZ = 0;
    float maxZ = 0;
    float light = 0;
    bool front = false;
};

// One scanned primitive in drawing order: a wall quad (one contour) or the
// front face of a character (its contours, scanned even-odd), projected.
struct TextPrimitive {
    TextSurface surface;
    TmpPolyPolygon<float> shape;
};

// Where pixels go: rows top .. top + rows - 1 of the columns left ..
// left + stride - 1 of the output, four bytes R, G, B, A and one depth a
// pixel. Pixels of other rows or columns are dropped.
struct TextTarget {
    uint8_t* colour = nullptr;
    float* depth = nullptr;
    int left = 0;
    int top = 0;
    int stride = 0;
    int rows = 0;
};

struct TextTexel {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
};

class Tool3DString {
public:
    static constexpr int kFontSize = 2000;          // tenths of a point
    static constexpr float kFocalDistance = 3000.0f;
    static constexpr float kEmptyDepth = 300000.0f;  // 100 x the focal distance
    static constexpr float kFrontDepth = -900000.0f;
    static constexpr double kDegrees = 0.01745329277777778;
    // Buffers of more pixels than this are refused.
    static constexpr int64_t kMaxBufferPixels = int64_t(1) << 30;

    Tool3DString() = default;
    Tool3DString(const Tool3DString&) = delete;
    Tool3DString& operator=(const Tool3DString&) = delete;
    virtual ~Tool3DString() = default;

    void setup(const std::string& text, const std::string& fontName, int italic, int nominalWidth, int nominalHeight,
               int textureWidth, int textureHeight, const uint8_t* texturePixels, int tileTexture, int textureRepeat,
               int thickness, float verticalAngle, float horizontalAngle, float rollAngle, float lightX, float lightY,
               float lightZ, Color16 surfaceColor);

    // (Re)allocates the two buffers for the output size when it changed;
    // false (buffers freed) when the size is refused or memory is short.
    bool allocateBuffers();
    // Depth to the empty value, colour to zeros.
    void clearBuffers();
    // Draws the text into the buffers, which must have the output's size.
    void render();

    // The text's characters: a lead byte 0x81..0x9F or 0xE0..0xFC takes the
    // next byte as its trail; a lead byte at the end ends the text, as does
    // a NUL byte.
    static std::vector<uint32_t> characterCodes(const std::string& text);

    // The measuring pass with scale, depth and the picture's extents and
    // origin; false when the text measures nothing (nothing is drawn).
    bool measure(const std::vector<uint32_t>& codes);
    // The drawing pass as primitives in drawing order: per character its
    // walls facing the eye, then its front face. Needs measure first.
    void buildScene(const std::vector<uint32_t>& codes, std::vector<TextPrimitive>& out);
    // Both passes: false when there is nothing to draw.
    bool prepare(std::vector<TextPrimitive>& out);

    TextPoint3 rotate(const TextPoint3& p, const TextPoint3& centre) const;
    TextPoint3 unrotate(const TextPoint3& p, const TextPoint3& centre) const;
    TextPoint3 project(const TextPoint3& p) const;

    // --- the pixel pipeline; const, so bands may run it at once ---
    TextPoint3 intersectPlane(const TextSurface& s, const TextPoint3& origin, const TextPoint3& point) const;
    // 0 skip, 1 draw, 2 draw behind a partly covered pixel; may set the depth.
    int depthTest(const TextSurface& s, float& depth, uint8_t alpha, float z) const;
    void textureCoord(const TextPoint3& p, float& tx, float& ty) const;
    TextTexel sampleTexture(float tx, float ty) const;
    TextTexel fetchTexel(int i, int j) const;
    TextTexel shadeTexel(float tx, float ty, float faceLight) const;
    // One pixel of a surface with its coverage, into the target.
    void plotPixel(const TextSurface& s, const TextTarget& t, int x, int y, int coverage) const;

    // The scanners' callbacks with the renderer as context.
    static void edgePixel(void* self, int x, int y, int coverage);
    static void spanPixels(void* self, int x0, int x1, int y, int coverage);

    // --- parameters ---
    std::string text;
    std::string fontName;
    int32_t italic = 0;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    const uint8_t* texturePixels = nullptr;   // not owned
    int32_t tileTexture = 0;
    int32_t textureRepeat = 4;
    int32_t thickness = 50;
    float verticalAngle = 0;
    float horizontalAngle = 0;
    float rollAngle = 0;
    float lightPosition[3] = {0, 0, 0};
    Color16 surfaceColor;
    int32_t width = 0;
    int32_t height = 0;

    // --- working values of a render ---
    int32_t penPosition = 0;
    int32_t glyphAdvance = 0;
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    int32_t depth = 0;
    float scale = 0;
    int32_t textureOriginX = 0;
    int32_t textureOriginY = 0;
    int32_t textureExtentX = 1;
    int32_t textureExtentY = 1;
    float lightDir[3] = {0, 0, 0};
    float rotation[12] = {};   // sin, cos of vertical, horizontal, roll; then of their negatives
    float centerX = 0;
    float centerY = 0;
    int32_t fontSize = kFontSize;
    float focalDistance = kFocalDistance;
    int32_t drawingFront = 0;
    // 0 render and pump; 1 cancelled (walls skipped, front faces drawn);
    // -1 render without pumping.
    int32_t cancelRender = 0;
    int32_t fineCurves = 0;

    // Where characters come from, and what runs the message queue during
    // a preview (after each scanned run while cancelRender is 0).
    GlyphSource* glyphs = nullptr;
    std::function<void()> pump;

    int32_t bufferWidth = 0;
    int32_t bufferHeight = 0;
    std::vector<uint8_t> renderBuffer;
    std::vector<float> depthBuffer;

private:
    void computeRotation();
    void normaliseLight();
    void addWall(float ax, float ay, float bx, float by, std::vector<TextPrimitive>& out) const;
    void drawCharacter(const std::vector<std::vector<float>>& control, const std::vector<std::vector<float>>& faces,
                       std::vector<TextPrimitive>& out) const;

    const TextSurface* surface_ = nullptr;
    TextTarget target_;
};

} // namespace QV
