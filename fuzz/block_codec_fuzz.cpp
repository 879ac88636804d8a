// Drives the block codec's readers with arbitrary bytes. The first byte picks
// the reader; a record that decodes is encoded again and must decode to the
// same samples. Only the engine's stream errors may escape a reader.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/tiles/BlockCodec.h"
#include "engine/tiles/Err.h"

namespace {

template <class T, class Read, class Write>
void roundTrip(const uint8_t* data, size_t size, Read read, Write write)
{
    QV::CodecMemorySource in(data, size);
    std::vector<T> samples(4096);
    uint16_t fill = 0;
    uint8_t changed = 0;
    // Records follow one another until the input runs out.
    for (int i = 0; i < 8; ++i) {
        bool has = false;
        try {
            has = read(in, samples.data(), &fill, &changed);
        } catch (const QV::Err& e) {
            if (e.code() != QV::ErrStream && e.code() != QV::ErrMissing)
                std::abort();
            return;
        }
        if (!has)
            continue;
        for (int depth = 0; depth <= 2; ++depth) {
            QV::CodecBuffer out;
            write(out, samples.data(), fill, changed, depth);
            QV::CodecMemorySource again(out.data(), out.size());
            std::vector<T> back(4096);
            uint16_t fill2 = 0;
            uint8_t changed2 = 0;
            if (!read(again, back.data(), &fill2, &changed2) || back != samples || again.position() != out.size())
                std::abort();
        }
    }
}

bool quarter8(QV::CodecSource& in, uint8_t* s, uint16_t* fill, uint8_t*) { return QV::readQuarter8(in, s, fill); }
bool quarter16(QV::CodecSource& in, uint16_t* s, uint16_t* fill, uint8_t*) { return QV::readQuarter16(in, s, fill); }

void writeQuarters8(QV::CodecBuffer& out, const uint8_t* s, uint16_t fill, uint8_t, int depth)
{
    // The quarter sits in the top-left of a tile.
    std::vector<uint8_t> tile(4096, 0);
    for (int y = 0; y < 32; ++y)
        std::memcpy(&tile[y * 64], s + y * 32, 32);
    QV::writeQuarter8(out, tile.data(), fill, 0, 0, depth);
}

void writeQuarters16(QV::CodecBuffer& out, const uint16_t* s, uint16_t fill, uint8_t, int depth)
{
    // The program writes no 16-bit quarters: check the node coder instead.
    out.put16(fill);
    out.put8(1);
    out.put8(16);
    out.put8(2);
    QV::encodeNode(32, 32, s, out, 0, depth);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t which = data[0] & 3;
    ++data;
    --size;
    switch (which) {
    case 0:
        roundTrip<uint16_t>(data, size, QV::readTileRecord16, QV::writeTileRecord16);
        break;
    case 1:
        roundTrip<uint8_t>(data, size, QV::readTileRecord8, QV::writeTileRecord8);
        break;
    case 2:
        roundTrip<uint8_t>(data, size, quarter8, writeQuarters8);
        break;
    default:
        roundTrip<uint16_t>(data, size, quarter16, writeQuarters16);
        break;
    }
    return 0;
}
