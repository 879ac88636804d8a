#pragma once
// libvips as a filter's peer: started once, at the worker count of the
// benchmark's argument, without its operation cache; each iteration wraps
// the same 16-bit interleaved pixels, runs the operation and writes the
// result to memory, as our render ends with its pixels written.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/FilterBench.h"
#include "bench/VipsResult.h"

namespace bench {

// False (the benchmark marked skipped) when the library does not start.
// The worker count is the benchmark's argument number `workersArg`.
inline bool startVips(benchmark::State& state, const char* program, int workersArg = 0)
{
    static const bool started = VIPS_INIT(program) == 0;
    if (!started) {
        state.SkipWithError("the image library does not start");
        return false;
    }
    vips_concurrency_set(workersOf(int(state.range(workersArg))));
    vips_cache_set_max(0);
    return true;
}

// `op(in, &out)` answers 0 on success and releases what it made on the way.
template <class Op>
void vipsEachIteration(benchmark::State& state, std::vector<uint16_t>& pixels, int width, int height, int bands,
                       Op op)
{
    for (auto _ : state) {
        VipsImage* in =
            vips_image_new_from_memory(pixels.data(), pixels.size() * 2, width, height, bands, VIPS_FORMAT_USHORT);
        VipsImage* out = nullptr;
        size_t size = 0;
        void* bytes = nullptr;
        if (op(in, &out) == 0)
            bytes = vips_image_write_to_memory(out, &size);
        benchmark::DoNotOptimize(bytes);
        g_free(bytes);
        if (out)
            g_object_unref(out);
        g_object_unref(in);
    }
}

// A filter's peer over the layer's 16-bit RGB (side x side, three bands),
// written into `result` each iteration: `peer(in, &out, extra)` answers
// false for an engine without one, whose peer is then the copy of the
// layer's bytes; what it made on the way (`extra`) goes with `in`. A result
// that does not fit or fails to write marks the benchmark skipped.
template <class Peer>
void vipsPeerEachIteration(benchmark::State& state, std::vector<uint16_t>& rgb, std::vector<uint16_t>& result,
                           int side, Peer&& peer)
{
    for (auto _ : state) {
        VipsImage* in = vips_image_new_from_memory(rgb.data(), rgb.size() * 2, side, side, 3, VIPS_FORMAT_USHORT);
        VipsImage* out = nullptr;
        std::vector<VipsImage*> extra;
        bool failed = false;
        if (!peer(in, &out, extra)) {
            std::memcpy(result.data(), rgb.data(), rgb.size() * 2);
            benchmark::DoNotOptimize(result.data());
        } else {
            const size_t need = VIPS_IMAGE_SIZEOF_IMAGE(out);
            VipsImage* sink = need <= result.size() * 2
                                  ? vips_image_new_from_memory(result.data(), need, out->Xsize, out->Ysize,
                                                               out->Bands, out->BandFmt)
                                  : nullptr;
            if (!sink || vips_image_write(out, sink) != 0) {
                state.SkipWithError(sink ? vips_error_buffer() : "the output does not fit");
                failed = true;
            } else {
                benchmark::DoNotOptimize(result.data());
            }
            if (sink)
                g_object_unref(sink);
            g_object_unref(out);
        }
        for (VipsImage* e : extra)
            g_object_unref(e);
        g_object_unref(in);
        if (failed)
            break;
    }
}

// An operation over the layer's 16-bit RGB (side x side, three bands):
// `op(in, &out, extra)` answers the library's status, and what it made on
// the way (`extra`, when any) goes with `in`. A failure marks the benchmark
// skipped and ends the run.
template <class Op>
void vipsOpEachIteration(benchmark::State& state, std::vector<uint16_t>& rgb, int side, Op op)
{
    for (auto _ : state) {
        VipsImage* in = vips_image_new_from_memory(rgb.data(), rgb.size() * 2, side, side, 3, VIPS_FORMAT_USHORT);
        VipsImage* out = nullptr;
        VipsImage* extra = nullptr;
        if (op(in, &out, extra) != 0) {
            state.SkipWithError(vips_error_buffer());
            g_object_unref(in);
            break;
        }
        writeVipsResult(out);
        if (extra)
            g_object_unref(extra);
        g_object_unref(in);
    }
}

} // namespace bench
