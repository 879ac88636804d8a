#pragma once
// Runs an engine through the real framework on an engine tree built from
// a plain image, and reads the pixels back.
#include "engine/tools/Filter.h"
#include "filters/engines/testing/PlainImage.h"

namespace QV::testkit {

// Takes the engine; renders it on a document made from the image
// (three channels) and writes the result back into the image.
void runThroughFramework(Pinsel::Filter* engine, PlainImage& image);

// Takes the engine; a render through the framework whose progress
// receiver refuses at its stopAt-th step (0: never). As the program does
// after a failed render, the pushed undo list is applied back before the
// pixels are read. Answers the engine's error code (0: done).
int runThroughFrameworkStopped(Pinsel::Filter* engine, PlainImage& image, int stopAt);

} // namespace QV::testkit
