/*
 * Holds a small RGBA picture and the path rules that go with it. Pixels come either from a plain
 * colour or from a layer's 16-bit samples cut to their high bytes, and thumbnail later reads them
 * back scaled onto black. The path functions work on bytes but step over double-byte characters,
 * sharing isLead and, where the file name matters, nameStart. They only examine strings and never
 * open a file.
 */
#include "generators/common/Picture3D.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/bitmap/FBitmap.h"

namespace QV {

namespace {

// The lead bytes of double-byte CP932 characters. The byte after one can be 0x5C, the same as a
// backslash, so scans must take the pair as a unit.
bool isLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Offset just past the last separator or drive colon, skipping trail bytes.
size_t nameStart(const char* path)
{
    size_t start = 0;
    for (size_t i = 0; path[i];) {
        // The test of the next byte keeps a lone lead byte at the end from carrying i past the
        // terminator. For C:\pics\a.png the result is 8.
        if (isLead(static_cast<unsigned char>(path[i])) && path[i + 1]) {
            i += 2;
            continue;
        }
        if (isSeparator(path[i]) || path[i] == ':')
            start = i + 1;
        ++i;
    }
    return start;
}

// Only a is raised to upper case, so b must already be written in capitals.
bool equalsIgnoringCase(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return true;
}

} // namespace

void Picture3D::clear()
{
    pixels.clear();
    pixels.shrink_to_fit();
    width = height = 0;
}

void Picture3D::makeColour(uint16_t red, uint16_t green, uint16_t blue)
{
    width = height = 10;
    pixels.assign(10 * 10 * 4, 0);
    for (size_t i = 0; i < 100; ++i) {
        pixels[i * 4 + 0] = static_cast<uint8_t>(red >> 8);
        pixels[i * 4 + 1] = static_cast<uint8_t>(green >> 8);
        pixels[i * 4 + 2] = static_cast<uint8_t>(blue >> 8);
        pixels[i * 4 + 3] = 255;
    }
}

// Both sides are known to be positive before the casts to unsigned. A 16384 x 16384 picture takes
// exactly 2^30 bytes and is still allowed; sides that fit an int cannot wrap the product.
bool Picture3D::sizeAllowed(int64_t w, int64_t h)
{
    return w >= 1 && h >= 1 && static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4u <= kMaxBytes;
}

bool Picture3D::takeFromLayer(FBitmap* layer)
{
    if (!layer || layer->channelCount() < 3 || !sizeAllowed(layer->width, layer->height))
        return false;
    const int w = layer->width;
    const int h = layer->height;
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    // Four planes of one row each: red, green, blue, alpha.
    std::vector<uint16_t> rows(static_cast<size_t>(w) * 4);
    FBitmap* mask = layer->mask && layer->mask->visible ? layer->mask : nullptr;
    for (int y = 0; y < h; ++y) {
        for (int c = 0; c < 3; ++c) {
            uint16_t* row = rows.data() + static_cast<size_t>(c) * w;
            // A channel that is absent then reads as 0 instead of keeping the row before.
            std::fill(row, row + w, uint16_t(0));
            if (FBitmap* channel = layer->channel(c))
                channel->readRun(Point(0, y), w, row);
        }
        uint16_t* alpha = rows.data() + static_cast<size_t>(3) * w;
        std::fill(alpha, alpha + w, layer->opacity);
        // A visible mask is read over the opacity filled in above; the two are not multiplied.
        if (mask)
            mask->readRun(Point(0, y), w, alpha);
        uint8_t* dst = out.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                dst[x * 4 + c] = static_cast<uint8_t>(rows[static_cast<size_t>(c) * w + x] >> 8);
    }
    // The picture changes only here, after the whole layer has been read.
    pixels.swap(out);
    width = w;
    height = h;
    return true;
}

bool Picture3D::pathRefused(const char* path)
{
    if (!path)
        return false;
    // "\\server\share", "\\.\device", "\\?\..." and their slash forms.
    if (isSeparator(path[0]) && isSeparator(path[1]))
        return true;
    const size_t start = nameStart(path);
    std::string base(path + start);
    // A device name answers with any extension and with trailing dots or
    // spaces.
    const size_t dot = base.find('.');
    // Cut at the first dot, unlike nameAndExtension, so that NUL.tar.gz is reduced to NUL and
    // refused. The loop below does the same for a name such as "nul .txt".
    if (dot != std::string::npos)
        base.resize(dot);
    while (!base.empty() && (base.back() == ' ' || base.back() == ':'))
        base.pop_back();
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* d : kDevices)
        if (equalsIgnoringCase(base, d))
            return true;
    if (base.size() == 4) {
        const std::string head = base.substr(0, 3);
        const char digit = base[3];
        if ((equalsIgnoringCase(head, "COM") || equalsIgnoringCase(head, "LPT")) && digit >= '0' && digit <= '9')
            return true;
    }
    return false;
}

