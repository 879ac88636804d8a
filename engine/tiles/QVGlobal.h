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

// ratio16 over a row of kRatioRow samples, without the table and without
// branches, for whole-tile loops; out may be a or d. The table entry for d
// from 0x8000 up is the low half of floor(0xFFFF0000 / d), and below it the
// quotient is floor(a * 65535 / d): both are q = floor(N / d) with
// N = 65535 * n, n = 65536 or a, so N < 2^32 and q < 2^17. One division in
// single precision comes within q * 2^-23 < 1/64 of N / d, so its whole
// part is q or one off; the remainder N - q0 * d (exact in 32 bits: it lies
// between -d and 2d) says which way. Each stage is its own loop so that the
// compiler vectorises it.
constexpr int kRatioRow = 64;

inline void ratio16Row(const uint16_t* a, const uint16_t* d, uint16_t* out)
{
    int32_t n[kRatioRow], dv[kRatioRow], q[kRatioRow];
    for (int i = 0; i < kRatioRow; ++i) {
        const int32_t av = a[i], dd = d[i];
        // a >= d answers 0xFFFF below; n = 0 there keeps the quotient in range.
        n[i] = dd >= 0x8000 ? 65536 : (av < dd ? av : 0);
        dv[i] = dd | (dd == 0);
    }
    for (int i = 0; i < kRatioRow; ++i)
        q[i] = static_cast<int32_t>(65535.0f * static_cast<float>(n[i]) / static_cast<float>(dv[i]));
    for (int i = 0; i < kRatioRow; ++i) {
        const uint32_t whole = static_cast<uint32_t>(n[i]) * 65535u;
        const int32_t r = static_cast<int32_t>(whole - static_cast<uint32_t>(q[i]) * static_cast<uint32_t>(dv[i]));
        q[i] += (r >= dv[i] ? 1 : 0) - (r < 0 ? 1 : 0);
    }
    for (int i = 0; i < kRatioRow; ++i) {
        const uint16_t av = a[i], dd = d[i];
        const uint16_t r = static_cast<uint16_t>(q[i] - 65536);
        const uint16_t big = static_cast<uint16_t>(av + ((static_cast<uint32_t>(av) * r) >> 16));
        const uint16_t v = dd >= 0x8000 ? big : static_cast<uint16_t>(q[i]);
        out[i] = av >= dd ? 0xFFFF : v;
    }
}

} // namespace QV
