// The scanning highlight's next steps handed to a window system that shows them by itself:
// handed over only once the loop rests, the keyboard as Qt drew it as their base and the
// pictures the highlight itself would show; at the first event afterwards they end, the scan
// catches up with the step the screen shows, and the ticks go on one step after another.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "access/scan_plan.h"
#include "platform/qt/caption_box.h"
#include "platform/timed_highlight.h"
#include "qt_program_test.h"
#include "recording_backgrounds.h"
#include "wait_for.h"

namespace quovel::qt {
namespace {

// A window system that keeps what it is handed: the pictures by key, every run, every end.
class RecordingHighlights final : public TimedHighlight {
  public:
    struct Handed {
        std::uint64_t Window = 0, Base = 0;
        HighlightStep Now;
        std::vector<HighlightStep> Steps;
        std::chrono::steady_clock::time_point Start;
        std::chrono::milliseconds Interval{};
        bool Ended = false;
        std::chrono::steady_clock::time_point EndedAt;
    };
    bool Refuse = false;
    std::map<std::uint64_t, QImage> Pictures;
    std::vector<Handed> Runs;

    bool Keep(std::uint64_t, std::uint64_t key, const PixelPicture& picture) override {
        Pictures[key] = QImage(reinterpret_cast<const uchar*>(picture.Pixels), picture.Width,
                               picture.Height, picture.RowPixels * 4, QImage::Format_RGB32)
                            .copy();
        return true;
    }
    bool Run(std::uint64_t window, std::uint64_t base, HighlightStep now,
             std::span<const HighlightStep> steps, std::chrono::steady_clock::time_point start,
             std::chrono::milliseconds interval) override {
        ++Attempts;
        if (Refuse) return false;
        EndAll();
        Runs.push_back(
            {window, base, now, {steps.begin(), steps.end()}, start, interval, false, {}});
        return true;
    }
    void End(std::uint64_t) override {
        if (Running()) Runs.back().EndedAt = std::chrono::steady_clock::now();
        EndAll();
    }
    // The pictures stay here to be looked at: the keys of a window are never used twice.
    void Forget(std::uint64_t) override { EndAll(); }
    bool Running() const { return !Runs.empty() && !Runs.back().Ended; }
    int Attempts = 0;

