#pragma once
// The engine global object: reciprocal table, processor flag, the reserve
// count and the installed host.
#include <cstdint>

namespace QV {

class FBitmap;
class FBitmap8Bit;

class QVGlobal {
public:
    class Env;

    static constexpr int kReciprocalCount = 32768;

    // Fills the table; constant-evaluated, so the table is ready even for
    // code that runs during static initialisation.
    constexpr QVGlobal() : reciprocal()
    {
        for (uint32_t k = 0; k < kReciprocalCount; ++k)
            reciprocal[k] = static_cast<uint16_t>(0xFFFF0000u / (32768u + k));
    }
    // Frees the reserve blocks still held.
    ~QVGlobal();
    QVGlobal(const QVGlobal&) = delete;
    QVGlobal& operator=(const QVGlobal&) = delete;

    // Entry k is the low 16 bits of 0xFFFF0000 / (32768 + k).
    uint16_t reciprocal[kReciprocalCount];
    // Only the plain formulas exist: always 0.
    int mmx = 0;

    // Blocks of the emergency reserve given up so far (0 ... 3).
    static int reserveUsed() noexcept;
    // The installed host, null before install.
    static Env* env() noexcept;
    // The host when called on the thread that installed it; null on any
    // other thread, so that a worker thread never shows a window.
    static Env* hostForThisThread() noexcept;

    // Stores the host, remembers the calling thread and obtains the reserve.
    static void install(Env* env);

    // Wrappers on the host; neutral results without one.
    static bool confirm(const char* text);
    static void error(const char* text);
    static int clock();
    static bool capsLock();
    static int engineKey(int hostKey);
    static bool hasClipboardImage();
    static FBitmap* getClipboardImage(void* window);
    static void putClipboardImage(FBitmap* bitmap, void* window, bool marker);
    static void renderClipboardImage(FBitmap* bitmap);
    static bool clipboardImageInfo(void* window, int* width, int* height, int* bits);
};

// The one engine global object (constructed last of the engine statics).
extern QVGlobal qvGlobal;

// a * 65535 / d for 16-bit values, through the reciprocal table for large
// divisors; 0xFFFF when a >= d.
inline uint16_t ratio16(uint16_t a, uint16_t d)
{
    if (a >= d)
        return 0xFFFF;
    if (d >= 0x8000)
        return static_cast<uint16_t>(
            a + ((static_cast<uint32_t>(a) * qvGlobal.reciprocal[d - 0x8000]) >> 16));
    return static_cast<uint16_t>((static_cast<uint32_t>(a) * 65535u) / d);
}

} // namespace QV
