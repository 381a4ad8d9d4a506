#include <gtest/gtest.h>

#include "delivery/activation.h"
#include "macro/composer.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

constexpr WindowHandle kBrowser = 0x2002;
constexpr const char* kNoApplication = "No application is connected to Quovel.";

std::string UnableToAddress(const std::string& title) {
    return "Quovel is unable to address " + title +
           " window. Suggest you send to this window through an intermediary program, such as "
           "a text editor.";
}

// The editor connected, and the composer opened from the keyboard over it, in front.
class MacroTest : public ProgramTest {
  protected:
    MacroTest() {
        ConnectEditor();
        fake.Windows.AddWindow(kBrowser, "Web - Browser");
    }
    void Open() {
        program.Main.MacroFunc.OnClick();
        ASSERT_TRUE(program.Composer.has_value());
        // Each opening is a new window, with a handle of its own.
        fake.Windows.CloseWindow(kComposer);
        kComposer = fake.Forms.Handle(*program.Composer);
        fake.Windows.AddWindow(kComposer, "Macro");
        fake.Windows.Foreground = kComposer;
        Tick();  // the watch sees the composer in front
    }
    void Compose(const std::string& text) { program.Composer->Text1.SetText(text); }
    void Tick() {
        if (program.Composer) program.Composer->Timer1.OnTick();
    }
    MacroForm& Composer() { return *program.Composer; }
    WindowHandle kComposer = 0;
    bool Unloaded() const {
        return !program.Composer.has_value() && !fake.Forms.UnloadLog.empty() &&
               fake.Forms.UnloadLog.back() == "MacroForm";
    }
};

TEST_F(MacroTest, NoComposerWithoutAConnectedApplication) {
    struct Case {
        const char* What;
        WindowHandle Target;
        std::string Title;
    };
    const Case cases[] = {
        {.What = "nothing connected", .Target = 0, .Title = ""},
        {.What = "the desktop", .Target = 0x2100, .Title = "Program Manager"},
    };
    for (const Case& c : cases) {
        fake.Forms.Messages.clear();
        if (c.Target != 0) fake.Windows.AddWindow(c.Target, c.Title);
        program.State.TargetWnd = c.Target;
        program.Main.MacroFunc.OnClick();
        EXPECT_FALSE(program.Composer.has_value()) << c.What;
        ASSERT_EQ(Messages().size(), 1u) << c.What;
        EXPECT_EQ(Messages()[0].Text, kNoApplication);
        EXPECT_EQ(Messages()[0].Title, "No Application Connected");
        EXPECT_TRUE(program.Main.Timer3.Enabled()) << c.What;
    }
}

TEST_F(MacroTest, OpensBesideTheKeyboardAndBorrowsTheTarget) {
    struct Case {
        float KeyboardTop;
        float WantTop;  // composer 6795 x 2355, keyboard 7680 x 1530 at left 1035
    };
    const Case cases[] = {
        {.KeyboardTop = 3705, .WantTop = 3705 + 1530},    // upper half: below it
        {.KeyboardTop = 12000, .WantTop = 12000 - 2355},  // lower half: above it
    };
    for (const Case& c : cases) {
        program.Composer.reset();
        program.State.TargetWnd = kEditor;
        program.Main.Timer3.SetEnabled(true);
        program.Main.Move(1035, c.KeyboardTop);
        program.Main.MacroFunc.OnClick();
        ASSERT_TRUE(program.Composer.has_value());
        EXPECT_FLOAT_EQ(Composer().Top(), c.WantTop);
        EXPECT_FLOAT_EQ(Composer().Left(), 1035 + (7680 - 6795) / 2.0f);
        EXPECT_TRUE(Composer().Visible());
        EXPECT_EQ(Composer().Caption(), "Macro");
        EXPECT_TRUE(Composer().Timer1.Running());
        EXPECT_EQ(Composer().Timer1.Interval(), 200);
        EXPECT_EQ(program.State.SavedTargetWnd, kEditor);
        EXPECT_EQ(program.State.TargetWnd, fake.Forms.Handle(Composer()));
        EXPECT_FALSE(program.Main.Timer3.Enabled());
    }
}

