#pragma once
// The pen sample page's collection: 24 built-in grey tone gradients, and
// "Env\PenSample.dat" and ".TVB" files in the colour-sample layout.
#include <string>

#include "ui/color/model/SampleFile.h"

namespace pens {

constexpr int kBuiltInPenSampleCount = 24;

void appendBuiltInPenSamples(tvcolor::SampleList& list);

// The start-up collection: the file's samples, or the built-ins when it is
// missing or damaged; a damaged file is kept as path + ".bak".
tvcolor::StartupSamples loadStartupPenSamples(const std::string& path, tvcolor::SampleList& list);

} // namespace pens
