#pragma once
// The scanner connection on Windows: loads the source manager by full path,
// drives the state machine, waits for the source while pumping the caller's
// messages, and serves the scanned rows as a pixel source.
#include <windows.h>

#include <cstdint>

#include "imagelib/core/Pixio.h"
#include "imagelib/core/Records.h"
#include "imagelib/twain/TwainMachine.h"
#include "imagelib/twain/TwainStrip.h"
#include "imagelib/win/W32DIBmp.h"

class TARVLIB_API W32Twain : public iPIXIO, public TwainMachine {
public:
    W32Twain();
    ~W32Twain() override;
    W32Twain(const W32Twain&) = delete;
    W32Twain& operator=(const W32Twain&) = delete;

    // Loads the first manager found (with its entry point) and answers its
    // module, or null. Windows folder's TWAIN_32.DLL, then the system
    // folder's TWAINDSM.DLL; never a search by bare name.
    static HMODULE findManager(FARPROC* entry);

    // True when the manager can be loaded; a yes is remembered.
    bool ready();
    void setAppName(int version, const char* manufacturer, const char* product);

    // Steps of a connection; the manager's triplets throw TwainLIB::Err
    // 7000 on failure.
    bool openManager(HWND window);
    void openDefaultSource();
    // Sets the transfer mechanism for mode (1, 2, 4) when the source has
    // it, else native; answers the mode set.
    int chooseMode(int mode);
    bool enableSource(HWND window);
    // Ends the current image and drops those still pending.
    void endAndReset();
    // MSG_ENDXFER; answers the images still pending.
    int endTransfer();

    // Pumps the thread's messages until the source has an image (true) or
    // the wait ends without one (closed, or the program asked to quit).
    bool waitForImage();
    // One message to the enabled source; the source's message or MSG_NULL,
    // and whether the source claimed the message.
    uint16_t processEvent(const MSG& msg, bool& claimed);

    // Reads the ready image's description; false when there is none or
    // the source's values are unusable (code says which: 7000 or 1000).
    bool readImageInfo(int* code = nullptr);

    // Capability values: the current value (0 when unreadable) and a
    // 16-bit set.
    int capCurrent(uint16_t cap);
    bool capSet(uint16_t cap, uint16_t value);
    // Dots per inch of both axes (the screen's when either is unknown);
    // answers the larger.
    int resolution(int& x, int& y);

    // The transfer of the ready image into sink (window gets the messages'
    // owner). Answers 1, or 0 after a cancel. interactive: a scan too
    // large for the sink asks for another one.
    int transfer(HWND window, iPIXIO& sink, bool interactive);

    // Pixel source.
    int caps(PixCaps_t& caps) override;
    int getFormat(int image, int subImage, PixInfo_t& info) override;
    int getImage(int image, ImgInfo_t& info) override;
    int begin(int image) override;
    int end(int image) override;
    int abort(int image, const iXERR& err) override;
    int getPix(int x, int y, int count, RGB64_t* buf, int& flags) override;
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    using iPIXIO::getPix;
    int prepare() override;
    int release() override;

protected:
    uint16_t entry(twain::TW_IDENTITY* dest, uint32_t group, uint16_t dat, uint16_t msg,
                   void* data) override;
    bool unload() override;

private:
    bool load();
    bool fetchBuffer();
    void freeImage();
    void stripTo(int y);
    template <class Px>
    int readRow(int x, int y, int count, Px* buf, int& flags);
    void sizeMessage(const char* format, int a, int b, int c, int d, const char* caption);

    using DsmEntry = uint16_t(WINAPI*)(twain::TW_IDENTITY*, twain::TW_IDENTITY*, uint32_t, uint16_t,
                                       uint16_t, void*);
    int available_ = -1;
    HMODULE module_ = nullptr;
    DsmEntry entry_ = nullptr;
    uint16_t showUI_ = 1;
    int special1_ = 0;
    int special2_ = 0;
    int64_t rowsRead_ = 0;
    HGLOBAL native_ = nullptr;
    W32DIBmp dib_;
    TwainStrip strip_;
    int mechanisms_ = 1;
    int mode_ = 1;
    twain::TW_IMAGEMEMXFER mx_{};
    uint16_t memRc_ = twain::TWRC_SUCCESS;
    ImgFileInfo_t info_;
    twain::TW_IMAGEINFO twInfo_{};
    TwainImage image_;
};
