// The native file, image files through the sinks and a whole-layer undo,
// each beside its peer in the same run: the block codec on the same tiles,
// Tarvlib into a receiver that keeps nothing, Tarvlib saving a plain source.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/imageio/DocIO.h"
#include "document/imageio/ImageFileOps.h"
#include "document/DocImage.h"
#include "document/DocumentFile.h"
#include "document/TvkUndoDraw.h"
#include "bench/BenchLayer.h"
#include "bench/BenchTiles.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/tiles/BlockCodec.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/PixBlk16.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/formats/testing/CodecTestKit.h"

namespace {

// Times writing and reading a native document in memory, loading and saving image files, and
// undoing and redoing a whole layer, with peers that do the bare codec or image library work on
// matching data. Inputs are built before the timed loops and cached in function statics, so
// benchmarks that ask for the same size or file share them. The codec run regenerates the
// document's tiles from their seeds, so its seed formula must stay in step with the one the layers
// are painted with. Throughput is counted in uncompressed pixel bytes, not file bytes, which keeps
// a benchmark and its peer comparable.
constexpr int64_t kTileBytes = 8192;

// A document of n 48-bit layers, built once per size.
DocImage& documentOf(int w, int h, int layers)
{
    // One document is kept at a time: asking for another key destroys the previous one, so a
    // reference returned earlier must not be used after that. The sizes in use give different
    // keys: 67010 for 4000 x 3000 x 10, 16760 for 1000 x 750 x 10 and 40961 for 2048 x 2048 x 1.
    static std::unique_ptr<DocImage> image;
    static int key = -1;
    const int k = w * 7 + h * 13 + layers;
    if (!image || key != k) {
        QV::FStroke::installDocumentPaths();
        image = std::make_unique<DocImage>();
        QV::FBitmapRoot* root = QV::newDocumentRootTree(w, h);
        for (int i = 0; i < layers; ++i) {
            QV::FBitmap* l = QV::FBitmapRGB::create(w, h, false, false, 16);
            bench::paintPhotoLayer(l, i * 31);
            (*root)[0]->addChild(l, false);
        }
        image->BindTree(root);
        image->SetDepth(2);
        image->DetachObserver();
        key = k;
    }
    return *image;
}

// Three 16-bit samples a pixel in each layer: 4000 x 3000 with 10 layers is 720,000,000 bytes. The
// cast comes first so that the whole product is computed in 64 bits.
int64_t sampleBytes(int w, int h, int layers) { return int64_t(w) * h * 3 * 2 * layers; }

void BM_DocumentSave(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1)), n = int(state.range(2)), flag = int(state.range(3));
    DocImage& image = documentOf(w, h, n);
    QV::BuffArc out;
    for (auto _ : state) {
        // Rewinds the archive so that each iteration writes from the start and file_bytes reports
        // one file, not a running total.
        out.size = 0;
        writeDocumentVariant(out, image, flag, nullptr);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetBytesProcessed(state.iterations() * sampleBytes(w, h, n));
    state.counters["file_bytes"] = double(out.size);
}

void BM_DocumentOpen(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1)), n = int(state.range(2)), flag = int(state.range(3));
    DocImage& image = documentOf(w, h, n);
    QV::BuffArc file;
    // The file is written once, off the clock; each iteration then reads the same bytes through a
    // fresh archive that starts at the beginning.
    writeDocumentVariant(file, image, flag, nullptr);
    for (auto _ : state) {
        QV::MemArc in(file.data, file.size);
        QV::FBitmap* tree = nullptr;
        DocumentRecord record;
        int variant = 0;
        readNativeDocument(in, tree, record, variant, false, nullptr);
        // Freeing the tree is kept off the clock, so only the reading is measured.
        state.PauseTiming();
        delete tree;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * sampleBytes(w, h, n));
}

// The seed of every tile of the document, layer by layer, channel by
// channel, in row order, as paintPhotoLayer paints them.
std::vector<int> documentSeeds(int w, int h, int layers)
{
    // Layer 1, channel 2, the tile at pixel (128, 64) gives 31 + 2 + 2 + 1 = 36. Partial tiles at
    // the edges count too: 4000 x 3000 has 63 x 47 = 2961 tiles a channel, 88,830 for 10 layers.
    std::vector<int> seeds;
    for (int i = 0; i < layers; ++i)
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < h; y += 64)
                for (int x = 0; x < w; x += 64)
                    seeds.push_back(i * 31 + c + x / 64 + y / 64);
    return seeds;
}