TEST_F(MacroTest, KeysOfTheKeyboardAreTypedIntoTheComposer) {
    Open();
    Click("a");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(fake.Windows.Log.back(), "activate:Macro");
    EXPECT_EQ(program.State.TargetWnd, kComposer);
    EXPECT_EQ(program.State.SavedTargetWnd, kEditor) << "the application stays saved";
    EXPECT_TRUE(program.Main.Timer3.Enabled()) << "each key ends with tracking on";
}

TEST_F(MacroTest, ChoosingMacroAgainKeepsTheApplicationToSendTo) {
    Open();
    program.Main.MacroFunc.OnClick();
    EXPECT_EQ(program.State.SavedTargetWnd, kEditor);
    Compose("x");
    Composer().Command1.OnClick();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"x"}));
    EXPECT_EQ(fake.Windows.Foreground, kEditor);
}

TEST_F(MacroTest, SendTypesTheTextIntoTheApplicationConnectedAtOpening) {
    struct Case {
        std::string Text;
    };
    const Case cases[] = {
        {.Text = "Dear Sir,{ENTER}{ENTER}Yours"}, {.Text = ""}, {.Text = "é€ +{+}"}};
    for (const Case& c : cases) {
        sender.Moments.clear();
        fake.Keys.Log.clear();
        fake.Windows.Log.clear();
        Open();
        Compose(c.Text);
        Composer().Command1.OnClick();
        EXPECT_EQ(Sent(), (std::vector<std::string>{c.Text})) << "an empty text types nothing";
        ASSERT_EQ(sender.Moments.size(), 1u);
        EXPECT_FALSE(sender.Moments[0].TrackingTimerOn);
        // By handle, by title, again by handle and title before the send, and once after.
        EXPECT_EQ(
            fake.Windows.Log,
            (std::vector<std::string>{
                "setactive:" + std::to_string(kComposer), "setactive:" + std::to_string(kEditor),
                std::string("activate:") + kEditorTitle, "setactive:" + std::to_string(kEditor),
                std::string("activate:") + kEditorTitle, "setactive:" + std::to_string(kEditor),
                std::string("activate:") + kEditorTitle}));
        EXPECT_TRUE(Unloaded());
        EXPECT_EQ(program.State.TargetWnd, kEditor);
        EXPECT_TRUE(program.Main.Timer3.Enabled());
        EXPECT_TRUE(Messages().empty());
        EXPECT_FALSE(fake.Clip.Text.has_value()) << "the clipboard is left alone";
    }
}

TEST_F(MacroTest, SendNeitherReadsNorGrowsTheResendText) {
    program.Main.mnuResend.OnClick();
    program.State.ResendKeys = "ab";
    Open();
    Compose("xyz");
    Composer().Command1.OnClick();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"xyz"}));
    EXPECT_EQ(program.State.ResendKeys, "ab");
    EXPECT_EQ(program.State.ResendOn, kTrue);
}

TEST_F(MacroTest, AnUndeliveredTextIsReportedAndLeftOnTheClipboard) {
    struct Case {
        const char* What = "";
        int FailActivation = 0;  // the n-th activation by title of the send fails
        bool Reject = false;
        std::string Text{};
        std::vector<std::string> Sent{};
    };
    const Case cases[] = {
        {.What = "first activation", .FailActivation = 1, .Text = "hello", .Sent = {}},
        {.What = "later activation", .FailActivation = 3, .Text = "hello", .Sent = {"hello"}},
        {.What = "rejected", .Reject = true, .Text = "{NOSUCHKEY}", .Sent = {}},
    };
    for (const Case& c : cases) {
        fake.Keys.Log.clear();
        fake.Forms.Messages.clear();
        fake.Clip.Text.reset();
        fake.Keys.RejectAll = c.Reject;
        Open();
        Compose(c.Text);
        fake.Windows.FailActivationNumber =
            c.FailActivation ? fake.Windows.Activations + c.FailActivation : 0;
        Composer().Command1.OnClick();
        EXPECT_EQ(Sent(), c.Sent) << c.What;
        ASSERT_EQ(Messages().size(), 1u) << c.What;
        EXPECT_EQ(Messages()[0].Text,
                  c.Reject ? "Quovel cannot type \"{NOSUCHKEY}\": unknown key name {NOSUCHKEY}. "
                             "Nothing was typed."
                           : UnableToAddress(kEditorTitle))
            << c.What;
        EXPECT_EQ(Messages()[0].Title, "Sorry.");
        EXPECT_EQ(Messages()[0].Icon, MsgIcon::None);
        EXPECT_EQ(fake.Clip.Text, c.Text) << c.What;
        EXPECT_TRUE(Unloaded()) << c.What;
        EXPECT_TRUE(program.Main.Timer3.Enabled());
    }
}

