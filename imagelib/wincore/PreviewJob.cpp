#include "imagelib/wincore/PreviewJob.h"

#include <new>

#include "imagelib/core/Codec.h"
#include "imagelib/core/DIBmp.h"

namespace tarv {

namespace {
// The size of the bitmap a non-pixel handler draws into: its thumbnail,
// else the image shrunk into the box; never the whole image.
Point drawSize(const ImgFileInfo_t& info, const Rect& box)
{
    if (info.fmtValue1 >= 1 && info.fmtValue2 >= 1)
        return Point{info.fmtValue1, info.fmtValue2};
    W32Rect fit(0, 0, box.width(), box.height());
    fit.fitSize(W32Rect(0, 0, info.pix.width, info.pix.height), 0);
    return Point{fit.width(), fit.height()};
}
// Stands for the handler while its drawn bitmap is the source: one image,
// the handler's option record, nothing opened twice.
struct DrawnSource : iIMGIO {
    DLGINFO* options;
    explicit DrawnSource(DLGINFO* o) : options(o) {}
    DLGINFO* loadPages(DLGUI**, int) override { return options; }
};
} // namespace

void runPreviewJob(ImageFile& list, const ImageFile::Entry& e, const ImgFileInfo_t& given,
                   iIMGIO::DLGINFO* options, QVPreBmp& sink, const Rect& box)
{
    try {
        ImgFileInfo_t info = given;
        iPIXIO* reader = e.handler->pixio();
        if (reader && (info.fmtValue1 < 1 || info.fmtValue2 < 1)) {
            list.previewInto(e, info, *reader, sink, sink.ui());
            return;
        }
        Point size = drawSize(info, box);
        DIBmp dib;
        if (!dib.create(size.x, size.y, 32, 1))
            throw ImageLIB::Err(kErrMemory);
        e.handler->loadDIB(info.file.name, 0, dib, e.desc);
        dib.PixInfo_t::orientation = info.pix.orientation;
        dib.reserved10 = info.pix.reserved10;
        dib.xDpi = info.pix.xDpi;
        dib.yDpi = info.pix.yDpi;
        dib.hasAlpha = info.pix.hasAlpha;
        QVDibIO source(dib);
        DrawnSource drawn(options);
        list.previewInto(ImageFile::Entry{e.desc, &drawn}, info, source, sink, sink.ui());
    } catch (const iXERR&) {
    } catch (...) {
        // Nothing leaves the worker: the picture keeps what was drawn.
    }
}

} // namespace tarv
