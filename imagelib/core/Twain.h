#pragma once
// The scanner object. Its error class is built in every tree; the scanner
// itself only with the library's Windows face.
#include "imagelib/core/XErr.h"

#if defined(_WIN32)
#include <windows.h>

#include "imagelib/core/ImageLIB.h"

class iPIXIO;
class W32Bmp;
#endif

class TARVLIB_API TwainLIB {
public:
    class TARVLIB_API Err : public iXERR {
    public:
        // A null message takes the scanner table's text (1000-1002, 7000).
        Err(int32_t code, const char* msg = nullptr);
        ~Err() override;
    };

#if defined(_WIN32)
    enum XFERMODE : int {
        XFER_NATIVE = 1,
        XFER_MEMORY = 2,
        XFER_FILE = 4,   // accepted by the negotiation, transferred natively
    };

    // True when a source manager can be loaded; it is unloaded again.
    static int IsInstall();

    explicit TwainLIB(iPIXIO* sink = nullptr);
    ~TwainLIB();
    TwainLIB(const TwainLIB&) = delete;
    // Takes the other object's sink; each object keeps its own connection.
    TwainLIB& operator=(const TwainLIB& other);

    int isReady();
    int setAppName(HWND window, int version, const char* manufacturer, const char* product);
    int select(HWND window);
    // 1 when an image is ready for xfer, 0 otherwise.
    int open(HWND window, int count, int mode, ImageLIB::METHOD method);
    // 1 when the image was transferred, 0 when the user cancelled.
    int xfer(HWND window, iPIXIO* sink);
    int close(HWND window);
    // The number of images transferred, -1 after a cancel.
    int acquire(HWND window, iPIXIO* sink, int mode, ImageLIB::METHOD method);
    int acquire(int mode, ImageLIB::METHOD method);
    int acquire(W32Bmp& bmp, int mode, ImageLIB::METHOD method);
    // 0 not a scanner event, 1 an image is ready, 2 the source was closed
    // on its request, 3 another scanner event.
    int dispatch(const MSG& msg);
    int enable(HWND window);
    int disable(HWND window);
    int purge(HWND window);

    struct Impl;

private:
    iPIXIO* sink_;
    Impl* impl_;
#endif
};
