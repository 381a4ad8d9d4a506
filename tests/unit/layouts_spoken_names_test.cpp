#include <gtest/gtest.h>

#include "layouts/spoken_names.h"

namespace quovel {
namespace {

TEST(SpokenKeyName, SaysWhatAKeyTypesInWords) {
    struct Case {
        const char* caption;
        const char* spoken;
    };
    const Case cases[] = {
        {.caption = " ", .spoken = "Space"},
        {.caption = "BkSp", .spoken = "Backspace"},
        {.caption = "Enter", .spoken = "Enter"},
        {.caption = "Tab", .spoken = "Tab"},
        {.caption = "a", .spoken = "a"},
        {.caption = "&&", .spoken = "&"},
        {.caption = "PgDn", .spoken = "Page Down"},
        {.caption = "Up", .spoken = "Up Arrow"},
        {.caption = "F12", .spoken = "F12"},
        {.caption = "Ctr+Sh+Del", .spoken = "Ctrl+Shift+Delete"},
        {.caption = "Alt+x", .spoken = "Alt+x"},
        {.caption = "Sh+", .spoken = "Sh+"},  // a caption that is only the mark
        {.caption = " Hello ", .spoken = "Hello"},
        {.caption = "   ", .spoken = "Space"},
        {.caption = "", .spoken = ""},
        {.caption = "\xC3\xA9", .spoken = "\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(SpokenKeyName(c.caption), c.spoken) << c.caption;
}

}  // namespace
}  // namespace quovel
