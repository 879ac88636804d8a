/*
 * Supplies the default answers of the host interface, which a host overrides where it has
 * something better. The memory warning builds a text and passes it to error(); the other virtual
 * methods do nothing or return a fixed answer.
 */
#include "engine/tiles/Env.h"

#include <cstdio>
#include <cstring>

namespace QV {

void QVGlobal::Env::message(const char*) {}
// Agrees without asking, so a host that wants a real answer must override it.
bool QVGlobal::Env::confirm(const char*) { return true; }

void QVGlobal::Env::formatMemoryWarning(char* buf, int level, int used, int total)
{
    // Set first, so an unknown level leaves an empty string, which memoryWarning takes as nothing
    // to show.
    buf[0] = '\0';
    switch (level) {
    case 0:
        std::snprintf(buf, kWarningSize, "%s", "作業用メモリが不足しています。");
        break;
    case 1:
        std::snprintf(buf, kWarningSize,
                      "メモリ不足です。必要なデータを保護し終了して下さい。警告レベル=%d / %d\n",
                      used, total);
        break;
    case 2:
        std::snprintf(buf, kWarningSize, "%s",
                      "メモリが極端に不足しています。ただちに終了して下さい。");
        break;
    default:
        break;
    }
}

void QVGlobal::Env::memoryWarning(int level, int used, int total)
{
    char buf[kWarningSize];
    formatMemoryWarning(buf, level, used, total);
    // error() is virtual and does nothing here, so the text is shown only by a host that overrides
    // it.
    if (buf[0] != '\0')
        error(buf);
}

bool QVGlobal::Env::freeMemory(int) { return false; }
void QVGlobal::Env::error(const char*) {}
FBitmap8Bit* QVGlobal::Env::renderText(const char*, int, int) { return nullptr; }
int QVGlobal::Env::clock() { return 0; }
bool QVGlobal::Env::capsLock() { return false; }
int QVGlobal::Env::engineKey(int) { return 0; }
bool QVGlobal::Env::hasClipboardImage() { return false; }
FBitmap* QVGlobal::Env::getClipboardImage(void*) { return nullptr; }
void QVGlobal::Env::putClipboardImage(FBitmap*, void*, bool) {}
void QVGlobal::Env::renderClipboardImage(FBitmap*) {}
bool QVGlobal::Env::clipboardImageInfo(void*, int*, int*, int*) { return false; }

} // namespace QV
