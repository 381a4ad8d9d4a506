// Pictures shown as window backgrounds, read back from the X server.
#include "x11_test_support.h"

#include "platform/x11/x11_window_backgrounds.h"
// clang-format off
#include <X11/Xutil.h>
// clang-format on

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace quovel::testing {
namespace {

// A picture of distinct pixels, so that a shift or a swapped channel shows; rows may be
// longer than the picture is wide.
struct TestPicture {
    int Width, Height, RowPixels;
    std::vector<std::uint32_t> Pixels;
    TestPicture(int width, int height, std::uint32_t seed, int rowPixels = 0)
        : Width(width), Height(height), RowPixels(rowPixels ? rowPixels : width) {
        Pixels.assign(static_cast<std::size_t>(RowPixels) * Height, 0xFF000000u);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < RowPixels; ++x)
                Pixels[static_cast<std::size_t>(y) * RowPixels + x] =
                    x < Width ? 0xFF000000u | ((seed + x * 7 + y * 131) & 0xFFFFFFu) : 0xFF123456u;
    }
    PixelPicture View() const { return {Pixels.data(), Width, Height, RowPixels}; }
    std::uint32_t At(int x, int y) const {
        return Pixels[static_cast<std::size_t>(y) * RowPixels + x] & 0xFFFFFFu;
    }
};

class Backgrounds : public X11Test {
  protected:
    void SetUp() override {
        X11Test::SetUp();
        m_backgrounds = std::make_unique<X11WindowBackgrounds>(*m_connection);
    }
    void TearDown() override {
        m_backgrounds.reset();
        X11Test::TearDown();
    }
    // A window of the test's own connection, mapped on top and left alone by the window
    // manager, as the keyboard's highlight is a window of the program's toolkit.
    Window MakeWindow(int width, int height) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = 0x0000FF;
        const Window window =
            XCreateWindow(m_probe, DefaultRootWindow(m_probe), 10, 10, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(m_probe, window);
        XSync(m_probe, False);
        return window;
    }
    // What the server shows in the window, after everything sent so far was handled.
    std::vector<std::uint32_t> ReadBack(Window window, int width, int height) {
        XSync(m_connection->Dpy(), False);
        XSync(m_probe, False);
        std::vector<std::uint32_t> pixels;
        XImage* image = XGetImage(m_probe, window, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image) return pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
        XDestroyImage(image);
        return pixels;
    }
    static std::vector<std::uint32_t> Expected(const TestPicture& picture) {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < picture.Height; ++y)
            for (int x = 0; x < picture.Width; ++x) pixels.push_back(picture.At(x, y));
        return pixels;
    }

    // What the screen shows where the window lies (at 10, 10): the window with whatever its
    // shape leaves of it, over what lies beneath.
    std::vector<std::uint32_t> Screen(int width, int height) {
        std::vector<std::uint32_t> pixels;
        XImage* image =
            XGetImage(m_probe, DefaultRootWindow(m_probe), 10, 10, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image) return pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
        XDestroyImage(image);
        return pixels;
    }
    // How many of the picture's bottom rows the screen shows over what lies beneath, the
    // rest of the window showing nothing; -1 for any other sight.
    static int BottomRowsShown(const std::vector<std::uint32_t>& screen,
                               const std::vector<std::uint32_t>& beneath,
                               const TestPicture& picture) {
        for (int rows = 0; rows <= picture.Height; ++rows) {
            std::vector<std::uint32_t> expected = beneath;
            for (int y = picture.Height - rows; y < picture.Height; ++y)
                for (int x = 0; x < picture.Width; ++x)
                    expected[static_cast<std::size_t>(y * picture.Width + x)] = picture.At(x, y);
            if (screen == expected) return rows;
        }
        return -1;
    }
    // A step for each row from the bottom, row i (from 1) due at i * step from the call.
    static std::vector<TimedPart> RowByRow(const TestPicture& picture,
                                           std::chrono::milliseconds step) {
        std::vector<TimedPart> parts;
        for (int rows = 1; rows <= picture.Height; ++rows)
            parts.push_back({step * rows, 0, picture.Height - rows, picture.Width, rows});
        return parts;
    }

    std::unique_ptr<X11WindowBackgrounds> m_backgrounds;
};

