// The highlight stepped by the X server itself, read back from the server: the steps in their
// order to the last one, the cover at once and no step before its moment, what ends a run
// leaving no step running, and what cannot run showing nothing.
#include "x11_test_support.h"

#include "platform/x11/x11_timed_highlight.h"
// clang-format off
#include <X11/Xutil.h>
// clang-format on

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace quovel::testing {
namespace {

constexpr int kWidth = 60, kHeight = 30, kSide = 10;
constexpr std::uint32_t kWindowColour = 0x0000FF;
constexpr std::uint64_t kBase = 1, kRed = 10, kGreen = 11, kGrey = 12;

// A picture of distinct pixels, so that a shifted or misplaced copy shows.
struct TestPicture {
    int Width, Height;
    std::vector<std::uint32_t> Pixels;
    TestPicture(int width, int height, std::uint32_t seed) : Width(width), Height(height) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Pixels.push_back(0xFF000000u | ((seed + x * 7 + y * 131) & 0xFFFFFFu));
    }
    PixelPicture View() const { return {Pixels.data(), Width, Height, Width}; }
};

class TimedHighlightTest : public X11Test {
  protected:
    void SetUp() override {
        X11Test::SetUp();
        m_highlight = std::make_unique<X11TimedHighlight>(*m_connection);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = kWindowColour;
        m_window = XCreateWindow(m_probe, DefaultRootWindow(m_probe), 10, 10, kWidth, kHeight, 0,
                                 CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(m_probe, m_window);
        XSync(m_probe, False);
        ASSERT_TRUE(m_highlight->Keep(m_window, kBase, m_base.View()));
        for (const auto& [key, picture] : m_pictures)
            ASSERT_TRUE(m_highlight->Keep(m_window, key, picture.View()));
    }
    void TearDown() override {
        m_highlight.reset();
        X11Test::TearDown();
    }
    // What the server shows in the window now.
    std::vector<std::uint32_t> ReadBack() {
        XSync(m_connection->Dpy(), False);
        XSync(m_probe, False);
        std::vector<std::uint32_t> pixels;
        XImage* image = XGetImage(m_probe, m_window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (!image) return pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
        XDestroyImage(image);
        return pixels;
    }
    // The base with the picture of key at its place, as the cover should show it.
    std::vector<std::uint32_t> BaseWith(const HighlightStep& step) const {
        std::vector<std::uint32_t> pixels;
        const TestPicture& picture = m_pictures.at(step.Picture);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int px = x - step.Left, py = y - step.Top;
                const bool inside = px >= 0 && py >= 0 && px < kSide && py < kSide;
                pixels.push_back((inside
                                      ? picture.Pixels[static_cast<std::size_t>(py * kSide + px)]
                                      : m_base.Pixels[static_cast<std::size_t>(y * kWidth + x)]) &
                                 0xFFFFFFu);
            }
        return pixels;
    }
    static std::vector<std::uint32_t> WindowAlone() {
        return std::vector<std::uint32_t>(kWidth * kHeight, kWindowColour);
    }
    ::testing::AssertionResult Shows(const std::vector<std::uint32_t>& expected,
                                     std::string_view what) {
        return WaitUntil([&] { return ReadBack() == expected; }, 5000ms, what);
    }
    bool Run(HighlightStep now, const std::vector<HighlightStep>& steps,
             std::chrono::steady_clock::time_point start) {
        return m_highlight->Run(m_window, kBase, now, steps, start, 250ms);
    }
    static std::chrono::steady_clock::time_point Past() {
        return std::chrono::steady_clock::now() - std::chrono::minutes(5);
    }
    static std::chrono::steady_clock::time_point Later() {
        return std::chrono::steady_clock::now() + std::chrono::hours(1);
    }

    std::unique_ptr<X11TimedHighlight> m_highlight;
    Window m_window = 0;
    const TestPicture m_base{kWidth, kHeight, 0x203040};
    const std::map<std::uint64_t, TestPicture> m_pictures{{kRed, {kSide, kSide, 0xFF0000}},
                                                          {kGreen, {kSide, kSide, 0x00FF00}},
                                                          {kGrey, {kSide, kSide, 0x808080}}};
};

TEST_F(TimedHighlightTest, StepsDueRunInTheirOrderEachGivingBackTheBaseWhereTheLastLay) {
    // Every step already due: the server runs them at once, in order, to the last one.
    const std::vector<HighlightStep> steps = {
        {kGreen, 20, 0}, {kGrey, 40, 10}, {kRed, 45, 20}, {kGreen, 0, 20}};
    ASSERT_TRUE(Run({kRed, 0, 0}, steps, Past()));
    EXPECT_TRUE(Shows(BaseWith(steps.back()), "the last step over the base"));
    m_highlight->End(m_window);
    EXPECT_TRUE(Shows(WindowAlone(), "the window as its owner draws it, once ended"));
}

TEST_F(TimedHighlightTest, TheCoverShowsAtOnceAndNoStepBeforeItsMoment) {
    const HighlightStep now{kGrey, 25, 12};
    ASSERT_TRUE(Run(now, {{kRed, 0, 0}, {kGreen, 50, 20}}, Later()));
    EXPECT_TRUE(Shows(BaseWith(now), "the base with the highlight of now"));
    m_highlight->End(m_window);
    EXPECT_TRUE(Shows(WindowAlone(), "the window alone"));
}

// Steps still waiting when their run ends must never show, and must not hold up the steps of
// the runs after it (they wait on one connection, one after the other).
TEST_F(TimedHighlightTest, WhatEndsARunLeavesNoStepOfItRunning) {
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"End", [&] { m_highlight->End(m_window); }},
        {"a run begun", [] {}},
        {"a picture kept anew",
         [&] {
             const TestPicture other(kSide, kSide, 0x00FFFF);
             ASSERT_TRUE(m_highlight->Keep(m_window, kGrey + 1, other.View()));
             ASSERT_TRUE(m_highlight->Keep(m_window, kGrey, m_pictures.at(kGrey).View()));
         }},
        {"Forget",
         [&] {
             m_highlight->Forget(m_window);
             ASSERT_TRUE(m_highlight->Keep(m_window, kBase, m_base.View()));
             for (const auto& [key, picture] : m_pictures)
                 ASSERT_TRUE(m_highlight->Keep(m_window, key, picture.View()));
         }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(Run({kRed, 0, 0}, {{kGreen, 30, 10}, {kGrey, 50, 20}}, Later()));
        ASSERT_TRUE(Shows(BaseWith({kRed, 0, 0}), "the first run's cover"));
        end();
        const std::vector<HighlightStep> steps = {{kGrey, 10, 10}, {kRed, 20, 5}};
        ASSERT_TRUE(Run({kGreen, 40, 0}, steps, Past()));
        EXPECT_TRUE(Shows(BaseWith(steps.back()), "the second run to its last step"));
        m_highlight->End(m_window);
        EXPECT_TRUE(Shows(WindowAlone(), "nothing of either run"));
    }
}

TEST_F(TimedHighlightTest, WhatCannotRunShowsNothing) {
    const std::vector<HighlightStep> tooMany(TimedHighlight::kMostSteps + 1, {kRed, 0, 0});
    const struct {
        const char* What;
        std::function<bool()> Run;
    } cases[] = {
        {"a base not kept",
         [&] {
             return m_highlight->Run(m_window, 99, {kRed, 0, 0}, {}, Later(), 250ms);
         }},
        {"the highlight of now not kept",
         [&] {
             return Run({99, 0, 0}, {}, Later());
         }},
        {"a step's picture not kept",
         [&] {
             return Run({kRed, 0, 0}, {{kGreen, 0, 0}, {99, 0, 0}}, Later());
         }},
        {"too many steps",
         [&] {
             return Run({kRed, 0, 0}, tooMany, Later());
         }},
        {"no interval",
         [&] {
             return m_highlight->Run(m_window, kBase, {kRed, 0, 0}, {}, Later(), 0ms);
         }},
        {"a window with no pictures",
         [&] {
             return m_highlight->Run(DefaultRootWindow(m_probe), kBase, {}, {}, Later(), 250ms);
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.What);
        EXPECT_FALSE(each.Run());
        EXPECT_TRUE(Shows(WindowAlone(), "the window alone"));
    }
    // A window gone: nothing kept for it, nothing run, and no X error ends the program.
    XDestroyWindow(m_probe, m_window);
    XSync(m_probe, False);
    EXPECT_FALSE(Run({kRed, 0, 0}, {{kGreen, 10, 10}}, Past()));
    EXPECT_FALSE(m_highlight->Keep(m_window, 50, m_base.View()));
    m_highlight->Forget(m_window);
    EXPECT_FALSE(m_highlight->Keep(m_window, kBase, m_base.View()));
}

}  // namespace
}  // namespace quovel::testing