// end moves only past whole characters. With 258 single bytes followed by a double-byte character,
// 258 + 2 exceeds 259, so the cut falls at 258. A zero byte inside the string also ends the path.
std::string Picture3D::cutPath(const std::string& path)
{
    size_t end = 0;
    for (size_t i = 0; i < path.size() && path[i];) {
        const bool lead = isLead(static_cast<unsigned char>(path[i]));
        const size_t step = lead ? 2 : 1;
        if (lead && i + 1 >= path.size())
            break; // a lone lead byte at the end
        if (i + step > kMaxPath)
            break;
        i += step;
        end = i;
    }
    return path.substr(0, end);
}

// Splits at the last dot of the file name: a.b.png gives a.b and .png. Without a dot the name is
// the whole file name and the extension stays empty.
void Picture3D::nameAndExtension(const char* path, std::string& name, std::string& extension)
{
    name.clear();
    extension.clear();
    if (!path)
        return;
    const std::string base(path + nameStart(path));
    size_t dot = std::string::npos;
    for (size_t i = 0; i < base.size();) {
        if (isLead(static_cast<unsigned char>(base[i])) && i + 1 < base.size()) {
            i += 2;
            continue;
        }
        if (base[i] == '.')
            dot = i;
        ++i;
    }
    name = base.substr(0, dot);
    if (dot != std::string::npos)
        extension = base.substr(dot);
}

std::vector<uint8_t> Picture3D::thumbnail(int areaWidth, int areaHeight) const
{
    if (areaWidth <= 0 || areaHeight <= 0)
        return {};
    std::vector<uint8_t> out(static_cast<size_t>(areaWidth) * areaHeight * 3, 0);
    // An empty picture still yields a full black area; only an area without pixels yields no
    // bytes.
    if (empty())
        return out;
    const int64_t w = areaWidth, h = areaHeight;
    // The fitting side fills the area; the other keeps the proportions.
    int64_t columns, rows;
    // Compares w / width with h / height by cross-multiplying, which avoids fractions. A 200 x 50
    // picture in a 100 x 60 area gives 5000 <= 12000, so it becomes 100 columns by 25 rows, with
    // top = 17.
    if (w * height <= h * width) {
        columns = w;
        rows = w * height / width;
    } else {
        rows = h;
        columns = h * width / height;
    }
    // A very flat or narrow picture can round to zero: 1000 x 1 in a 100 x 100 area gives 100 /
    // 1000 = 0 rows. At least one is kept, which also protects the divisions below.
    columns = std::max<int64_t>(columns, 1);
    rows = std::max<int64_t>(rows, 1);
    const int64_t left = (w - columns) / 2;
    const int64_t top = (h - rows) / 2;
    for (int64_t ty = 0; ty < rows; ++ty) {
        const int64_t py = std::min<int64_t>(ty * height / rows, height - 1);
        for (int64_t tx = 0; tx < columns; ++tx) {
            const int64_t px = std::min<int64_t>(tx * width / columns, width - 1);
            const uint8_t* s = pixels.data() + (static_cast<size_t>(py) * width + static_cast<size_t>(px)) * 4;
            uint8_t* d = out.data() + (static_cast<size_t>(top + ty) * areaWidth + static_cast<size_t>(left + tx)) * 3;
            // Over black, blending is just a multiplication by alpha: 200 at alpha 128 gives 25600
            // / 255 = 100.
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>(s[c] * s[3] / 255);
        }
    }
    return out;
}

} // namespace QV