TEST_F(Backgrounds, ShowsEachPictureAndAKeptOneWithoutItsPixels) {
    constexpr int kWidth = 37, kHeight = 23;
    const Window window = MakeWindow(kWidth, kHeight);
    const TestPicture first(kWidth, kHeight, 0x102030);
    const TestPicture second(kWidth, kHeight, 0x804020, kWidth + 5);  // longer rows
    ASSERT_TRUE(m_backgrounds->Show(window, 1, first.View()));
    EXPECT_EQ(ReadBack(window, kWidth, kHeight), Expected(first));
    ASSERT_TRUE(m_backgrounds->Show(window, 2, second.View()));
    EXPECT_EQ(ReadBack(window, kWidth, kHeight), Expected(second));

    EXPECT_TRUE(m_backgrounds->ShowKept(window, 1));
    EXPECT_EQ(ReadBack(window, kWidth, kHeight), Expected(first));
    EXPECT_FALSE(m_backgrounds->ShowKept(window, 3)) << "nothing kept under that key";

    // Covered and uncovered, the window is painted again by the server alone.
    const Window cover = MakeWindow(kWidth, kHeight);
    XUnmapWindow(m_probe, cover);
    XSync(m_probe, False);
    EXPECT_EQ(ReadBack(window, kWidth, kHeight), Expected(first));

    // Forgotten, nothing is kept for the window any more.
    m_backgrounds->Forget(window);
    EXPECT_FALSE(m_backgrounds->ShowKept(window, 1));
    EXPECT_FALSE(m_backgrounds->ShowKept(window, 2));
}

TEST_F(Backgrounds, RefusesWhatItCannotShow) {
    const Window window = MakeWindow(8, 8);
    const TestPicture picture(8, 8, 0x55);
    const struct {
        const char* What;
        PixelPicture Picture;
    } cases[] = {
        {"no pixels", {nullptr, 8, 8, 8}},
        {"no width", {picture.Pixels.data(), 0, 8, 8}},
        {"no height", {picture.Pixels.data(), 8, 0, 8}},
        {"rows shorter than the width", {picture.Pixels.data(), 8, 8, 4}},
    };
    for (const auto& each : cases)
        EXPECT_FALSE(m_backgrounds->Show(window, 1, each.Picture)) << each.What;
    EXPECT_FALSE(m_backgrounds->Show(0, 1, picture.View())) << "no window";
    EXPECT_FALSE(m_backgrounds->ShowKept(window, 1));
}

// A window that closed is a failure of that step, after which the caller paints (or there
// is nothing to paint): no X error ends the program, and nothing is kept for the window.
TEST_F(Backgrounds, AWindowGoneIsAnOrdinaryFailure) {
    const TestPicture picture(16, 9, 0xABCDEF);
    const Window gone = MakeWindow(16, 9);
    XDestroyWindow(m_probe, gone);
    XSync(m_probe, False);
    EXPECT_FALSE(m_backgrounds->Show(gone, 1, picture.View()));
    EXPECT_FALSE(m_backgrounds->ShowKept(gone, 1));

    // Gone after its picture was kept: showing it again is not waited for, so the failure
    // is found once the server has answered, at the latest at the call after.
    const Window closing = MakeWindow(16, 9);
    ASSERT_TRUE(m_backgrounds->Show(closing, 1, picture.View()));
    XDestroyWindow(m_probe, closing);
    XSync(m_probe, False);
    (void)m_backgrounds->ShowKept(closing, 1);
    XSync(m_connection->Dpy(), False);
    EXPECT_FALSE(m_backgrounds->ShowKept(closing, 1));
    EXPECT_FALSE(m_backgrounds->Show(closing, 2, picture.View()));
    m_backgrounds->Forget(closing);

    // The service still serves other windows.
    const Window live = MakeWindow(16, 9);
    ASSERT_TRUE(m_backgrounds->Show(live, 1, picture.View()));
    EXPECT_EQ(ReadBack(live, 16, 9), Expected(picture));
}

