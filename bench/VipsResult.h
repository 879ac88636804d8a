#pragma once
// The end of a libvips peer's iteration: its result written to memory, as
// our render ends with its pixels written, then released.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstddef>

namespace bench {

inline void writeVipsResult(VipsImage* out)
{
    size_t size = 0;
    void* pixels = vips_image_write_to_memory(out, &size);
    benchmark::DoNotOptimize(pixels);
    g_free(pixels);
    g_object_unref(out);
}

} // namespace bench
