/*
 * Checks how decodeComboItem splits a list text: three characters of level, one of kind, then the
 * shown text. "  21背景" gives level 2, kind 1 and the text from offset 4; a fourth character other
 * than 0 or 1, or none, gives kind 2.
 */
#include "ui/controls/ComboItemText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace combo_item_text_test {

TEST(ComboItemText, LevelKindAndText)
{
    struct Case {
        const char* text;
        int level, kind;
        const char* shown;
    } cases[] = {
        {"  00ﾚｲﾔ", 0, 0, "ﾚｲﾔ"}, {"  21背景", 2, 1, "背景"}, {" 122x", 12, 2, "x"}, {"999?abc", 999, 2, "abc"},
        {"  3", 3, 2, ""}, {"  2", 2, 2, ""}, {" 1", 1, 2, ""}, {"", 0, 2, ""}, {"  1", 1, 2, ""},
        {"  10", 1, 0, ""}, {" -11t", 0, 1, "t"}, {"abc1t", 0, 1, "t"}, {"1234x", 123, 2, "x"},
    };
    for (const Case& c : cases) {
        const size_t n = std::strlen(c.text);
        const ComboItemText item = decodeComboItem(c.text, n);
        EXPECT_EQ(item.level, c.level) << c.text;
        EXPECT_EQ(item.kind, c.kind) << c.text;
        EXPECT_EQ(std::string(c.text + item.textOffset, item.textLength), c.shown) << c.text;
    }
    // A null text is not read, whatever length is given.
    EXPECT_EQ(decodeComboItem(nullptr, 5).textLength, 0u);
}

} // namespace combo_item_text_test
