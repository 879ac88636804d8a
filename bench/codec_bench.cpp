// Block codec encode and decode beside zlib deflate level 1 on the same tiles.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include "bench/BenchTiles.h"
#include "engine/tiles/BlockCodec.h"

namespace {

// Any kind other than 0 and 1 gives noise. kindName uses the same mapping, so the two must change
// together or the labels will name the wrong tile.
std::vector<uint16_t> tileFor(int kind)
{
    switch (kind) {
    case 0: return bench::photoTile(0);
    case 1: return bench::flatTile();
    default: return bench::noiseTile();
    }
}

const char* kindName(int kind) { return kind == 0 ? "photo" : kind == 1 ? "flat" : "noise"; }

void BM_CodecEncode(benchmark::State& state)
{
    const auto tile = tileFor(int(state.range(0)));
    QV::CodecBuffer out(9000);
    for (auto _ : state) {
        // Empties the buffer so that it holds one record at a time; otherwise bytes_out would grow
        // with the number of iterations.
        out.clear();
        QV::writeTileRecord16(out, tile.data(), 0, 1, 2);
        benchmark::DoNotOptimize(out.data());
    }
    // The rate counts the 8,192 raw bytes, not the packed size, so the codec and zlib compare
    // directly on every kind of tile.
    state.SetBytesProcessed(int64_t(state.iterations()) * 8192);
    state.counters["bytes_out"] = double(out.size());
    state.SetLabel(kindName(int(state.range(0))));
}
BENCHMARK(BM_CodecEncode)->DenseRange(0, 2);

void BM_CodecDecode(benchmark::State& state)
{
    const auto tile = tileFor(int(state.range(0)));
    QV::CodecBuffer rec(9000);
    // Encoded once before the loop, so only decoding is timed.
    QV::writeTileRecord16(rec, tile.data(), 0, 1, 2);
    std::vector<uint16_t> back(4096);
    uint16_t fill = 0;
    uint8_t changed = 0;
    for (auto _ : state) {
        // A new source for each pass starts again at the first byte of the record.
        QV::CodecMemorySource in(rec.data(), rec.size());
        QV::readTileRecord16(in, back.data(), &fill, &changed);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 8192);
    state.counters["bytes_in"] = double(rec.size());
    state.SetLabel(kindName(int(state.range(0))));
}
BENCHMARK(BM_CodecDecode)->DenseRange(0, 2);

void BM_DeflateLevel1(benchmark::State& state)
{
    const auto tile = tileFor(int(state.range(0)));
    // compressBound gives the worst-case packed size, so even the noise tile fits.
    std::vector<Bytef> out(compressBound(8192));
    uLongf len = 0;
    for (auto _ : state) {
        // len goes in as the room available and comes out as the packed size. Without the reset,
        // the next pass would be offered only the previous result's length.
        len = out.size();
        compress2(out.data(), &len, reinterpret_cast<const Bytef*>(tile.data()), 8192, 1);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 8192);
    state.counters["bytes_out"] = double(len);
    state.SetLabel(kindName(int(state.range(0))));
}
BENCHMARK(BM_DeflateLevel1)->DenseRange(0, 2);

void BM_InflateLevel1(benchmark::State& state)
{
    const auto tile = tileFor(int(state.range(0)));
    std::vector<Bytef> packed(compressBound(8192));
    uLongf len = packed.size();
    compress2(packed.data(), &len, reinterpret_cast<const Bytef*>(tile.data()), 8192, 1);
    std::vector<uint16_t> back(4096);
    for (auto _ : state) {
        // Also in and out: it must state the 8,192 bytes that back can hold before every call.
        uLongf outLen = 8192;
        uncompress(reinterpret_cast<Bytef*>(back.data()), &outLen, packed.data(), len);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 8192);
    state.counters["bytes_in"] = double(len);
    state.SetLabel(kindName(int(state.range(0))));
}
BENCHMARK(BM_InflateLevel1)->DenseRange(0, 2);

} // namespace