  private:
    void EndAll() {
        for (Handed& run : Runs) run.Ended = true;
    }
};

struct WindowSystem {
    RecordingBackgrounds backgrounds;
    RecordingHighlights highlights;
};

class PlannedStepsTest : protected WindowSystem, public QtProgramTest {
  protected:
    PlannedStepsTest() : QtProgramTest(nullptr, &backgrounds, &highlights) {}
    void SetUp() override {
        ShowNumbersKeyboard();
        box = dynamic_cast<CaptionBox*>(window->WidgetOf(program.Main.Text1));
        ASSERT_NE(box, nullptr);
    }
    void StartScanning() {
        // The keys laid out for the window's final size first: a plan made before would
        // rightly be ended by the resize, and its steps not be those shown after it.
        QRect key;
        for (int still = 0, rest = 0; still < 3 && rest < 50; ++rest) {
            Rest(50);
            const QRect now = window->WidgetOf(program.Main.KeyButton, 0)->geometry();
            still = now == key ? still + 1 : 0;
            key = now;
        }
        toolkit.Dispatch([&] {
            program.State.ScanOn = kTrue;
            program.Main.Text1.SetVisible(true);
            program.Main.Timer2.SetInterval(kStepMs);
            program.Main.Timer2.SetEnabled(true);
        });
    }
    // The loop left to rest, as the program's own does, until a timer ends the rest: which is
    // an event like a switch, a click or a screen reader's question.
    static void Rest(int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    static bool RestUntil(const std::function<bool()>& condition) {
        for (int rest = 0; rest < 250; ++rest) {
            if (condition()) return true;
            Rest(20);
        }
        return condition();
    }
    // What the window system would show for a step: its picture, at its place in the window.
    struct Shown {
        QImage Picture;
        QPoint At;
        bool operator==(const Shown&) const = default;
    };
    Shown Of(const HighlightStep& step) {
        return {highlights.Pictures[step.Picture], QPoint(step.Left, step.Top)};
    }
    // What the highlight shows now, as Qt has it.
    Shown OfBox() const {
        return {box->PictureAt(box->Caption(), box->size()).convertToFormat(QImage::Format_RGB32),
                box->mapTo(window, QPoint(0, 0))};
    }

    static constexpr int kStepMs = 100;
    CaptionBox* box = nullptr;
};

TEST_F(PlannedStepsTest, EachTickHandsOverWhatTheNextTicksShowOnTheKeyboardAsQtDrewIt) {
    StartScanning();
    ASSERT_TRUE(RestUntil([&] { return !highlights.Runs.empty(); }));
    const RecordingHighlights::Handed first = highlights.Runs.front();
    EXPECT_EQ(first.Window, static_cast<std::uint64_t>(window->windowHandle()->winId()));
    EXPECT_EQ(first.Steps.size(), static_cast<std::size_t>(kPlannedTicks));
    EXPECT_EQ(first.Interval, std::chrono::milliseconds(kStepMs));
    EXPECT_EQ(highlights.Pictures[first.Base],
              window->grab().toImage().convertToFormat(QImage::Format_RGB32));

    // Each rest here ends in an event, which wakes the program: every run that follows starts
    // where the one before showed the highlight at that moment, and in phase with it.
    // The keyboard lays its keys out once more after it first shows, which also ends a run:
    // the runs from then on are looked at.
    ASSERT_TRUE(RestUntil([&] { return highlights.Runs.size() > 12; }));
    for (std::size_t i = 6; i < highlights.Runs.size(); ++i) {
        SCOPED_TRACE(i);
        const RecordingHighlights::Handed& before = highlights.Runs[i - 1];
        const RecordingHighlights::Handed& next = highlights.Runs[i];
        EXPECT_TRUE(before.Ended);
        const double ticks =
            std::chrono::duration<double, std::milli>(next.Start - before.Start).count() / kStepMs;
        const long tick = std::lround(ticks);
        EXPECT_NEAR(ticks, static_cast<double>(tick), 0.3) << "out of phase";
        ASSERT_GE(tick, 1);
        EXPECT_EQ(Of(next.Now), Of(before.Steps[static_cast<std::size_t>(tick - 1)]));
    }
    // And the last one starts from what the highlight shows.
    EXPECT_EQ(Of(highlights.Runs.back().Now).At, OfBox().At);
}

TEST_F(PlannedStepsTest, AWakeCatchesUpWithTheStepTheScreenShows) {
    StartScanning();
    ASSERT_TRUE(RestUntil([&] { return highlights.Runs.size() > 6; }));
    // The rest that ended last woke the program; the tick after it hands over a run, and
    // the program then sleeps until this rest ends, several steps later.
    const std::size_t runs = highlights.Runs.size();
    Rest(kStepMs * 3);
    ASSERT_EQ(highlights.Runs.size(), runs + 1) << "one tick, then asleep";
    const RecordingHighlights::Handed& run = highlights.Runs.back();
    ASSERT_TRUE(run.Ended) << "the steps end at the wake";
    // The steps the screen had shown when the wake ended them.
    const auto shown = static_cast<int>((run.EndedAt - (run.Start - run.Interval)) / run.Interval);
    ASSERT_GE(shown, 2);
    EXPECT_EQ(OfBox(), Of(run.Steps[static_cast<std::size_t>(shown - 1)]));
}

TEST_F(PlannedStepsTest, WhereTheWindowSystemRefusesTheTicksGoOnAsBefore) {
    highlights.Refuse = true;
    StartScanning();
    std::vector<QString> captions;
    ASSERT_TRUE(RestUntil([&] {
        if (captions.empty() || captions.back() != box->Caption())
            captions.push_back(box->Caption());
        return captions.size() > 4;
    }));
    EXPECT_GE(highlights.Attempts, 4);
    EXPECT_FALSE(highlights.Running());
}

}  // namespace
}  // namespace quovel::qt
