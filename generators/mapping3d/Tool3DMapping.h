#pragma once
// The 3D mapping tool: a picture or a plain colour on a sphere, a cube, two
// pyramids, an octahedron, a disc, a plate or a triangle plate, turned by
// two angles, lit from one direction and drawn anti-aliased as RGBA bytes.
// The set-up fixes the output size and precomputes the tables; a render
// then either runs over the whole output buffer on the calling thread,
// pumping messages for a preview, or fills any window of output rows from
// read-only state, so that the final render's bands run on every core.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/tiles/Color16.h"
#include "engine/tiles/Rect.h"
#include "filters/engines/common/Vector3.h"

namespace QV {

// The light handed to the set-up: where it comes from, a slot the set-up
// overwrites with the normalised direction, a colour no renderer reads and
// the ambient term.
struct LightSettings {
    Vector3 lightVector{-100.0f, 100.0f, 100.0f};
    Vector3 direction{-1.0f, 1.0f, 1.0f};
    Vector3 lightColor{1.0f, 1.0f, 1.0f};
    Vector3 ambient{0.3f, 0.3f, 0.3f};
};

struct FaceVertex {
    float x = 0, y = 0, z = 0;
    float spare[3] = {0, 0, 0};
    int screenX = 0, screenY = 0;
    float u = 0, v = 0;

    void set(float px, float py, float pz, float pu, float pv);
    Vector3 position() const { return Vector3(x, y, z); }
};

struct Face {
    FaceVertex corner[4];
    float plane[4] = {0, 0, 0, 0};
    Vector3 faceNormal;
    Vector3 faceAngles;

    Face() = default;
    Face(const FaceVertex& p0, const FaceVertex& p1, const FaceVertex& p2, const FaceVertex& p3);
    // Normal from the first three corners (pointing out of the shape) and
    // the plane through p0.
    void computePlane();
};

// Output pixels a render writes: columns left .. left + width - 1 and rows
// top .. top + height - 1 of the output, 4 bytes R, G, B, A each, row r at
// pixels + r * width * 4.
struct MappingWindow {
    uint8_t* pixels = nullptr;
    int left = 0, top = 0, width = 0, height = 0;
};

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

class Tool3DMapping {
public:
    enum Shape : int {
        Sphere = 0,
        Cube = 1,
        TriangularPyramid = 2,
        SquarePyramid = 3,
        Octahedron = 4,
        Disc = 5,
        Plate = 6,
        TrianglePlate = 7,
    };
    // Called where a preview lets the dialog run: once per row of the
    // ray-cast shapes, once per interior run of the faces.
    using Pump = std::function<void()>;

    Tool3DMapping();

    void setup(int shape, int width, int height, float angleX, float angleY, float angleZ, int repeat, uint8_t tile,
               const Color16& baseColour, const LightSettings& light, int textureWidth, int textureHeight,
               const uint8_t* texturePixels);
    void setOutputSize(int w, int h);

    // The output buffer: outWidth x outHeight zeroed pixels; false (and no
    // buffer) when the size is refused.
    bool allocateOutput();
    void freeOutput();

    // The preview: the renderer of the shape over the whole buffer, the
    // pump called while cancelState is 0.
    void renderPreview(const Pump& pump);
    // The final form over the whole buffer: no pumping, no cancelling.
    void renderFinal(int mode);

    // For the final render in bands: fixes the render's dimensions and the
    // faces once; then renderWindow may run from several threads at once.
    void prepare();
    void renderWindow(const MappingWindow& window) const;
    // The output pixels the prepared shape can reach; not set when none.
    Rect drawnBounds() const;

    // Geometry.
    Vector3 rotate(const Vector3& p) const;
    Vector3 unrotate(const Vector3& p, const Vector3& centre) const;
    static Vector3 rotateByAngles(const Vector3& p, const Vector3& centre, const Vector3& angles);
    // rotateByAngles with the angles' sines and cosines given (x, y, z).
    static Vector3 turnBy(const Vector3& p, const Vector3& centre, const double sines[3], const double cosines[3]);
    void project(FaceVertex& v) const;
    static Rect faceBounds(const FaceVertex& a, const FaceVertex& b, const FaceVertex& c, const FaceVertex& d);
    // Radians from degrees and back, as the tool computes them.
    static double radians(double degrees) { return degrees * 0.01745329277777778; }
    static double degrees(double radiansValue)
    {
        return radiansValue == 0.0 ? 0.0 : 180.0 / (3.1415927 / radiansValue);
    }

    // Pixel accessors of the output buffer; no-ops outside it.
    void putColour(int x, int y, const uint16_t rgb[3]);
    void putAlpha(int x, int y, int a);
    bool getPixel(int x, int y, uint8_t rgba[4]) const;

    // Lighting, as the renderers use it (channel values 0..255).
    struct Shade {
        Vector3 surfaceColour;
        uint16_t rgb[3] = {0, 0, 0};
        uint16_t alpha = 0;
    };
    static float phongSpecular(float s, float exponent);
    void shadeFlat(const Vector3& normal, const Vector3& surface, uint16_t out[3]) const;
    void shadeDisc(const Vector3& normal, const Vector3& surface, uint16_t out[3]) const;

