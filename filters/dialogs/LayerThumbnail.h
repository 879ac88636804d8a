#pragma once
// The thumbnail the dialogs that show the picture make of the tool
// engine's current layer: reduced to fit a box within the root's shown
// layers, and drawn once into a memory bitmap.
#include <memory>

#include <windows.h>

#include "engine/bitmap/FBitmap.h"
#include "engine/tools/Pinsel.h"

// Null without an engine, a layer or content.
std::unique_ptr<QV::FBitmap> layerThumbnail(QV::Pinsel* engine, int maxWidth, int maxHeight);
// Draws the thumbnail at the top left of the bitmap selected into dc.
void drawThumbnail(HDC dc, QV::FBitmap* thumbnail, int width, int height);
