/*
 * Gives format handlers and their option pages neutral defaults, so a derived class overrides just
 * what it supports. A plain handler has no descriptors, pages or pixel party, and its load, save
 * and header calls return 0. open answers 1, meaning one image to transfer.
 */
#include "imagelib/core/IMGIO.h"

iIMGIO::DLGNOTIFY::DLGNOTIFY() { info.clear(); }
iIMGIO::DLGNOTIFY::~DLGNOTIFY() = default;

iIMGIO::DLGUI::DLGUI() = default;
iIMGIO::DLGUI::~DLGUI() = default;
iIMGIO::Wnd iIMGIO::DLGUI::create(Wnd, int) { return nullptr; }
int iIMGIO::DLGUI::destroy() { return 1; }

int iIMGIO::DLGUI::setInfo(DLGINFO* info, int)
{
    // The pointer is kept, not a copy, so the record must stay alive while the page uses it.
    info_ = info;
    return 1;
}

int iIMGIO::DLGUI::update() { return 1; }

iIMGIO::iIMGIO() = default;
iIMGIO::~iIMGIO() = default;
const iIMGIO::FMTDESC* iIMGIO::loadDesc() { return nullptr; }
const iIMGIO::FMTDESC* iIMGIO::saveDesc() { return nullptr; }

iIMGIO::DLGINFO* iIMGIO::resetLoadInfo(DLGINFO* info, int)
{
    // Only the DLGINFO head is reset; a handler with a longer record has to override this to clear
    // its own fields.
    if (info)
        *info = DLGINFO();
    return info;
}

iIMGIO::DLGINFO* iIMGIO::loadPages(DLGUI**, int) { return nullptr; }

iIMGIO::DLGINFO* iIMGIO::resetSaveInfo(DLGINFO* info, int)
{
    if (info)
        *info = DLGINFO();
    return info;
}

iIMGIO::DLGINFO* iIMGIO::savePages(DLGUI**, int) { return nullptr; }
int iIMGIO::loadDIB(const char*, int32_t, DIBmp&, int) { return 0; }
int iIMGIO::loadSelf(const char*, DLGINFO*, int) { return 0; }
int iIMGIO::readHeader(const char*, ImgFileInfo_t&, int) { return 0; }
int iIMGIO::reserved10(int32_t, int32_t, int32_t, int32_t) { return 0; }
int iIMGIO::saveSelf(const char*, DLGINFO*, int) { return 0; }
int iIMGIO::open(ImgFileInfo_t&, const PixCaps_t&, DLGINFO*, int, iUI*) { return 1; }
int iIMGIO::close() { return 1; }
iPIXIO* iIMGIO::pixio() { return nullptr; }
