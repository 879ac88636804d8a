/*
 * Forwards user, keyboard and clipboard requests to the installed host, and answers neutrally when
 * there is none. Each wrapper fetches the host once per call and tests that pointer. They use
 * env(), not hostForThisThread(), so the calling thread is not checked here.
 */
#include "engine/tiles/QVGlobal.h"

#include "engine/tiles/Env.h"
#include "engine/tiles/Memory.h"

namespace QV {

QVGlobal::~QVGlobal() { freeReserve(); }

bool QVGlobal::confirm(const char* text)
{
    Env* e = env();
    // Without a host the answer is yes, so the caller carries on.
    return e ? e->confirm(text) : true;
}

void QVGlobal::error(const char* text)
{
    if (Env* e = env())
        e->error(text);
}

int QVGlobal::clock()
{
    Env* e = env();
    return e ? e->clock() : 0;
}

bool QVGlobal::capsLock()
{
    Env* e = env();
    return e ? e->capsLock() : false;
}

int QVGlobal::engineKey(int hostKey)
{
    Env* e = env();
    return e ? e->engineKey(hostKey) : 0;
}

bool QVGlobal::hasClipboardImage()
{
    Env* e = env();
    return e ? e->hasClipboardImage() : false;
}

FBitmap* QVGlobal::getClipboardImage(void* window)
{
    Env* e = env();
    return e ? e->getClipboardImage(window) : nullptr;
}

void QVGlobal::putClipboardImage(FBitmap* bitmap, void* window, bool marker)
{
    if (Env* e = env())
        e->putClipboardImage(bitmap, window, marker);
}

void QVGlobal::renderClipboardImage(FBitmap* bitmap)
{
    if (Env* e = env())
        e->renderClipboardImage(bitmap);
}

bool QVGlobal::clipboardImageInfo(void* window, int* width, int* height, int* bits)
{
    Env* e = env();
    // Without a host the outputs stay unwritten; the false result tells the caller not to read
    // them.
    return e ? e->clipboardImageInfo(window, width, height, bits) : false;
}

} // namespace QV
