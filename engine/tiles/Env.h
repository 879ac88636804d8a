#pragma once
// The host interface: what the engine asks of the program around it.
#include "engine/tiles/QVGlobal.h"

namespace QV {

class QVGlobal::Env {
public:
    virtual ~Env() = default;
    virtual void message(const char* text);
    virtual bool confirm(const char* text);
    // Formats the default text of the level and shows it through error().
    virtual void memoryWarning(int level, int used, int total);
    // True when memory was released and the allocation is to be retried.
    virtual bool freeMemory(int size);
    virtual void error(const char* text);
    virtual FBitmap8Bit* renderText(const char* text, int arg1, int arg2);
    virtual int clock();
    virtual bool capsLock();
    virtual int engineKey(int hostKey);
    virtual bool hasClipboardImage();
    virtual FBitmap* getClipboardImage(void* window);
    virtual void putClipboardImage(FBitmap* bitmap, void* window, bool marker);
    virtual void renderClipboardImage(FBitmap* bitmap);
    virtual bool clipboardImageInfo(void* window, int* width, int* height, int* bits);

    // Fills buf (at least kWarningSize bytes) with the default text of a
    // memory warning; empty for an unknown level.
    static constexpr int kWarningSize = 100;
    static void formatMemoryWarning(char* buf, int level, int used, int total);
};

// Engine key codes.
enum EngineKey : int {
    KeyTab = 9,
    KeyShift = 2000,
    KeyCtrl = 2001,
    KeyLeft = 2003,
    KeyRight = 2004,
    KeyUp = 2005,
    KeyDown = 2006,
    KeyPageUp = 2007,
    KeyPageDown = 2008,
};

} // namespace QV
