/*
 * Nine fixed light arrangements are held as rows of twelve integers, each style's lights first and
 * its ambient row last. recordOf turns a row into a light record in dialog units, and apply then
 * has DeriveLight work out the fields that depend on the panel. The new list and ambient are built
 * to one side and handed to the block together at the end. The table is made once and only read
 * afterwards.
 */
#include "filters/dialogs/model/LightingStyles.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace QV::LightingStyles {

namespace {

// kind, x, y, height, target x, target y, spread, band width, strength,
// red, green, blue.
struct Row {
    int32_t v[12];
};

// Full value of a 16-bit colour channel, so the lights and ambients that use it are white and the
// cast in recordOf loses nothing.
constexpr int32_t W = 65535;
constexpr Row kAmbient{{0, 0, 500, 500, 0, 0, 40, 30, 30, W, W, W}};

struct Style {
    const char* name;
    std::vector<Row> rows;   // lights, then the ambient
};

const std::vector<Style>& styles()
{
    // The position here is the style number. name and apply check a style against kCount alone
    // before indexing, so the number of entries must stay equal to kCount, and each needs at least
    // one light before its ambient.
    static const std::vector<Style> kStyles = {
        {"ｽﾎﾟｯﾄﾗｲﾄ1灯", {{{0, 750, 650, 300, 0, -126, 40, 30, 100, W, W, W}}, kAmbient}},
        {"ｽﾎﾟｯﾄﾗｲﾄ2灯",
         {{{0, 800, 800, 300, 100, -126, 30, 30, 60, W, W, W}},
          {{0, -800, 800, 300, -100, -126, 30, 30, 60, W, W, W}},
          kAmbient}},
        {"ｽﾎﾟｯﾄﾗｲﾄ3灯",
         {{{0, 900, 900, 300, 100, -126, 20, 30, 60, W, W, W}},
          {{0, -900, 900, 300, -100, -126, 20, 30, 60, W, W, W}},
          {{0, 0, 1000, 300, 0, -126, 20, 30, 60, W, W, W}},
          kAmbient}},
        {"平行光源1灯", {{{1, 900, 800, 500, 0, -126, 40, 30, 100, W, W, W}}, kAmbient}},
        {"平行光源2灯",
         {{{1, 800, 800, 300, 0, -100, 30, 30, 80, W, W, W}},
          {{1, -800, 800, 300, 0, -100, 30, 30, 80, W, W, W}},
          kAmbient}},
        {"平行光源3灯",
         {{{1, 900, 900, 300, 100, -126, 20, 20, 60, W, W, W}},
          {{1, -900, 900, 300, -100, -126, 20, 20, 60, W, W, W}},
          {{1, 0, -900, 300, 0, -126, 20, 20, 60, W, W, W}},
          kAmbient}},
        {"点光源1灯", {{{2, 0, 0, 300, 0, 0, 40, 30, 150, W, W, W}}, {{0, 0, 0, 500, 0, 0, 40, 30, 30, W, W, W}}}},
        {"点光源2灯",
         {{{2, 300, 0, 150, 0, 0, 40, 30, 70, W, W, W}}, {{2, -300, 0, 150, 0, 0, 40, 30, 70, W, W, W}}, kAmbient}},
        // The second light's spread is 0: a point light does not use it.
        {"点光源3灯",
         {{{2, 250, -200, 120, 0, 0, 40, 30, 50, W, W, W}},
          {{2, -250, -200, 120, 0, 0, 0, 30, 50, W, W, W}},
          {{2, 0, 200, 120, 0, 0, 40, 30, 50, W, W, W}},
          kAmbient}},
    };
    return kStyles;
}

// Fills only the fields a row carries; the pixel, tilt and azimuth fields are left for the caller.
LightSourceParam recordOf(const Row& r, int32_t index)
{
    LightSourceParam l;
    l.index = index;
    l.kind = r.v[0];
    l.x = r.v[1];
    l.y = r.v[2];
    l.height = r.v[3];
    l.targetX = r.v[4];
    l.targetY = r.v[5];
    l.spreadAngle = r.v[6];
    l.bandWidth = r.v[7];
    l.strength = r.v[8];
    l.colour = ColorWRGB(static_cast<uint16_t>(r.v[9]), static_cast<uint16_t>(r.v[10]),
                         static_cast<uint16_t>(r.v[11]));
    return l;
}

} // namespace

const char* name(int style) { return style >= 0 && style < kCount ? styles()[static_cast<size_t>(style)].name : ""; }

bool apply(int style, const LightPanelScale& panel, FilterLightingParam& block)
{
    if (style < 0 || style >= kCount)
        return false;
    const std::vector<Row>& rows = styles()[static_cast<size_t>(style)].rows;
    // The last row is the ambient: a three-light style has 4 rows, so k is 3 and the finished list
    // holds 4 records with the placeholder.
    const int k = static_cast<int>(rows.size()) - 1;
    std::vector<LightSourceParam> lights{FilterLightingParam::placeholder()};
    for (int i = 0; i < k; ++i) {
        // List position 0 belongs to the placeholder, so the first light gets index 1.
        LightSourceParam l = recordOf(rows[static_cast<size_t>(i)], i + 1);
        DeriveLight(l, panel);
        lights.push_back(l);
    }
    // The ambient's index equals that of the last light, and it does not go through DeriveLight.
    LightSourceParam ambient = recordOf(rows.back(), k);
    const LightSourceParam& last = lights.back();
    ambient.xPixels = last.xPixels;
    ambient.yPixels = last.yPixels;
    ambient.heightPixels = last.heightPixels;
    ambient.tilt = last.tilt;
    ambient.azimuth = last.azimuth;
    ambient.bandWidthPixels = last.bandWidthPixels;
    // The block is first touched here, after the ambient has copied from last, which refers into
    // the list being moved.
    block.lights = std::move(lights);
    block.ambient = ambient;
    return true;
}

} // namespace QV::LightingStyles
