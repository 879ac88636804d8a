#pragma once
// The settings the 3D generators share, for their settings tests: the view
// (distance and angles), the light, the texture's repeat and tiling, the
// document-size switch and the surface (a picture file or a colour).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace generators_test {

// Values of the shared settings, set on a record together.
struct SurfaceValues {
    int32_t distance, horizontalAngle, verticalAngle, textureRepeat;
    double lightAngle;
    int32_t tileTexture, showDocumentSize, textureSource;
    int32_t colorRed, colorGreen, colorBlue;
};

template <class Data>
void setSurface(Data& d, const SurfaceValues& v)
{
    d.distance = v.distance;
    d.horizontalAngle = v.horizontalAngle;
    d.verticalAngle = v.verticalAngle;
    d.textureRepeat = v.textureRepeat;
    d.lightAngle = v.lightAngle;
    d.tileTexture = v.tileTexture;
    d.showDocumentSize = v.showDocumentSize;
    d.textureSource = v.textureSource;
    d.colorRed = v.colorRed;
    d.colorGreen = v.colorGreen;
    d.colorBlue = v.colorBlue;
}

inline constexpr const char* kAwayPicture = "C:\\p.bmp";

// Every shared setting away from its default, the surface a picture file.
template <class Data>
void moveSurfaceAway(Data& d)
{
    setSurface(d, SurfaceValues{90, 40, -40, 17, 12.5, 1, 1, 0, 1, 2, 3});
    d.textureFile = kAwayPicture;
}

// The shared settings hold v and the picture file; the view's angles are
// left out unless asked for.
template <class Data>
void expectSurface(const Data& d, const SurfaceValues& v, const std::string& file, bool angles)
{
    EXPECT_EQ(d.distance, v.distance);
    if (angles) {
        EXPECT_EQ(d.horizontalAngle, v.horizontalAngle);
        EXPECT_EQ(d.verticalAngle, v.verticalAngle);
    }
    EXPECT_EQ(d.textureRepeat, v.textureRepeat);
    EXPECT_EQ(d.lightAngle, v.lightAngle);
    EXPECT_EQ(d.tileTexture, v.tileTexture);
    EXPECT_EQ(d.showDocumentSize, v.showDocumentSize);
    EXPECT_EQ(d.textureSource, v.textureSource);
    EXPECT_EQ(d.textureFile, file);
    EXPECT_EQ(d.colorRed, v.colorRed);
    EXPECT_EQ(d.colorGreen, v.colorGreen);
    EXPECT_EQ(d.colorBlue, v.colorBlue);
}

// Every shared setting at its default.
template <class Data>
void expectSurfaceDefaults(const Data& d)
{
    expectSurface(d, SurfaceValues{50, 0, 0, 4, -45.0, 0, 0, 1, 0xFFFF, 0, 0}, "", true);
}

// After "初期設定" on a record moved away: the view's distance, the
// texture's repeat and tiling, the light and the document-size switch are
// their defaults again, the surface is kept. The angles are each
// generator's own.
template <class Data>
void expectRestoredSurfaceKept(const Data& d)
{
    expectSurface(d, SurfaceValues{50, 0, 0, 4, -45.0, 0, 0, 0, 1, 2, 3}, kAwayPicture, false);
}

// Shared settings a preset file must bring back exactly (the picture's
// path is each test's own); the document-size switch is not saved.
template <class Data>
void setPresetSurface(Data& d)
{
    setSurface(d, SurfaceValues{77, -33, 45, 20, -123.456789012345, 1, 1, 0, 0xFFFF, 0x1234, 0});
}

} // namespace generators_test
