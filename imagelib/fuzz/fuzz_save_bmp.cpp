// BMP writer: the bytes choose size, colour row and pixels; the file
// written is read back and must match.
#include <cstdlib>

#include "imagelib/formats/Formats.h"
#include "imagelib/formats/bmp/BmpIO.h"
#include "imagelib/formats/testing/SaveStart.h"
#include "imagelib/fuzz/FormatFuzz.h"

// Saves a picture made from the input as a BMP, then reads the same name back and traps on a wrong
// size or pixel. Four bytes give width, height, colour row and palette size, and the rest repeats
// over the pixels. The save is released and closed before the read opens the file through the same
// handler. A library error on either side closes the handler and traps, since the picture is valid
// by construction.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    // Called for its effect: the first call installs the in-memory streams.
    tvfuzz::files();
    auto& io = static_cast<BMP_FILE::BmpIO&>(*tarv::bmpFormat());
    const int w = data[0] + 1;
    const int h = data[1] + 1;
    const int row = data[2] % 9;
    // Ranges from 0 to 256, so both an empty and a full palette occur.
    const int colours = data[3] % 257;
    data += 4;
    size -= 4;
    // With only the four leading bytes there is nothing to repeat, so the position's low eight
    // bits serve as the value.
    auto byte = [&](size_t i) -> uint8_t { return size ? data[i % size] : uint8_t(i); };
    io.saveInfo().palette.colourChoice = row;
    ImgFileInfo_t info = tvtest::infoFor("s.bmp");
    std::vector<RGB32_t> src(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = RGB32_t{byte(i * 4), byte(i * 4 + 1), byte(i * 4 + 2), byte(i * 4 + 3)};
    bool indexed = false;
    int count = 0;
    try {
        PixInfo_t proposed;
        proposed.width = w;
        proposed.height = h;
        iPIXIO* p = tvtest::startSave(io, info, proposed);
        // Starting the save settles the row type: a palette in the proposal means index rows, none
        // means colour rows.
        indexed = proposed.palette != nullptr;
        if (indexed) {
            count = colours;
            proposed.palette->count = count;
            // Green and blue wrap at 256, so entry 100 is 100, 44, 188; red keeps the entries
            // distinct.
            for (int i = 0; i < count; ++i)
                proposed.palette->entries[i] = RGB32_t{uint8_t(i), uint8_t(i * 3), uint8_t(i * 7), 255};
        }
        p->begin(0);
        std::vector<uint8_t> idx(static_cast<size_t>(w));
        for (int y = 0; y < h; ++y) {
            const RGB32_t* r = &src[static_cast<size_t>(y) * w];
            if (indexed) {
                for (int x = 0; x < w; ++x)
                    idx[x] = static_cast<uint8_t>(count ? r[x].r % count : 0);
                p->putPix(0, y, 0, w, idx.data(), 0);
            } else {
                p->putPix(0, y, w, r, 0);
            }
        }
        p->end(0);
        p->release();
        io.close();
    } catch (const iXERR&) {
        io.close();
        __builtin_trap();   // nothing in a save of valid rows may fail
    }
    // Put back so that this input's row does not carry over to later use of the handler.
    io.saveInfo().palette.colourChoice = 0;
    // Read back.
    ImgFileInfo_t back = info;
    PixCaps_t caps;
    try {
        io.open(back, caps, nullptr, 0, nullptr);
        iPIXIO* p = io.pixio();
        p->prepare();
        PixInfo_t pix;
        p->getFormat(0, 0, pix);
        if (pix.width != w || pix.height != h)
            __builtin_trap();
        p->begin(0);
        std::vector<RGB32_t> out(static_cast<size_t>(w));
        for (int y = 0; y < h; ++y) {
            int flags = 0;
            p->getPix(0, y, w, out.data(), flags);
            for (int x = 0; x < w; ++x) {
                RGB32_t s = src[static_cast<size_t>(y) * w + x];
                // Indexed pixels must return as the palette entry their red selected, or white if
                // the palette was empty. Colour pixels return with first and third channels
                // swapped and alpha 255: 10, 20, 30, 40 becomes 30, 20, 10, 255.
                RGB32_t want = indexed ? (count ? RGB32_t{uint8_t(s.r % count), uint8_t(s.r % count * 3),
                                                          uint8_t(s.r % count * 7), 255}
                                                : RGB32_t{255, 255, 255, 255})
                                       : RGB32_t{s.b, s.g, s.r, 255};
                if (!(out[x] == want))
                    __builtin_trap();
            }
        }
        p->end(0);
        p->release();
        io.close();
    } catch (const iXERR&) {
        io.close();
        __builtin_trap();
    }
    return 0;
}
