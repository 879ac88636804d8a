// Without windows there are no pages and every dialog is cancelled.
#include "imagelib/core/Pages.h"

namespace tarv {

iIMGIO::DLGUI* newDefaultPage(int) { return nullptr; }

namespace pages {
iIMGIO::DLGUI* bmpSave() { return nullptr; }
iIMGIO::DLGUI* gifSave() { return nullptr; }
iIMGIO::DLGUI* pngSave() { return nullptr; }
iIMGIO::DLGUI* pcdLoad() { return nullptr; }
iIMGIO::DLGUI* jpgLoad() { return nullptr; }
iIMGIO::DLGUI* jpgSave() { return nullptr; }
iIMGIO::DLGUI* tifSave() { return nullptr; }
iIMGIO::DLGUI* psdLoad() { return nullptr; }
} // namespace pages

int runFileDialog(int, void*, const ImageLIB::FileDlg&, ImageLIB::FileBuf&, ImageFile&) { return 0; }

} // namespace tarv