// The codec alone on the same tiles and the records the file holds for
// them: quarter records of the 8-bit reduction in variant 0, 16-bit tile
// records in variant 1; the split depth the planes use at these sizes.
// Decoding reads every record once, in file order.
void BM_CodecSameTiles(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1)), n = int(state.range(2));
    const bool sixteen = state.range(3) != 0;
    const bool decode = state.range(4) != 0;
    const std::vector<int> seeds = documentSeeds(w, h, n);
    // Tiles are stored by seed, because many share one: the 88,830 tiles of the large document
    // need only seeds 0 to 389. Slots for seeds that don't occur stay empty and are never looked
    // up.
    std::vector<std::vector<uint16_t>> deep;
    std::vector<std::vector<uint8_t>> eight;
    for (int seed : seeds) {
        if (size_t(seed) >= deep.size()) {
            deep.resize(size_t(seed) + 1);
            eight.resize(size_t(seed) + 1);
        }
        if (deep[size_t(seed)].empty()) {
            deep[size_t(seed)] = bench::photoTile(seed);
            eight[size_t(seed)].resize(4096);
            for (size_t k = 0; k < 4096; ++k)
                eight[size_t(seed)][k] = uint8_t(deep[size_t(seed)][k] >> 8);
        }
    }
    const int split = 0;   // planes of more than ten groups
    // Writes the records in seed order, one for a 16-bit tile or four for an 8-bit one. The
    // decoding loop below has to read the same kinds in the same order.
    auto encodeAll = [&](QV::CodecBuffer& out) {
        for (int seed : seeds) {
            if (sixteen) {
                QV::writeTileRecord16(out, deep[size_t(seed)].data(), 0, 0, split);
            } else {
                // The quarters go in the order (0,0), (1,0), (0,1), (1,1).
                for (int q = 0; q < 4; ++q)
                    QV::writeQuarter8(out, eight[size_t(seed)].data(), 0, q % 2, q / 2, split);
            }
        }
    };
    // Starts at 4500 bytes a tile. This buffer takes the timed encoding, while the next one holds
    // the records that decoding reads.
    QV::CodecBuffer out(seeds.size() * 9000 / 2);
    QV::CodecBuffer file(seeds.size() * 9000 / 2);
    encodeAll(file);
    // Room for a whole 64 x 64 tile, and below it for one 32 x 32 quarter; each record overwrites
    // the one before.
    std::vector<uint16_t> back16(4096);
    std::vector<uint8_t> back8(1024);
    for (auto _ : state) {
        if (decode) {
            QV::CodecMemorySource in(file.data(), file.size());
            uint16_t fill;
            uint8_t changed;
            for (size_t t = 0; t < seeds.size(); ++t) {
                if (sixteen)
                    QV::readTileRecord16(in, back16.data(), &fill, &changed);
                else
                    for (int q = 0; q < 4; ++q)
                        QV::readQuarter8(in, back8.data(), &fill);
            }
        } else {
            // Empties the buffer so that an iteration doesn't append to the records of the last
            // one.
            out.clear();
            encodeAll(out);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(back16.data());
        benchmark::DoNotOptimize(back8.data());
    }
    // The 8-bit variant is also credited with 16-bit source bytes, as the document benchmarks are,
    // so the rates can be set side by side.
    state.SetBytesProcessed(state.iterations() * sampleBytes(w, h, n));
    state.SetLabel(std::string(sixteen ? "16-bit tile records" : "8-bit quarter records") +
                   (decode ? ", decode" : ", encode"));
}

// The order is width, height, layers, variant, as both document benchmarks read them by position.
void documentArgs(benchmark::internal::Benchmark* b)
{
    for (int flag : {0, 1}) {
        b->Args({4000, 3000, 10, flag});
        b->Args({1000, 750, 10, flag});
    }
}
BENCHMARK(BM_DocumentSave)->Apply(documentArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentOpen)->Apply(documentArgs)->Unit(benchmark::kMillisecond);
// Same leading arguments as the document runs, then the record kind and the direction, read as
// ranges 3 and 4.
void codecArgs(benchmark::internal::Benchmark* b)
{
    for (int decode : {0, 1})
        for (int sixteen : {0, 1}) {
            b->Args({4000, 3000, 10, sixteen, decode});
            b->Args({1000, 750, 10, sixteen, decode});
        }
}
BENCHMARK(BM_CodecSameTiles)->Apply(codecArgs)->Unit(benchmark::kMillisecond);

// ---- image files --------------------------------------------------------

struct NullReceiver : iPIXIO, iUI {
    int caps(PixCaps_t& c) override
    {
        c.maxWidth = c.maxHeight = 65536;
        c.maxSampleBits = 16;
        return 1;
    }
    // Asks for 32-bit pixels of four 8-bit samples whatever the source offers, which matches the
    // RGB32_t that putPix takes.
    int setFormat(int, const ImgInfo_t&, PixInfo_t& own, const PixInfo_t&, int) override
    {
        own.format = 3;
        own.pixBit = 32;
        own.sampleBits = 8;
        own.samples = 4;
        return 1;
    }
    // Returning the full count reports every pixel as taken, though nothing is stored.
    int putPix(int, int, int count, const RGB32_t*, int) override { return count; }
    iUI* ui() override { return this; }
};

