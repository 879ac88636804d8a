/*
 * Gives each of these format page factories a body that returns null, so no page object is created
 * by them.
 */
#include "imagelib/core/Pages.h"
namespace tarv::pages {
iIMGIO::DLGUI* bmpSave() { return nullptr; }
iIMGIO::DLGUI* gifSave() { return nullptr; }
iIMGIO::DLGUI* pngSave() { return nullptr; }
iIMGIO::DLGUI* pcdLoad() { return nullptr; }
iIMGIO::DLGUI* jpgLoad() { return nullptr; }
iIMGIO::DLGUI* jpgSave() { return nullptr; }
iIMGIO::DLGUI* tifSave() { return nullptr; }
iIMGIO::DLGUI* psdLoad() { return nullptr; }
}
