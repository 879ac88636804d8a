#pragma once
// The native document format in Tarvlib's format lists: its name and
// extension, the facts and preview of a .qvf file, and the load option
// that imposes a resolution on the next opened document. Native files are
// read and written by the document, never through the library.
#include <cstdint>

#include "imagelib/core/IMGIO.h"

class QVFxIO : public iIMGIO {
public:
    struct LoadInfo : DLGINFO {};
    struct SaveInfo : DLGINFO {
        int32_t kind = 0;   // 0..3, the native save variant
    };

    const FMTDESC* loadDesc() override;
    const FMTDESC* saveDesc() override;
    DLGINFO* resetLoadInfo(DLGINFO* info, int desc) override;
    DLGINFO* loadPages(DLGUI** pages, int desc) override;
    DLGINFO* resetSaveInfo(DLGINFO* info, int desc) override;
    // The save page, when the caller set one, in the third entry.
    DLGINFO* savePages(DLGUI** pages, int desc) override;
    // The file's thumbnail laid on white into the target.
    int loadDIB(const char* name, int32_t unused, DIBmp& dib, int desc) override;
    int loadSelf(const char* name, DLGINFO* info, int desc) override;
    int readHeader(const char* name, ImgFileInfo_t& info, int desc) override;
    int reserved10(int32_t, int32_t, int32_t, int32_t) override { return 0; }
    int saveSelf(const char*, DLGINFO*, int) override { return 1; }
    int open(ImgFileInfo_t&, const PixCaps_t&, DLGINFO*, int, iUI*) override { return 1; }
    int close() override { return 1; }
    iPIXIO* pixio() override { return nullptr; }

    LoadInfo loadInfo;
    SaveInfo saveInfo;
    // The native save page is a window of the program's, which owns it.
    DLGUI* savePage = nullptr;
};
