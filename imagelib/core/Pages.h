#pragma once
// Factories of the file dialogs' pages and the dialogs themselves. On
// Windows they make the library's page windows; natively there are no
// pages (null) and no dialogs (cancelled).
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/ImageLIB.h"

class ImageFile;

namespace tarv {

// The four default pages of a dialog's format list, owned by the list.
enum DefaultPage : int { kPagePreview = 0, kPageInfo = 1, kPageLoadOptions = 2, kPageSaveOptions = 3 };
TARVLIB_API iIMGIO::DLGUI* newDefaultPage(int which);

// The formats' option pages: one object each for the library's life.
namespace pages {
TARVLIB_API iIMGIO::DLGUI* bmpSave();
TARVLIB_API iIMGIO::DLGUI* gifSave();
TARVLIB_API iIMGIO::DLGUI* pngSave();
TARVLIB_API iIMGIO::DLGUI* pcdLoad();
TARVLIB_API iIMGIO::DLGUI* jpgLoad();
TARVLIB_API iIMGIO::DLGUI* jpgSave();
TARVLIB_API iIMGIO::DLGUI* tifSave();
TARVLIB_API iIMGIO::DLGUI* psdLoad();
} // namespace pages

// Runs the open (save 0) or save (1) dialog on a list built for it and
// drains the owner's messages; the number of chosen files, 0 when cancelled.
TARVLIB_API int runFileDialog(int save, void* owner, const ImageLIB::FileDlg& request, ImageLIB::FileBuf& files,
                              ImageFile& list);

} // namespace tarv