// A plain 8-bit picture with alpha of side x side.
const codectest::Picture& plainPicture(int side)
{
    // Comparing the width is enough because the pictures are square. A different side replaces the
    // picture and ends the life of the earlier reference.
    static std::unique_ptr<codectest::Picture> pic;
    if (!pic || pic->width != side)
        pic = std::make_unique<codectest::Picture>(codectest::makePicture(side, side, false, true, 5));
    return *pic;
}

std::string benchFile(const char* name)
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "tv_document_bench";
        std::filesystem::create_directories(d);
        return d;
    }();
    return (dir / name).string();
}

// Index 0 is the PNG and 1 the JPEG. Each is written on first request and reused, so both load
// benchmarks read the same file. The save calls differ only in the file name, so the extension has
// to stay right for the format.
const std::string& imageFile(int jpeg)
{
    static std::string paths[2];
    std::string& p = paths[jpeg];
    if (p.empty()) {
        p = benchFile(jpeg ? "big.jpg" : "big.png");
        codectest::PictureSource src(plainPicture(4096));
        ImageLIB lib;
        ImageLIB::FileIO none;
        lib.save(p.c_str(), src, none, 1);
    }
    return p;
}

void BM_LoadIntoDocument(benchmark::State& state)
{
    const std::string& path = imageFile(int(state.range(0)));
    for (auto _ : state) {
        // Starts from a null root each time, so every load builds a new tree; its deletion is off
        // the clock.
        QV::FBitmapRoot* root = nullptr;
        loadImageFile(root, path.c_str(), false);
        state.PauseTiming();
        delete root;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(4096) * 4096 * 4);
    state.SetLabel(state.range(0) ? "jpeg" : "png");
}
BENCHMARK(BM_LoadIntoDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Decodes the same files as BM_LoadIntoDocument, so the gap between the two is the cost of
// building the document.
void BM_LoadIntoNothing(benchmark::State& state)
{
    const std::string& path = imageFile(int(state.range(0)));
    for (auto _ : state) {
        NullReceiver sink;
        ImageLIB lib;
        ImageLIB::FileIO none;
        lib.load(path.c_str(), sink, none, 1);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(4096) * 4096 * 4);
    state.SetLabel(state.range(0) ? "jpeg" : "png");
}
BENCHMARK(BM_LoadIntoNothing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveImageFile(benchmark::State& state)
{
    const int side = int(state.range(0));
    DocImage& image = documentOf(side, side, 1);
    const std::string path = benchFile("save.png");
    for (auto _ : state)
        saveImageFile(image.root, path.c_str(), false);
    state.SetBytesProcessed(state.iterations() * int64_t(side) * side * 4);
}
BENCHMARK(BM_SaveImageFile)->Arg(2048)->Unit(benchmark::kMillisecond);

// Peer of BM_SaveImageFile at the same side, without a document behind it. One source object
// serves every save, so it has to be readable again from the top.
void BM_SavePlainSource(benchmark::State& state)
{
    const int side = int(state.range(0));
    const std::string path = benchFile("plain.png");
    codectest::PictureSource src(plainPicture(side));
    for (auto _ : state) {
        ImageLIB lib;
        ImageLIB::FileIO none;
        lib.save(path.c_str(), src, none, 1);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(side) * side * 4);
}
BENCHMARK(BM_SavePlainSource)->Arg(2048)->Unit(benchmark::kMillisecond);

// ---- undo ----------------------------------------------------------------

void BM_UndoRedoWholeLayer(benchmark::State& state)
{
    const int w = 4000, h = 3000;
    std::unique_ptr<QV::FBitmap> layer(QV::FBitmap::createNBit(w, h, 1, 16, nullptr));
    for (int y = 0; y < h; y += 64)
        for (int x = 0; x < w; x += 64) {
            QV::PixBlk16 t;
            // A tile is 64 x 64 samples of 2 bytes, which is kTileBytes. The temporary vector
            // lives until the end of this statement, so its data stays valid for the copy.
            std::memcpy(t.writableDataExpanded(), bench::photoTile(x / 64 + y / 64).data(), kTileBytes);
            layer->storeBlock(t, QV::Point(x, y), false);
        }
    // Registers every block of the layer. Blocks are given by column and row here, not by pixel as
    // in storeBlock, and rounding up includes the partial ones at the edges: 63 columns by 47
    // rows.
    auto* unit = new QV::FBitmap::Undo(layer.get(), true);
    for (int r = 0; r < (h + 63) / 64; ++r)
        for (int c = 0; c < (w + 63) / 64; ++c)
            unit->willModifyBlock(c, r);
    // Declared after the layer, so it is destroyed first, while the layer its unit refers to still
    // exists.
    UndoRing ring;
    ring.Push(new TvkUndoDraw(unit));
    // Each undo is paired with a redo, which brings the ring back to where the next iteration
    // expects it. One item is therefore a full round trip.
    for (auto _ : state) {
        ring.Undo();
        ring.Redo();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UndoRedoWholeLayer)->Unit(benchmark::kMillisecond);

} // namespace
