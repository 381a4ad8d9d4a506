#include <gtest/gtest.h>

#include "platform/forms.h"

namespace quovel {
namespace {

TEST(ButtonArray, LoadCopiesElementZeroHiddenAndUnloadEndsAtTheFirstMissingIndex) {
    ButtonArray keys;
    keys[0].Caption = std::string("A");  // GCC 12 misreads a literal assigned here (Release)
    keys[0].Width = 300;
    ASSERT_TRUE(keys.Load(1));
    ASSERT_TRUE(keys.Load(2));
    EXPECT_EQ(keys[1].Caption, "A");
    EXPECT_EQ(keys[1].Width, 300);
    EXPECT_FALSE(keys[1].Visible);
    EXPECT_FALSE(keys.Load(1)) << "an element that exists cannot be loaded again";

    int removed = 0;
    for (int i = 1; keys.Unload(i); ++i) ++removed;
    EXPECT_EQ(removed, 2);
    EXPECT_FALSE(keys.Unload(0)) << "element 0 always exists";
    EXPECT_TRUE(keys.Exists(0));
    EXPECT_FALSE(keys.Exists(1));
    EXPECT_THROW(keys[1], std::out_of_range);
}

}  // namespace
}  // namespace quovel