// Timed parts are shown by the server alone, in their order, the program not asked between
// them; a picture shown meanwhile shows through the steps that follow.
TEST_F(Backgrounds, TimedPartsShowOneAfterAnotherByThemselves) {
    constexpr int kWidth = 19, kHeight = 8;
    const Window window = MakeWindow(kWidth, kHeight);
    const TestPicture first(kWidth, kHeight, 0x203040);
    const TestPicture second(kWidth, kHeight, 0x605040);
    ASSERT_TRUE(m_backgrounds->Show(window, 1, first.View()));
    ASSERT_TRUE(m_backgrounds->ShowPart(window, 0, 0, 0, 0));
    XSync(m_connection->Dpy(), False);
    const std::vector<std::uint32_t> beneath = Screen(kWidth, kHeight);
    ASSERT_NE(beneath, Expected(first));

    const std::vector<TimedPart> parts = RowByRow(first, 40ms);
    ASSERT_TRUE(m_backgrounds->ShowParts(window, parts));
    std::vector<int> seen;  // each sight that differs from the one before, in order
    bool swapped = false;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        const int rows =
            BottomRowsShown(Screen(kWidth, kHeight), beneath, swapped ? second : first);
        if (seen.empty() || rows != seen.back()) seen.push_back(rows);
        if (rows < 0) break;
        if (!swapped && rows >= kHeight / 2) {
            // Half way: a new picture, which the rows still due uncover.
            ASSERT_TRUE(m_backgrounds->Show(window, 2, second.View()));
            XSync(m_connection->Dpy(), False);
            swapped = true;
            seen.push_back(BottomRowsShown(Screen(kWidth, kHeight), beneath, second));
            if (seen.back() < 0) break;
        }
        if (swapped && rows == kHeight) break;
        std::this_thread::sleep_for(3ms);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), kHeight) << "the last part stays shown";
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], 0) << "sight " << i << ": only whole bottom rows of the picture";
        if (i > 0) {
            EXPECT_GE(seen[i], seen[i - 1]) << "sight " << i << ": never fewer rows";
        }
    }
    EXPECT_GT(seen.size(), 3u) << "rows shown one after another, not all at once";
    m_backgrounds->EndParts(window);
    XSync(m_connection->Dpy(), False);
    EXPECT_EQ(Screen(kWidth, kHeight), beneath);
}

// Each way the steps end leaves the window showing what it was last told, and the steps that
// were still due change nothing after it.
TEST_F(Backgrounds, EndedTimedPartsChangeNothingAfter) {
    constexpr int kWidth = 12, kHeight = 10;
    const TestPicture picture(kWidth, kHeight, 0x0A0B0C);
    struct End {
        const char* What;
        int RowsAfter;  // what the window shows once it ended
        std::function<void(X11WindowBackgrounds&, Window)> Do;
    };
    const std::vector<End> ends{
        {"ended", 0, [](X11WindowBackgrounds& b, Window w) { b.EndParts(w); }},
        {"a part shown", 3, [](X11WindowBackgrounds& b, Window w) { b.ShowPart(w, 0, 7, 12, 3); }},
        {"timed parts again, all due at once", 5,
         [](X11WindowBackgrounds& b, Window w) {
             const TimedPart now{{}, 0, 5, 12, 5};
             EXPECT_TRUE(b.ShowParts(w, std::span(&now, 1)));
         }},
        {"forgotten", 0, [](X11WindowBackgrounds& b, Window w) { b.Forget(w); }},
    };
    for (const End& end : ends) {
        SCOPED_TRACE(end.What);
        const Window window = MakeWindow(kWidth, kHeight);
        ASSERT_TRUE(m_backgrounds->Show(window, 1, picture.View()));
        ASSERT_TRUE(m_backgrounds->ShowPart(window, 0, 0, 0, 0));
        XSync(m_connection->Dpy(), False);
        const std::vector<std::uint32_t> beneath = Screen(kWidth, kHeight);
        // The first row soon, the others long after.
        std::vector<TimedPart> parts = RowByRow(picture, 400ms);
        parts.front().After = 20ms;
        ASSERT_TRUE(m_backgrounds->ShowParts(window, parts));
        ASSERT_TRUE(WaitUntil(
            [&] { return BottomRowsShown(Screen(kWidth, kHeight), beneath, picture) == 1; }, 5s,
            "the first row"));
        end.Do(*m_backgrounds, window);
        XSync(m_connection->Dpy(), False);
        // The steps still due were released at once: had they reshaped anything, they
        // would have done so by now.
        std::this_thread::sleep_for(100ms);
        XSync(m_connection->Dpy(), False);
        EXPECT_EQ(BottomRowsShown(Screen(kWidth, kHeight), beneath, picture), end.RowsAfter);
        m_backgrounds->Forget(window);
        XDestroyWindow(m_probe, window);
        XSync(m_probe, False);
    }
}

TEST_F(Backgrounds, TimedPartsNeedAPictureAndAWindow) {
    const Window plain = MakeWindow(8, 8);
    const TimedPart part{10ms, 0, 0, 8, 8};
    EXPECT_FALSE(m_backgrounds->ShowParts(plain, std::span(&part, 1)))
        << "no picture of ours to show";
    const TestPicture picture(8, 8, 0x77);
    const Window gone = MakeWindow(8, 8);
    ASSERT_TRUE(m_backgrounds->Show(gone, 1, picture.View()));
    XDestroyWindow(m_probe, gone);
    XSync(m_probe, False);
    EXPECT_FALSE(m_backgrounds->ShowParts(gone, std::span(&part, 1)));
    EXPECT_FALSE(m_backgrounds->ShowParts(0, std::span(&part, 1)));
}

}  // namespace
}  // namespace quovel::testing
