/*
 * Loads texture pictures for the dialogs and turns them into thumbnail bitmaps. load screens the
 * path, reads through readFile and reports failure to the user; draw scales the picture and passes
 * its RGB bytes through setBits to PreviewBlit. The file dialog and the reader are functions kept
 * in function-local statics, so they can be swapped while the program runs.
 */
#include "generators/common/win/PictureThumbnail.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/imageio/ImageFileOps.h"
#include "engine/bitmap/FBitmap.h"
#include "framework/Wnd.h"
#include "generators/common/win/PreviewBlit.h"

namespace generators {

namespace {

std::function<bool(char*)>& fileDialog()
{
    static std::function<bool(char*)> ask;
    return ask;
}

std::function<bool(char*)>& testFileDialog()
{
    static std::function<bool(char*)> ask;
    return ask;
}

std::function<bool(const char*, QV::Picture3D&)>& reader()
{
    static std::function<bool(const char*, QV::Picture3D&)> read;
    return read;
}

// A replacement reader takes over completely; otherwise the decoded layer is owned here and freed
// once the picture has taken its contents.
bool readFile(const char* path, QV::Picture3D& picture)
{
    if (reader())
        return reader()(path, picture);
    std::unique_ptr<QV::FBitmap> layer(loadImageFileAsRgb(path));
    return layer && picture.takeFromLayer(layer.get());
}

void setBits(HBITMAP bitmap, int width, int height, const std::vector<uint8_t>& rgb)
{
    // Rows are padded to a multiple of 4 bytes, as a DIB requires: width 5 needs 15 bytes and gets
    // 16.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> dib(static_cast<size_t>(stride) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            // The DIB is stored bottom-up, so source row 0 goes to the last row, and red and blue
            // change places.
            uint8_t* d = dib.data() + static_cast<size_t>(height - 1 - y) * stride + x * 3;
            d[0] = s[2], d[1] = s[1], d[2] = s[0];
        }
    PreviewBlit::setImage(bitmap, width, height, dib);
}

} // namespace

HBITMAP PictureThumbnail::create(int width, int height)
{
    HBITMAP bmp = PreviewBlit::screenBitmap(width, height);
    fill(bmp, width, height, ::GetSysColor(COLOR_BTNFACE));
    return bmp;
}

void PictureThumbnail::draw(HBITMAP bitmap, int width, int height, const QV::Picture3D& picture)
{
    if (!bitmap || width <= 0 || height <= 0)
        return;
    setBits(bitmap, width, height, picture.thumbnail(width, height));
}

void PictureThumbnail::fill(HBITMAP bitmap, int width, int height, COLORREF colour)
{
    if (!bitmap)
        return;
    HDC mem = PreviewBlit::screenMemoryDc();
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    HBRUSH brush = ::CreateSolidBrush(colour);
    RECT r{0, 0, width, height};
    ::FillRect(mem, &r, brush);
    ::DeleteObject(brush);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

bool PictureThumbnail::load(CWnd* owner, const char* path, QV::Picture3D& picture)
{
    const char* p = path ? path : "";
    // Reading into a local keeps the caller's picture intact until everything has succeeded. The
    // tests short-circuit, so a refused path is never opened.
    QV::Picture3D read;
    if (*p && !QV::Picture3D::pathRefused(p) && readFile(p, read) && !read.empty()) {
        picture = std::move(read);
        return true;
    }
    std::string name, extension;
    QV::Picture3D::nameAndExtension(p, name, extension);
    const std::string text = "ﾃｸｽﾁｬﾌｧｲﾙ'" + name + extension + "'が読めません。\n再設定してください。";
    // Without an owner the failure is silent and only the return value tells of it.
    if (owner)
        owner->MessageBox(text.c_str(), "ﾏｯﾋﾟﾝｸﾞ ｴﾗｰ", MB_OK | MB_ICONSTOP);
    return false;
}

bool PictureThumbnail::askFile(char* path)
{
    // With neither dialog installed the answer is false, the same as no file chosen.
    if (testFileDialog())
        return testFileDialog()(path);
    return fileDialog() ? fileDialog()(path) : false;
}

void PictureThumbnail::setFileDialog(std::function<bool(char*)> ask) { fileDialog() = std::move(ask); }

void PictureThumbnail::setFileDialogForTest(std::function<bool(char*)> ask) { testFileDialog() = std::move(ask); }

void PictureThumbnail::setReaderForTest(std::function<bool(const char*, QV::Picture3D&)> read)
{
    reader() = std::move(read);
}

} // namespace generators
