/*
 * Checks the fixed-point ratio functions and the static wrappers around a replaceable host
 * environment. A ratio scales a / d to the range 0 to 0xFFFF: divisors below 0x8000 are divided
 * exactly, larger ones go through a reciprocal table with an error of at most one. The row form
 * must equal the single form in every lane, also when it writes over its divisors. The wrappers
 * forward to the installed host and otherwise return fixed neutral values.
 */
#include "engine/tiles/QVGlobal.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/tiles/Env.h"
#include "engine/tiles/Memory.h"

namespace {

TEST(QVGlobalTest, ReciprocalTable)
{
    // The index is the divisor minus 0x8000. The listed values equal 0xFFFF0000 / (0x8000 + k),
    // rounded down, minus 0x10000; for k = 16384 that is 87380 - 65536 = 21844 = 0x5554.
    struct {
        int k;
        uint16_t value;
    } cases[] = {{0, 0xFFFE},    {1, 0xFFFA},     {2, 0xFFF6}, {100, 0xFE6F},
                 {16384, 0x5554}, {32766, 0x0001}, {32767, 0x0000}};
    for (auto c : cases)
        EXPECT_EQ(QV::qvGlobal.reciprocal[c.k], c.value) << c.k;
    EXPECT_EQ(QV::qvGlobal.mmx, 0);
}

TEST(QVGlobalTest, Ratio16)
{
    // 1000 * 65535 / 40000 is 1638.4 and is rounded down. A zero divisor, or a numerator equal to
    // the divisor, gives 0xFFFF.
    EXPECT_EQ(QV::ratio16(1000, 40000), 1638);
    EXPECT_EQ(QV::ratio16(5, 0), 0xFFFF);
    EXPECT_EQ(QV::ratio16(0, 0), 0xFFFF);
    EXPECT_EQ(QV::ratio16(300, 300), 0xFFFF);
    EXPECT_EQ(QV::ratio16(100, 200), 32767);   // exact below 0x8000
    EXPECT_EQ(QV::ratio16(0x4000, 0x8000), 0x7FFF);
    // Through the table the result never exceeds the exact quotient by more
    // than the table's rounding.
    for (uint32_t d = 0x8000; d <= 0xFFFF; d += 97) {
        for (uint32_t a = 0; a < d; a += 211) {
            // a stays below d, so the product is at most 65534 * 65535 and fits in 32 bits.
            uint32_t exact = a * 65535u / d;
            uint32_t got = QV::ratio16(static_cast<uint16_t>(a), static_cast<uint16_t>(d));
            ASSERT_LE(got, exact + 1) << a << "/" << d;
            // The 1 is added to got because exact - 1 would wrap around for an unsigned 0.
            ASSERT_GE(got + 1, exact) << a << "/" << d;
        }
    }
}

// The row form against the table form: every divisor under dense
// numerators (those next to the divisor included), and every numerator
// under dense divisors; each row mixes both sides of 0x8000.
TEST(QVGlobalTest, Ratio16RowMatchesRatio16)
{
    // Both ends of the range and both sides of 0x8000, where the method of division changes, are
    // always included; the loop adds values 499 apart.
    std::vector<uint16_t> values = {0, 1, 2, 0x7FFE, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
    for (uint32_t k = 3; k < 0xFFFE; k += 499)
        values.push_back(static_cast<uint16_t>(k));
    uint16_t a[QV::kRatioRow], d[QV::kRatioRow], out[QV::kRatioRow];
    // A failed ASSERT returns only from this lambda, which must return void for the macro to
    // compile.
    auto check = [&] {
        QV::ratio16Row(a, d, out);
        for (int i = 0; i < QV::kRatioRow; ++i)
            ASSERT_EQ(out[i], QV::ratio16(a[i], d[i])) << a[i] << " / " << d[i];
    };
    for (uint16_t v : values)
        for (int delta : {0, -1, 1, -2})
            for (uint32_t start = 0; start <= 0xFFFF; start += QV::kRatioRow) {
                for (int i = 0; i < QV::kRatioRow; ++i) {
                    // Divisors run through every value; numerators are fixed
                    // or just below the divisor.
                    d[i] = static_cast<uint16_t>(start + i);
                    // A delta of 1 puts the numerator above the divisor. The cast wraps at the
                    // ends: divisor 0 with delta -1 gives numerator 0xFFFF.
                    a[i] = delta == 0 ? v : static_cast<uint16_t>(d[i] + delta);
                }
                check();
                // The second half sweeps the numerators and depends only on v, so it runs just for
                // delta 0.
                if (delta != 0)
                    continue;
                for (int i = 0; i < QV::kRatioRow; ++i) {
                    a[i] = static_cast<uint16_t>(start + i);
                    // Flipping the top bit in odd lanes puts small and large divisors side by
                    // side: v = 1 gives 1, 0x8001, 1 and so on.
                    d[i] = static_cast<uint16_t>(v ^ (i & 1 ? 0x8000 : 0));
                }
                check();
            }
    // In place over the divisors, as the combine may call it.
    for (int i = 0; i < QV::kRatioRow; ++i) {
        a[i] = static_cast<uint16_t>(i * 997);
        d[i] = static_cast<uint16_t>(0xFFFF - i * 613);
    }
    // The expected values must be computed first, since the call below overwrites the divisors.
    uint16_t want[QV::kRatioRow];
    for (int i = 0; i < QV::kRatioRow; ++i)
        want[i] = QV::ratio16(a[i], d[i]);
    QV::ratio16Row(a, d, d);
    for (int i = 0; i < QV::kRatioRow; ++i)
        ASSERT_EQ(d[i], want[i]);
}

// Its answers differ from the wrappers' neutral ones, for example false instead of true from
// confirm, so a call that is not forwarded shows up.
class Host : public QV::QVGlobal::Env {
public:
    bool confirm(const char*) override { return false; }
    // Keeps the pointer, not a copy, so the text must outlive the check; the literal passed below
    // does.
    void error(const char* text) override { lastError = text; }
    int clock() override { return 1234; }
    bool capsLock() override { return true; }
    int engineKey(int hostKey) override { return hostKey == 9 ? QV::KeyTab : 0; }
    bool hasClipboardImage() override { return true; }
    void putClipboardImage(QV::FBitmap*, void*, bool marker) override { putMarker = marker; }
    void renderClipboardImage(QV::FBitmap*) override { rendered = true; }
    bool clipboardImageInfo(void*, int* w, int* h, int* bits) override
    {
        *w = 640;
        *h = 480;
        *bits = 24;
        return true;
    }
    const char* lastError = nullptr;
    bool putMarker = false;
    bool rendered = false;
};

// The state is reset on both sides of each test: one test requires env() to be null at its start,
// and the host of the other ends with the test body.
class QVGlobalHostTest : public ::testing::Test {
protected:
    void SetUp() override { QV::resetAllocatorForTest(); }
    void TearDown() override { QV::resetAllocatorForTest(); }
};

TEST_F(QVGlobalHostTest, WrappersWithoutHostGiveNeutralResults)
{
    ASSERT_EQ(QV::QVGlobal::env(), nullptr);
    EXPECT_TRUE(QV::QVGlobal::confirm("x"));
    QV::QVGlobal::error("x");
    EXPECT_EQ(QV::QVGlobal::clock(), 0);
    EXPECT_FALSE(QV::QVGlobal::capsLock());
    EXPECT_EQ(QV::QVGlobal::engineKey(9), 0);
    EXPECT_FALSE(QV::QVGlobal::hasClipboardImage());
    EXPECT_EQ(QV::QVGlobal::getClipboardImage(nullptr), nullptr);
    QV::QVGlobal::putClipboardImage(nullptr, nullptr, true);
    QV::QVGlobal::renderClipboardImage(nullptr);
    // Odd starting values show that the outputs stay untouched when there is no host to fill them.
    int w = -5, h = -6, b = -7;
    EXPECT_FALSE(QV::QVGlobal::clipboardImageInfo(nullptr, &w, &h, &b));
    EXPECT_EQ(w, -5);
    EXPECT_EQ(h, -6);
    EXPECT_EQ(b, -7);
}

TEST_F(QVGlobalHostTest, WrappersForwardToTheInstalledHost)
{
    Host host;
    QV::QVGlobal::install(&host);
    EXPECT_EQ(QV::QVGlobal::env(), &host);
    EXPECT_EQ(QV::QVGlobal::reserveUsed(), 0);
    EXPECT_FALSE(QV::QVGlobal::confirm("x"));
    QV::QVGlobal::error("boom");
    EXPECT_STREQ(host.lastError, "boom");
    EXPECT_EQ(QV::QVGlobal::clock(), 1234);
    EXPECT_TRUE(QV::QVGlobal::capsLock());
    EXPECT_EQ(QV::QVGlobal::engineKey(9), 9);
    EXPECT_TRUE(QV::QVGlobal::hasClipboardImage());
    EXPECT_EQ(QV::QVGlobal::getClipboardImage(nullptr), nullptr);
    QV::QVGlobal::putClipboardImage(nullptr, nullptr, true);
    EXPECT_TRUE(host.putMarker);
    QV::QVGlobal::renderClipboardImage(nullptr);
    EXPECT_TRUE(host.rendered);
    int w = 0, h = 0, b = 0;
    EXPECT_TRUE(QV::QVGlobal::clipboardImageInfo(nullptr, &w, &h, &b));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(b, 24);
}

} // namespace
