#pragma once
// Colour-sample files ("Env\ColSample.dat", ".TVC"): an int32 count, then
// per entry the int32 kind and the source's own record. No header, no
// version; little-endian throughout.
#include <memory>
#include <string>
#include <vector>

#include "ui/color/model/ColorSource.h"

namespace QV {
class ARCBase;
}

namespace tvcolor {

using SampleList = std::vector<std::unique_ptr<CColorBase>>;

constexpr int kBuiltInSwatchCount = 168;
// The built-in swatches as 0xRRGGBB, row by row.
extern const uint32_t kBuiltInSwatches[kBuiltInSwatchCount];
void appendBuiltInSwatches(SampleList& list);

// An empty source of a file kind (1 to 5), null for any other.
std::unique_ptr<CColorBase> makeEmptySource(int32_t kind);

// Appends the entries in order. False at the first damaged entry (a short
// record, an unknown kind, an inner kind that does not match the outer
// one, a texture without an acceptable image); the entries before it stay.
bool readColorSamples(QV::ARCBase& archive, SampleList& list);
// False when an entry or the stream fails.
bool writeColorSamples(QV::ARCBase& archive, const SampleList& list);

// The same on a file. Writing goes to a temporary file beside the target
// that replaces it only when complete.
bool loadColorSampleFile(const std::string& path, SampleList& list);
bool saveColorSampleFile(const std::string& path, const SampleList& list);

enum class StartupSamples { Loaded, Missing, Damaged };
// The start-up collection: the file's entries, or the built-ins when it is
// missing or damaged. A damaged file is moved to path + ".bak" (replacing
// an older one) so that the exit's write cannot lose it.
StartupSamples loadStartupSamples(const std::string& path, SampleList& list);

} // namespace tvcolor