    // Picture sampling.
    void wrapTexelCoord(float& x, float& y, int& edge) const;
    // The picture's pixel at (x, y), kept inside the picture; none without a picture.
    Rgba texelAt(float x, float y) const;
    Rgba fetchTexelWrapped(float x, float y) const;
    Rgba fetchTexel(float x, float y, float u, float v) const;
    Rgba sampleBilinear(float x, float y) const;
    Rgba sampleFace(float x, float y, float u, float v) const;
    void faceTileCoords(float u, float v, float& tu, float& tv, float& x, float& y) const;
    // The sample over the base colour, channels 0..255 (the lighting takes
    // them divided by 255).
    Vector3 composite(const Rgba& s) const;

    // Set-up state.
    int shape = 0;
    int outWidth = 0, outHeight = 0;
    int renderWidth = 0, renderHeight = 0;
    float angleX = 0, angleY = 0, angleZ = 0;
    int repeatSetting = 4;
    uint8_t tilePicture = 0;
    Color16 baseColour{0, 0, 0, 0xFFFF};
    uint16_t baseRGB[3] = {0, 0, 0};
    uint16_t baseAlpha = 255;
    LightSettings light;
    Vector3 lightDir{-1.0f, 1.0f, 1.0f};
    Vector3 ambient{0.3f, 0.3f, 0.3f};
    int textureWidth = 0, textureHeight = 0;
    const uint8_t* texturePixels = nullptr;
    float centreX = 0, centreY = 0;
    double rotSin[3] = {0, 0, 0}, rotCos[3] = {1, 1, 1};
    double invSin[3] = {0, 0, 0}, invCos[3] = {1, 1, 1};
    float uRepeat = 1, uOffset = 0, vRepeat = 1, vOffset = 0;
    float halfWidth = 0, halfHeight = 0;
    float shapeSize = 0;
    float focalLength = 0;
    Vector3 sphereCentre{0, 0, 0};
    float sphereRadius = 32.0f;
    Vector3 specularColour{1, 1, 1};
    float specularExponent = 24.0f;
    int cancelState = 0;
    int mode = 0;
    std::vector<uint8_t> outPixels;

    // A face as drawn: its copy, flattened corners and extents, the
    // precomputed sines and cosines of its angles, and the scanner's
    // covered spans.
    struct Span {
        int y, x0, x1;
        int coverage;
        bool run;
    };
    struct DrawnFace {
        Face face;
        Vector3 flat[4];
        float extentX = 1, minX = 0, maxY = 0, extentY = 1;
        double sin[3] = {0, 0, 0}, cos[3] = {1, 1, 1};
        std::vector<Span> spans;
    };
    const std::vector<DrawnFace>& drawnFaces() const { return faces_; }
    // The shape's faces at their turned and projected positions.
    std::vector<Face> buildFaces() const;

private:
    void setupShape();
    void setupDisc();
    void fitToFaces(const std::vector<Face>& faces);
    void prepareFaces();

    Vector3 toFaceFrame(const DrawnFace& f, const Vector3& p) const;
    // Where the view ray through pixel (x, y) meets the plane a x + b y +
    // c z + d = 0; the eye when the ray runs parallel to it.
    Vector3 planeHit(const float plane[4], int x, int y) const;
    void facePixel(const DrawnFace& f, int x, int y, int coverage, uint8_t* px) const;
    void spherePixel(int j, int i, uint8_t* px) const;
    void sphereTexel(const Vector3& q, Shade& shade) const;
    void discPixel(int j, int i, uint8_t* px) const;

    // With a pump (a preview) each row or run honours cancelState and
    // pumps while it is 0; without one the window is filled whole.
    void renderSphereRows(const MappingWindow& w, const Pump* pump) const;
    void renderDiscRows(const MappingWindow& w, const Pump* pump) const;
    // The ray-cast shapes' rows: pixel(j, i, out) for the window's pixels,
    // the whole height visited for a preview.
    template <class PixelFn>
    void castRows(const MappingWindow& w, const Pump* pump, PixelFn pixel) const;
    void renderFaceSpans(const MappingWindow& w, const Pump* pump) const;
    void renderShape(const MappingWindow& w, const Pump* pump) const;
    void renderWhole(const Pump* pump);
    MappingWindow wholeWindow();

    std::vector<DrawnFace> faces_;
    Face disc_;
    float discRadius_ = 0;
};

template <class PixelFn>
void Tool3DMapping::castRows(const MappingWindow& w, const Pump* pump, PixelFn pixel) const
{
    const int rowEnd = w.top + w.height < renderHeight ? w.top + w.height : renderHeight;
    const int lastRow = rowEnd < outHeight ? rowEnd : outHeight;
    const int colEnd = w.left + w.width < renderWidth ? w.left + w.width : renderWidth;
    const int lastCol = colEnd < outWidth ? colEnd : outWidth;
    const int firstRow = pump ? 0 : (w.top > 0 ? w.top : 0);
    const int firstCol = w.left > 0 ? w.left : 0;
    for (int i = firstRow; i < (pump ? renderHeight : lastRow); ++i) {
        // A preview reads the cancel state once per row and pumps after it.
        const int state = pump ? cancelState : -1;
        if (state == 1)
            continue;
        if (i >= w.top && i < lastRow)
            for (int j = firstCol; j < lastCol; ++j)
                pixel(j, i, w.pixels + (static_cast<size_t>(i - w.top) * w.width + (j - w.left)) * 4);
        if (pump && state == 0 && *pump)
            (*pump)();
    }
}

} // namespace QV
