/*
 * Gives the records that describe pictures, files and capabilities their starting values,
 * comparisons and small calculations. Two parties' PixCaps_t are intersected to find what both can
 * handle, and fmtCaps then answers for a single format. The equality operators compare chosen
 * fields only, so equal records may still differ elsewhere.
 */
#include "imagelib/core/Records.h"

#include <algorithm>
#include <cstring>

PixCaps_t::PixCaps_t()
    : maxWidth(30000), maxHeight(30000), maxSampleBits(8), maxPalette(256), maxSubImages(1), maxImages(1),
      flags(0x0000000Fu | kClipCanvas)
{
}

PixCaps_t PixCaps_t::operator&(const PixCaps_t& o) const
{
    PixCaps_t r(*this);
    r.maxWidth = std::min(maxWidth, o.maxWidth);
    r.maxHeight = std::min(maxHeight, o.maxHeight);
    r.maxSampleBits = std::min(maxSampleBits, o.maxSampleBits);
    r.maxPalette = std::min(maxPalette, o.maxPalette);
    r.maxSubImages = std::min(maxSubImages, o.maxSubImages);
    r.maxImages = std::min(maxImages, o.maxImages);
    // Only the format bits are intersected; the other flags come from the left operand, so the
    // order of operands matters. Left 0x800F with right 0x0006 gives 0x8006.
    r.flags = (flags & ~uint32_t(kFmtMask)) | (flags & o.flags & kFmtMask);
    return r;
}

int PixCaps_t::fmtCaps(int format) const
{
    // Formats are numbered from 1 and use bits 0 to 13, so kPixMask (11) tests bit 10. Without the
    // range check, 15 would read kScanner as a format.
    if (format < 1 || format > 14)
        return 0;
    return (flags >> (format - 1)) & 1u ? 1 : 0;
}

bool PixInfo_t::operator==(const PixInfo_t& o) const
{
    // Leaves out transKey, background and palette: pictures that differ only in their colours'
    // table compare equal.
    return width == o.width && height == o.height && format == o.format && pixBit == o.pixBit &&
           sampleBits == o.sampleBits && samples == o.samples && pixPlane == o.pixPlane &&
           reserved7 == o.reserved7 && palNum == o.palNum && orientation == o.orientation &&
           reserved10 == o.reserved10 && xDpi == o.xDpi && yDpi == o.yDpi && hasAlpha == o.hasAlpha &&
           reserved14 == o.reserved14 && place == o.place;
}

ImgInfo_t::ImgInfo_t(int32_t width, int32_t height) : name(""), totalRows(height), canvas{0, 0, width, height}
{
}

bool ImgInfo_t::operator==(const ImgInfo_t& o) const
{
    return imageCount == o.imageCount && subImages == o.subImages && canvas == o.canvas;
}

FileInfo_t::FileInfo_t() : size(0), attrib(0), created(0), accessed(0), written(0)
{
    std::memset(name, 0, sizeof name);
}

bool FileInfo_t::operator==(const FileInfo_t& o) const
{
    // The bound keeps the comparison inside the arrays even when a name fills all 260 bytes.
    // Creation and access times do not count.
    return std::strncmp(name, o.name, sizeof name) == 0 && size == o.size && attrib == o.attrib &&
           written == o.written;
}

ImgFileInfo_t::ImgFileInfo_t() : img(0, 0) {}

bool ImgFileInfo_t::operator==(const ImgFileInfo_t& o) const
{
    return file == o.file && img == o.img && pix == o.pix && fmtValue1 == o.fmtValue1 &&
           fmtValue2 == o.fmtValue2 && fileImages == o.fileImages && passes == o.passes &&
           fmtValue3 == o.fmtValue3 && dataBytes == o.dataBytes;
}

void ImgFileInfo_t::clear()
{
    pix = PixInfo_t();
    // Needed after the reset because the defaults are not all zero: pixPlane is 1, reserved7 is
    // 255 and background is white.
    std::memset(static_cast<void*>(&pix), 0, sizeof pix);
    // Resets the canvas and leaves name pointing at a valid string; the lines below zero the
    // fields whose defaults are not 0.
    img = ImgInfo_t(0, 0);
    img.imageCount = img.subImages = img.totalRows = img.blend = img.opacity = 0;
    img.current = img.visible = img.layerFlags = 0;
    file = FileInfo_t();
    fmtValue1 = fmtValue2 = fileImages = passes = 0;
    fmtValue3 = dataBytes = 0;
}

layout_t::layout_t() : pt{} {}
layout_t::layout_t(int32_t w, int32_t h) : pt{{0, 0}, {w, 0}, {0, h}, {w, h}} {}
layout_t::layout_t(const Point& s) : layout_t(s.x, s.y) {}
layout_t::layout_t(const Rect& r) : pt{{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}}
{
}

int32_t layout_t::width() const
{
    // The extent over all four corners, so it also holds for a turned or mirrored layout: x values
    // 0, -20, 30 and 10 give 30 - (-20) = 50. The list form of minmax returns copies, so lo and hi
    // stay valid.
    auto [lo, hi] = std::minmax({pt[0].x, pt[1].x, pt[2].x, pt[3].x});
    return hi - lo;
}

int32_t layout_t::height() const
{
    auto [lo, hi] = std::minmax({pt[0].y, pt[1].y, pt[2].y, pt[3].y});
    return hi - lo;
}
