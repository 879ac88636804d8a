#pragma once
// The engine's host on Windows: message boxes, the tick count, the keyboard,
// text rendering and the clipboard. Boxes and the clipboard act only on the
// thread that installed the host.
#include <windows.h>

#include <cstdint>

#include "engine/tiles/Env.h"
#include "engine/tiles/Memory.h"

namespace QV {

class FBitmap;

class WGlobalEnv : public QVGlobal::Env {
public:
    // Masks the floating-point exceptions and registers the marker format.
    WGlobalEnv();
    // Puts the exception masks back.
    ~WGlobalEnv() override;
    WGlobalEnv(const WGlobalEnv&) = delete;
    WGlobalEnv& operator=(const WGlobalEnv&) = delete;

    void message(const char* text) override;
    bool confirm(const char* text) override;
    void error(const char* text) override;
    FBitmap8Bit* renderText(const char* text, int arg1, int arg2) override;
    int clock() override;
    bool capsLock() override;
    int engineKey(int hostKey) override;
    bool hasClipboardImage() override;
    FBitmap* getClipboardImage(void* window) override;
    void putClipboardImage(FBitmap* bitmap, void* window, bool marker) override;
    void renderClipboardImage(FBitmap* bitmap) override;
    // The last output is the resolution in dots per inch.
    bool clipboardImageInfo(void* window, int* width, int* height, int* resolution) override;

    UINT markerFormat() const { return markerFormat_; }
    unsigned int savedControlWord() const { return savedControl_; }

    // Every box goes through this function (tests replace it); answers the
    // box's result.
    using MessageBoxFunction = int (*)(HWND owner, const char* text, const char* caption, UINT flags);
    static MessageBoxFunction setMessageBoxFunction(MessageBoxFunction f);
    // Clock seam: null reads GetTickCount.
    using TickFunction = uint32_t (*)();
    static TickFunction setTickFunction(TickFunction f);

    // Whether the calling thread may show boxes and use the clipboard.
    bool onHostThread() const;

    // The tile pools' page calls the host installs: the system's own.
    static PageAllocator systemPages();

private:
    int showBox(const char* text, const char* caption, UINT flags);
    // A box asked for on another thread is posted to the host thread.
    void postBox(const char* text, const char* caption);

    PageAllocator previousPages_{};
    UINT markerFormat_ = 0;
    unsigned int savedControl_ = 0;
    DWORD thread_ = 0;
    HWND postWindow_ = nullptr;
};

// Packed DIBs in movable global memory.
FBitmap* dibToBitmap(HGLOBAL handle);
// A 24-bit DIB of the node flattened over background; null without memory
// for the block (the engine's memory error passes).
HGLOBAL bitmapToDIB(FBitmap* node, const class PixBlkRGB& background);
bool readDibHeader(HGLOBAL handle, struct DibHeader& out);
bool dibInfo(HGLOBAL handle, int* width, int* height, int* resolution, int* bitCount);

} // namespace QV
