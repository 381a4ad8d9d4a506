#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "platform/forms.h"

namespace quovel {
namespace {

TEST(ControlArray, LoadCopiesElementZeroHiddenAndUnloadEndsAtTheFirstMissingIndex) {
    ControlArray keys(ControlKind::CommandButton, "KeyButton");
    keys[0].SetCaption("A");
    keys[0].SetWidth(300);
    ASSERT_TRUE(keys.Load(1));
    ASSERT_TRUE(keys.Load(2));
    EXPECT_EQ(keys[1].Caption(), "A");
    EXPECT_EQ(keys[1].Width(), 300);
    EXPECT_FALSE(keys[1].Visible());
    EXPECT_FALSE(keys.Load(1)) << "an element that exists cannot be loaded again";

    int removed = 0;
    for (int i = 1; keys.Unload(i); ++i) ++removed;
    EXPECT_EQ(removed, 2);
    EXPECT_FALSE(keys.Unload(0)) << "element 0 always exists";
    EXPECT_TRUE(keys.Exists(0));
    EXPECT_FALSE(keys.Exists(1));
    EXPECT_THROW(keys[1], std::out_of_range);
}

// A form with a timer, as the toolkit sees one.
class TimedForm : public FormModel {
  public:
    TimedForm() : FormModel("TimedForm"), Ticker("Ticker", 100) { Declare(Ticker); }
    TimerModel Ticker;
};

TEST(FormModel, IsLoadedOnceAndUnloadedWhenItGoesAway) {
    FakeToolkit toolkit;
    {
        TimedForm form;
        EXPECT_EQ(toolkit.Handle(form), 0u) << "no window before it is loaded";
        form.Load(toolkit);
        form.Load(toolkit);
        EXPECT_EQ(form.Loaded(), &toolkit);
        EXPECT_EQ(toolkit.LoadLog, std::vector<std::string>{"TimedForm"}) << "loaded once";
        EXPECT_NE(toolkit.Handle(form), 0u);
        form.Ticker.SetEnabled(true);
        EXPECT_EQ(toolkit.TimerStarts(form.Ticker), 1);
    }
    EXPECT_EQ(toolkit.UnloadLog, std::vector<std::string>{"TimedForm"});
    EXPECT_TRUE(toolkit.Handles.empty()) << "the window went with the form";
}

}  // namespace
}  // namespace quovel
