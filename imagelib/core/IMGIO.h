#pragma once
#include <mutex>
// The format handler interface.
#include <cstdint>

#include "imagelib/core/Pixio.h"
#include "imagelib/core/Records.h"
#include "imagelib/core/XErr.h"

class DIBmp;

class TARVLIB_API iIMGIO {
public:
    class TARVLIB_API Err : public iXERR {
    public:
        // A null message takes the standard text (general, file, format).
        Err(int32_t code, const char* msg = nullptr);
        ~Err() override;
    };

    // Head of every option record.
    struct DLGINFO {
        int32_t dpi = 0;     // resolution typed in the page, 0 none
        int32_t value = 0;   // passed through by the pages
    };

    // A notice handed to option pages.
    struct TARVLIB_API DLGNOTIFY {
        int32_t word = 0;
        ImgFileInfo_t info;
        DLGNOTIFY();
        ~DLGNOTIFY();
    };

    // An option page of the file dialogs. Window handles are opaque here
    // (the system's window handles on Windows).
    using Wnd = void*;
    class TARVLIB_API DLGUI {
    public:
        DLGUI();
        virtual ~DLGUI();
        // Creates the page window as a child of parent; null when none.
        virtual Wnd create(Wnd parent, int param);
        // Destroys the page window; the page stores its values first.
        virtual int destroy();
        // Takes the option record (kept until the next call) and shows it.
        virtual int setInfo(DLGINFO* info, int param);
        // Stores the controls' values into the option record.
        virtual int update();

    protected:
        DLGINFO* info_ = nullptr;
    };

    // A format descriptor; an array ends with a null name.
    struct FMTDESC {
        const char* name;     // short name, sorts the caller's entries
        const char* exts;     // double-zero list, lower case, no dots
        const char* filter;   // double-zero: description, pattern
    };

    iIMGIO();
    virtual ~iIMGIO();
    virtual const FMTDESC* loadDesc();
    virtual const FMTDESC* saveDesc();
    virtual DLGINFO* resetLoadInfo(DLGINFO* info, int desc);
    virtual DLGINFO* loadPages(DLGUI** pages, int desc);
    virtual DLGINFO* resetSaveInfo(DLGINFO* info, int desc);
    virtual DLGINFO* savePages(DLGUI** pages, int desc);
    virtual int loadDIB(const char* name, int32_t unused, DIBmp& dib, int desc);
    virtual int loadSelf(const char* name, DLGINFO* info, int desc);
    // 1 when the file is this format's and the record is filled; never
    // throws for an unreadable file.
    virtual int readHeader(const char* name, ImgFileInfo_t& info, int desc);
    virtual int reserved10(int32_t, int32_t, int32_t, int32_t);
    virtual int saveSelf(const char* name, DLGINFO* info, int desc);
    // Returns the number of images to transfer.
    virtual int open(ImgFileInfo_t& info, const PixCaps_t& caps, DLGINFO* options, int mode, iUI* ui);
    virtual int close();
    // The handler as a pixel party, or null (replaces a run-time cast).
    virtual iPIXIO* pixio();
    // The lock a handler holds from open to close, or null; the dispatcher
    // takes it to reset the option records that a running load reads.
    virtual std::recursive_mutex* handlerLock() { return nullptr; }
};
