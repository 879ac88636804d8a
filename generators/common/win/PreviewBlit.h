#pragma once
// The preview of the 3D generators: a pass's RGBA output drawn as
// premultiplied blocks into the preview bitmap, the bitmap painted inside
// its control, and the document's frame over it.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace generators {

struct PreviewBlit {
    // A bitmap of width x height compatible with the screen, its pixels not
    // set; null for an empty size.
    static HBITMAP screenBitmap(int width, int height);
    // A memory DC compatible with the screen; the caller deletes it.
    static HDC screenMemoryDc();
    // A black 24-bit bitmap of width x height compatible with the screen.
    static HBITMAP create(int width, int height);
    // Draws the output (outWidth x outHeight RGBA) as step x step blocks
    // into the bitmap; `image` is the reused scratch image.
    static void draw(HBITMAP bitmap, int width, int height, const uint8_t* rgba, int outWidth, int outHeight,
                     int step, std::vector<uint8_t>& image);
    // Sets a 24-bit bottom-up image (rows padded to 4 bytes, blue, green,
    // red) into the bitmap.
    static void setImage(HBITMAP bitmap, int width, int height, const std::vector<uint8_t>& image);
    // The header of such an image.
    static BITMAPINFO imageInfo(int width, int height);
    // Copies the bitmap 2 pixels inside the control's edge, at the
    // control's size less 5.
    static void paint(HDC dc, HWND dialog, int controlId, HBITMAP bitmap);
    // A dotted black rectangle of the document's proportions, 2 pixels
    // inside the control's edge; nothing without a document.
    static void paintDocumentFrame(HDC dc, HWND dialog, int controlId, int docWidth, int docHeight);
    // The control's size less 5 each way, in the dialog's client area.
    static RECT inner(HWND dialog, int controlId);
};

} // namespace generators
