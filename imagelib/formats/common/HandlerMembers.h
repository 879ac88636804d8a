#pragma once
// The members every file-format handler overrides, declared once: the
// file side (descriptions, option pages, the header scan, open and close)
// and the pixel side (the image's limits, the format agreement and the
// image bracket). A handler adds the transfers it serves.
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/Pixio.h"

#define TARV_FORMAT_HANDLER_MEMBERS                                                                 \
    const FMTDESC* loadDesc() override;                                                             \
    const FMTDESC* saveDesc() override;                                                             \
    DLGINFO* loadPages(DLGUI** pages, int desc) override;                                           \
    DLGINFO* savePages(DLGUI** pages, int desc) override;                                           \
    int readHeader(const char* name, ImgFileInfo_t& info, int desc) override;                       \
    int open(ImgFileInfo_t& info, const PixCaps_t& caps, DLGINFO* options, int mode, iUI* ui) override; \
    int close() override;                                                                           \
    int caps(PixCaps_t& caps) override;                                                             \
    int setFormat(int image, const ImgInfo_t& img, PixInfo_t& proposed, const PixInfo_t& sender,    \
                  int noAlpha) override;                                                            \
    int discard(int image) override;                                                                \
    int begin(int image) override;                                                                  \
    int end(int image) override;                                                                    \
    int abort(int image, const iXERR& err) override;                                                \
    using iPIXIO::getPix;                                                                           \
    using iPIXIO::putPix
