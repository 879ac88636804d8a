/*
 * The helpers append to a byte vector, high byte first, so a block is built by calling resource
 * once per entry on the same vector, with thumbBody supplying the data for a thumbnail.
 */
#pragma once
// Builds image-resource blocks ("8BIM" resources) for the scanner tests and
// the fuzzing seeds.
#include <cstdint>
#include <string>
#include <vector>

namespace tvtest {

inline void be32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(uint8_t(x >> s));
}

inline void be16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}

// The length byte and the name together are padded to an even size, so a name of two letters gets
// a zero byte after it. Names must stay within 255 bytes, as the length is stored in one.
inline void resource(std::vector<uint8_t>& v, uint16_t id, const std::string& name, const std::vector<uint8_t>& data,
                     int64_t sizeOverride = -1)
{
    v.insert(v.end(), {'8', 'B', 'I', 'M'});
    be16(v, id);
    v.push_back(uint8_t(name.size()));
    v.insert(v.end(), name.begin(), name.end());
    if (name.size() % 2 == 0)
        v.push_back(0);
    // An override changes only the size written here, not the data that follows, which lets a test
    // declare a false length.
    be32(v, sizeOverride >= 0 ? uint32_t(sizeOverride) : uint32_t(data.size()));
    v.insert(v.end(), data.begin(), data.end());
    if (data.size() % 2)
        v.push_back(0);
}

// A thumbnail resource body: the 28-byte header and w x h raw pixels.
inline std::vector<uint8_t> thumbBody(int kind, int w, int h, int totalSize = 0, int storedSize = -1)
{
    std::vector<uint8_t> d;
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and takes 16.
    int rowBytes = (w * 3 + 3) & ~3;
    int pixels = rowBytes * h;
    be32(d, uint32_t(kind));
    be32(d, uint32_t(w));
    be32(d, uint32_t(h));
    be32(d, uint32_t(rowBytes));
    be32(d, uint32_t(totalSize));
    be32(d, uint32_t(storedSize < 0 ? pixels : storedSize));
    be16(d, 24);
    be16(d, 1);
    d.resize(d.size() + size_t(pixels), 0x80);
    return d;
}

} // namespace tvtest