TEST_F(MacroTest, ClipboardLeavesExactlyTheTextAndTheTargetOnTheClosedComposer) {
    Open();
    Compose("line one\nline {ENTER} two é");
    Composer().Command3.OnClick();
    EXPECT_EQ(fake.Clip.Text, "line one\nline {ENTER} two é");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Unloaded());
    EXPECT_EQ(program.State.TargetWnd, kComposer);
    EXPECT_TRUE(program.Main.Timer3.Enabled());
    fake.Clip.Fail = true;  // a clipboard that cannot be taken is no failure to report
    Open();
    Composer().Command3.OnClick();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MacroTest, CancelAndEscGoBackToTheApplication) {
    Open();
    EXPECT_TRUE(Composer().Command2.Properties().Cancel) << "Esc presses Cancel";
    Compose("never sent");
    fake.Windows.Log.clear();
    Composer().Command2.OnClick();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(program.State.TargetWnd, kEditor);
    EXPECT_EQ(fake.Windows.Log,
              (std::vector<std::string>{"setactive:" + std::to_string(kEditor),
                                        std::string("activate:") + kEditorTitle}));
    EXPECT_TRUE(Unloaded());
    EXPECT_TRUE(program.Main.Timer3.Enabled());
    EXPECT_FALSE(fake.Clip.Text.has_value());
}

TEST_F(MacroTest, TheWatchSendsOnlyToAnotherApplicationBroughtToTheFront) {
    struct Case {
        const char* What;
        WindowHandle Front;
        bool Sends;
    };
    // 0x1 stands for the composer's own window.
    const Case cases[] = {
        {.What = "no window", .Front = 0, .Sends = false},
        {.What = "the keyboard", .Front = kOwnWindow, .Sends = false},
        {.What = "the composer", .Front = 0x1, .Sends = false},
        {.What = "a message box of ours", .Front = 0x3000, .Sends = false},
        {.What = "another application", .Front = kBrowser, .Sends = true},
    };
    fake.Windows.OwnWindows.insert(0x3000);
    for (const Case& c : cases) {
        fake.Keys.Log.clear();
        Open();
        Compose("watched");
        fake.Windows.Foreground = c.Front == 0x1 ? kComposer : c.Front;
        Tick();
        EXPECT_EQ(Sent(),
                  c.Sends ? std::vector<std::string>{"watched"} : std::vector<std::string>{})
            << c.What;
        EXPECT_EQ(program.Composer.has_value(), !c.Sends) << c.What;
        if (!c.Sends) continue;
        EXPECT_EQ(program.State.TargetWnd, kBrowser);
        EXPECT_EQ(fake.Windows.Foreground, kBrowser);
        EXPECT_TRUE(program.Main.Timer3.Enabled());
    }
}

TEST_F(MacroTest, TheWatchWaitsForTheButtonsAndForTheComposerToHaveBeenInFront) {
    program.Main.MacroFunc.OnClick();
    kComposer = fake.Forms.Handle(Composer());
    fake.Windows.AddWindow(kComposer, "Macro");
    Compose("early");
    fake.Windows.Foreground = kEditor;  // the composer has not come up yet
    Tick();
    EXPECT_TRUE(Sent().empty());
    fake.Windows.Foreground = kComposer;
    Tick();
    fake.Windows.Foreground = kBrowser;
    fake.Windows.ButtonPollsUntilUp = 4;  // the click that brought it forward
    Tick();
    ASSERT_EQ(sender.Moments.size(), 1u);
    EXPECT_EQ(sender.Moments[0].ButtonPollsLeft, 0);
    EXPECT_EQ(sender.Moments[0].Keys, "early");
}

