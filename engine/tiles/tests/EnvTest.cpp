/*
 * Checks what the host interface does when little or nothing is overridden. The default memory
 * warning builds a text for its level and passes it to the virtual error(), so a host that
 * overrides only error() can record what would be shown. The text formatter is also called
 * directly, and the remaining defaults are checked for their neutral answers.
 */
#include "engine/tiles/Env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tiles/QVGlobal.h"

namespace {

// The default texts, as CP932 bytes.
const char kLevel0[] =
    "\x8D\xEC\x8B\xC6\x97\x70\x83\x81\x83\x82\x83\x8A\x82\xAA\x95\x73\x91\xAB\x82\xB5\x82\xC4"
    "\x82\xA2\x82\xDC\x82\xB7\x81\x42";
const char kLevel1Used2[] =
    "\x83\x81\x83\x82\x83\x8A\x95\x73\x91\xAB\x82\xC5\x82\xB7\x81\x42\x95\x4B\x97\x76\x82\xC8"
    "\x83\x66\x81\x5B\x83\x5E\x82\xF0\x95\xDB\x8C\xEC\x82\xB5\x8F\x49\x97\xB9\x82\xB5\x82\xC4"
    "\x89\xBA\x82\xB3\x82\xA2\x81\x42\x8C\x78\x8D\x90\x83\x8C\x83\x78\x83\x8B\x3D\x32\x20\x2F"
    "\x20\x33\x0A";
const char kLevel2[] =
    "\x83\x81\x83\x82\x83\x8A\x82\xAA\x8B\xC9\x92\x5B\x82\xC9\x95\x73\x91\xAB\x82\xB5\x82\xC4"
    "\x82\xA2\x82\xDC\x82\xB7\x81\x42\x82\xBD\x82\xBE\x82\xBF\x82\xC9\x8F\x49\x97\xB9\x82\xB5"
    "\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x42";

class ErrorHost : public QV::QVGlobal::Env {
public:
    // Stores a copy of the text, so the later comparison does not depend on the caller's buffer
    // still existing.
    void error(const char* text) override { shown.emplace_back(text); }
    std::vector<std::string> shown;
};

TEST(EnvTest, DefaultMemoryWarningsShowCp932TextsThroughError)
{
    struct Case {
        int level, used, total;
        const char* expected;   // null: nothing shown
    } cases[] = {
        {0, 0, 0, kLevel0},
        {1, 2, 3, kLevel1Used2},
        {2, 0, 0, kLevel2},
        {5, 0, 0, nullptr},
        {-1, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        // A new host for each case keeps earlier texts out of the count.
        ErrorHost host;
        host.memoryWarning(c.level, c.used, c.total);
        if (c.expected) {
            ASSERT_EQ(host.shown.size(), 1u) << c.level;
            EXPECT_EQ(host.shown[0], c.expected) << c.level;
        } else {
            EXPECT_TRUE(host.shown.empty()) << c.level;
        }
    }
}

TEST(EnvTest, LevelOneTextCountsEachReserveBlock)
{
    char buf[QV::QVGlobal::Env::kWarningSize];
    for (int used = 1; used <= 3; ++used) {
        QV::QVGlobal::Env::formatMemoryWarning(buf, 1, used, 3);
        std::string s(buf);
        // Without this check a shorter text would make size() - 6 wrap around, and substr would
        // throw.
        ASSERT_GE(s.size(), 6u);
        // With single digits the ending is exactly six characters, newline included: used = 2
        // gives "2 / 3\n".
        EXPECT_EQ(s.substr(s.size() - 6), std::to_string(used) + " / 3\n");
    }
}

TEST(EnvTest, BaseBehaviour)
{
    QV::QVGlobal::Env env;
    EXPECT_TRUE(env.confirm("x"));
    EXPECT_FALSE(env.freeMemory(100));
    EXPECT_EQ(env.renderText("x", 0, 0), nullptr);
    EXPECT_EQ(env.clock(), 0);
    EXPECT_FALSE(env.capsLock());
    EXPECT_EQ(env.engineKey(13), 0);
    EXPECT_FALSE(env.hasClipboardImage());
    EXPECT_EQ(env.getClipboardImage(nullptr), nullptr);
    // One variable serves as all three outputs, so a write through any of the pointers that
    // changes the 7 shows up below.
    int w = 7;
    EXPECT_FALSE(env.clipboardImageInfo(nullptr, &w, &w, &w));
    EXPECT_EQ(w, 7);
    env.memoryWarning(2, 0, 0);   // shown through the base error(): nothing
}

} // namespace
