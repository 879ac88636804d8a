#pragma once
// The settings the 3D generators share, for their settings tests: the view
// (distance and angles), the light, the texture's repeat and tiling, the
// document-size switch and the surface (a picture file or a colour).
#include <gtest/gtest.h>

namespace generators_test {

// Every shared setting at its default.
template <class Data>
void expectSurfaceDefaults(const Data& d)
{
    EXPECT_EQ(d.distance, 50);
    EXPECT_EQ(d.horizontalAngle, 0);
    EXPECT_EQ(d.verticalAngle, 0);
    EXPECT_EQ(d.textureRepeat, 4);
    EXPECT_EQ(d.lightAngle, -45.0);
    EXPECT_EQ(d.tileTexture, 0);
    EXPECT_EQ(d.showDocumentSize, 0);
    EXPECT_EQ(d.textureSource, 1);
    EXPECT_EQ(d.textureFile, "");
    EXPECT_EQ(d.colorRed, 0xFFFF);
    EXPECT_EQ(d.colorGreen, 0);
    EXPECT_EQ(d.colorBlue, 0);
}

inline constexpr const char* kAwayPicture = "C:\\p.bmp";

// Every shared setting away from its default, the surface a picture file.
template <class Data>
void moveSurfaceAway(Data& d)
{
    d.distance = 90;
    d.horizontalAngle = 40;
    d.verticalAngle = -40;
    d.textureRepeat = 17;
    d.lightAngle = 12.5;
    d.tileTexture = 1;
    d.showDocumentSize = 1;
    d.textureSource = 0;
    d.textureFile = kAwayPicture;
    d.colorRed = 1;
    d.colorGreen = 2;
    d.colorBlue = 3;
}

// After "初期設定" on a record moved away: the view's distance, the
// texture's repeat and tiling, the light and the document-size switch are
// their defaults again, the surface is kept.
template <class Data>
void expectRestoredSurfaceKept(const Data& d)
{
    EXPECT_EQ(d.distance, 50);
    EXPECT_EQ(d.textureRepeat, 4);
    EXPECT_EQ(d.lightAngle, -45.0);
    EXPECT_EQ(d.tileTexture, 0);
    EXPECT_EQ(d.showDocumentSize, 0);
    EXPECT_EQ(d.textureSource, 0);
    EXPECT_EQ(d.textureFile, kAwayPicture);
    EXPECT_EQ(d.colorRed, 1);
    EXPECT_EQ(d.colorGreen, 2);
    EXPECT_EQ(d.colorBlue, 3);
}

// Shared settings a preset file must bring back exactly (the picture's
// path is each test's own); the document-size switch is not saved.
template <class Data>
void setPresetSurface(Data& d)
{
    d.distance = 77;
    d.horizontalAngle = -33;
    d.verticalAngle = 45;
    d.textureRepeat = 20;
    d.lightAngle = -123.456789012345;
    d.tileTexture = 1;
    d.showDocumentSize = 1;
    d.textureSource = 0;
    d.colorRed = 0xFFFF;
    d.colorGreen = 0x1234;
    d.colorBlue = 0;
}

} // namespace generators_test