TEST_F(MacroTest, TheWatchAnswersAFailureAsSendDoes) {
    struct Case {
        const char* What;
        std::string Title;
        bool Reject;
    };
    const Case cases[] = {
        {.What = "a window without a title", .Title = "", .Reject = false},
        {.What = "a rejected text", .Title = "Web - Browser", .Reject = true},
    };
    constexpr WindowHandle kUntitled = 0x2003;
    fake.Windows.AddWindow(kUntitled, "");
    for (const Case& c : cases) {
        fake.Forms.Messages.clear();
        fake.Clip.Text.reset();
        fake.Keys.RejectAll = c.Reject;
        Open();
        Compose("kept");
        fake.Windows.Foreground = c.Title.empty() ? kUntitled : kBrowser;
        Tick();
        ASSERT_EQ(Messages().size(), 1u) << c.What;
        EXPECT_EQ(Messages()[0].Text,
                  c.Reject ? "Quovel cannot type \"k\": the fake sender refuses every key."
                           : UnableToAddress(c.Title))
            << c.What;
        EXPECT_EQ(Messages()[0].Title, "Sorry.");
        EXPECT_EQ(fake.Clip.Text, "kept") << c.What;
        EXPECT_TRUE(Unloaded()) << c.What;
        EXPECT_TRUE(program.Main.Timer3.Enabled());
    }
}

// Characters off the keyboard map come first: the target is active before the first of
// them reaches the sender, and nothing is typed into a target that did not come forward.
TEST_F(MacroTest, TheTargetIsActivatedBeforeTheFirstCharacterIsTyped) {
    struct Case {
        const char* What;
        bool Watch;  // delivered by the foreground watch, not by Send
        int FailActivation;
        std::vector<std::string> Steps;
    };
    const std::string editor = std::string("activate:") + kEditorTitle;
    const Case cases[] = {
        {.What = "Send",
         .Watch = false,
         .FailActivation = 0,
         .Steps = {editor, editor, "type:\u00bfQu\u00e9 tal?", editor}},
        {.What = "Send to a target that does not come forward",
         .Watch = false,
         .FailActivation = 1,
         .Steps = {editor}},
        {.What = "the watch",
         .Watch = true,
         .FailActivation = 0,
         .Steps = {"activate:Web - Browser",
                   "type:\u00bfQu\u00e9 tal?"}},  // last: it connects the browser
    };
    fake.Keys.OnSend = [&](const std::string& step) { fake.Windows.Log.push_back(step); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fake.Forms.Messages.clear();
        Open();
        Compose("\u00bfQu\u00e9 tal?");
        fake.Windows.Log.clear();
        fake.Windows.FailActivationNumber =
            c.FailActivation ? fake.Windows.Activations + c.FailActivation : 0;
        if (c.Watch) {
            fake.Windows.Foreground = kBrowser;
            Tick();
        } else {
            Composer().Command1.OnClick();
        }
        std::vector<std::string> steps;
        for (const std::string& step : fake.Windows.Log)
            if (step.starts_with("activate:") || step.starts_with("type:")) steps.push_back(step);
        EXPECT_EQ(steps, c.Steps);
        EXPECT_EQ(Messages().size(), c.FailActivation ? 1u : 0u);
    }
}

TEST_F(MacroTest, ALetterAndItsAccentSetApartAreTypedAsTheOneLetterShown) {
    Open();
    Compose("Que\u0301 tal?");  // as an assistive tool may set it
    Composer().Command1.OnClick();
    EXPECT_EQ(Sent(), std::vector<std::string>{"Qu\u00e9 tal?"});
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace quovel::testing
