// A running dwell's fill shown by a window laid over its key, where the window system keeps
// pictures: shown at the first row, grown a row at a time (by the window system's own timing
// where it has one, else by the key's timer), gone at every way a dwell ends; and painted on
// the key itself where the window system keeps none or refuses a picture.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/qt/fill_overlay.h"
#include "platform/qt/progress_fill.h"
#include "qt_program_test.h"
#include "recording_backgrounds.h"
#include "wait_for.h"

namespace quovel::qt {
namespace {

// Built before the program and gone after it: the fill speaks to it until its end.
struct WithRecording {
    RecordingBackgrounds backgrounds;
};

class FillOverlayTest : protected WithRecording, public QtProgramTest {
  public:
    FillOverlayTest() : QtProgramTest(nullptr, &backgrounds) {
        ShowNumbersKeyboard([](QuovelM& m) {
            m.SetLeft(1500);
            m.SetTop(3000);
        });
        // Past the window's placing once its frame is known, which sizes the keys again.
        WaitFor([] { return false; }, 1000);
    }
    QPushButton* Key(int index) const { return KeyWidget(index); }
    // The table of a dwell's ends reaches them through the fixture.
    using QtProgramTest::program;
    using QtProgramTest::toolkit;
    QWindow* FillWindowOf() const {
        return window->windowHandle()->findChild<QWindow*>(kFillWindowName);
    }
    // Whether the fill's window shows any of itself: its shape decides, the window being
    // shown for good once made.
    bool Showing() {
        backgrounds.Due();
        return !backgrounds.Parts.empty() && !backgrounds.Parts.back().isEmpty();
    }
    int HeightShown() { return Showing() ? backgrounds.Parts.back().height() : 0; }
    // Each sight of the fill, in order: the parts shown, each as often as it changed.
    std::vector<QRect> RowsShown() {
        backgrounds.Due();
        std::vector<QRect> rows;
        for (const QRect& part : backgrounds.Parts)
            if (!part.isEmpty() && (rows.empty() || rows.back() != part)) rows.push_back(part);
        return rows;
    }
    static bool Waking(QWidget* key) {
        const auto* timer = key->findChild<QTimer*>(kFillTimerName);
        return timer && timer->isActive();
    }
    // The ways a dwell ends, a key of the keyboard's (2) filling.
    struct End {
        const char* what;
        std::function<void(FillOverlayTest&)> end;
        bool keyShows;
    };
    static std::vector<End> Ends() {
        return {
            {"the fill taken away", [](FillOverlayTest& t) { t.Fill(2, 0); }, true},
            {"the key hidden",
             [](FillOverlayTest& t) {
                 t.toolkit.Dispatch([&] { t.program.Main.KeyButton[2].SetVisible(false); });
             },
             false},
            {"another key's fill",
             [](FillOverlayTest& t) {
                 t.Fill(2, 0);
                 t.Fill(3, 60000);
             },
             true},
        };
    }
    void Reset() {
        toolkit.Dispatch([&] {
            program.Main.KeyButton[2].SetVisible(true);
            program.Main.KeyButton[2].ShowProgress(0);
            program.Main.KeyButton[3].ShowProgress(0);
        });
        QCoreApplication::processEvents();
        backgrounds.Parts.clear();
        backgrounds.Pictures.clear();
        backgrounds.Timed.clear();
    }
    void Fill(int index, int milliseconds) {
        toolkit.Dispatch([&] { program.Main.KeyButton[index].ShowProgress(milliseconds); });
    }
    // The key as the keyboard shows it, and the same with the fill full over it, as the key
    // paints it where nothing else lies over it.
    QImage Plain(QPushButton* key) const {
        return window->grab(QRect(key->mapTo(window, QPoint()), key->size()))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static QImage Filled(QImage picture, const QPalette& palette) {
        QPainter(&picture).fillRect(picture.rect(), FillColour(palette));
        return picture;
    }
};

// Each way a dwell ends takes the overlay away, and the key shows as before the dwell. Where
// the window system times rows, the rows from the second on are handed to it at the first,
// and the key's timer sleeps; where it cannot, the key's timer raises the fill.
TEST_F(FillOverlayTest, ShownAtTheFirstRowGrownARowAtATimeAndGoneAtEveryEnd) {
    for (const bool timed : {true, false}) {
        backgrounds.RefuseTimed = !timed;
        for (const End& end : Ends()) {
            SCOPED_TRACE(std::string(end.what) + (timed ? ", timed" : ", stepped"));
            Reset();
            QPushButton* key = Key(2);
            ASSERT_NE(key, nullptr);
            const QImage plain = Plain(key);
            backgrounds.Parts.clear();
            Fill(2, 400);
            EXPECT_FALSE(Showing()) << "nothing shows before the first row";
            ASSERT_TRUE(WaitFor([&] { return Showing(); }));
            QWindow* fill = FillWindowOf();
            ASSERT_NE(fill, nullptr);
            EXPECT_EQ(fill->geometry(), QRect(key->mapTo(window, QPoint()), key->size()));
            EXPECT_TRUE(fill->flags() & Qt::WindowTransparentForInput);
            EXPECT_TRUE(fill->flags() & Qt::WindowDoesNotAcceptFocus);
            const std::vector<QImage>& pictures = backgrounds.Pictures[fill->winId()];
            ASSERT_EQ(pictures.size(), 1u);
            EXPECT_EQ(pictures.back(), Filled(plain, key->palette()))
                << "the key with its fill full";
            if (timed) {
                ASSERT_EQ(backgrounds.Timed.size(), 1u) << "handed over at once";
                const std::vector<TimedPart>& parts = backgrounds.Timed.front();
                ASSERT_FALSE(parts.empty());
                EXPECT_EQ(parts.back().Height, key->height()) << "up to full";
                EXPECT_LE(parts.back().After, std::chrono::milliseconds(400));
                for (std::size_t i = 1; i < parts.size(); ++i) {
                    EXPECT_EQ(parts[i].Height, parts[i - 1].Height + 1) << "part " << i;
                    EXPECT_GT(parts[i].After, parts[i - 1].After) << "part " << i;
                }
                EXPECT_FALSE(Waking(key)) << "no wake of the key's for the rows to come";
            } else {
                EXPECT_TRUE(backgrounds.Timed.empty());
            }

            ASSERT_TRUE(WaitFor([&] { return HeightShown() == key->height(); }))
                << "full at the interval's end";
            const std::vector<QRect> rows = RowsShown();
            for (std::size_t i = 0; i < rows.size(); ++i)
                EXPECT_EQ(rows[i], QRect(0, key->height() - static_cast<int>(i) - 1, key->width(),
                                         static_cast<int>(i) + 1))
                    << "one row more at each rise, from the bottom edge";
            EXPECT_EQ(Plain(key), plain) << "the key paints no fill of its own meanwhile";

            end.end(*this);
            QCoreApplication::processEvents();
            if (end.keyShows) {
                EXPECT_EQ(Plain(key), plain);
            }
            if (Showing()) {
                EXPECT_NE(fill->geometry().topLeft(), key->mapTo(window, QPoint()))
                    << "the window shows another key's fill, if any";
            }
        }
    }
    backgrounds.RefuseTimed = false;
    Fill(3, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Showing());
}

// A dwell ended while its rows are still to come leaves none of them to show; where the
// overlay goes, the key paints the rest of its fill itself, risen by its own timer again.
TEST_F(FillOverlayTest, AnEndMidRiseLeavesNoRowsToCome) {
    for (const End& end : Ends()) {
        SCOPED_TRACE(end.what);
        Reset();
        QPushButton* key = Key(2);
        ASSERT_NE(key, nullptr);
        Fill(2, 60000);
        ASSERT_TRUE(WaitFor([&] { return Showing(); }));
        ASSERT_TRUE(backgrounds.Timing());
        end.end(*this);
        QCoreApplication::processEvents();
        EXPECT_FALSE(backgrounds.Timing());
        if (std::string(end.what) == "another key's fill") {
            EXPECT_TRUE(Waking(Key(3))) << "the new fill rises from its first row";
        }
    }
    // The overlay lost mid-rise (the picture taken again refused): the key paints its fill
    // and its own timer raises it again.
    Reset();
    QPushButton* key = Key(2);
    Fill(2, 60000);
    ASSERT_TRUE(WaitFor([&] { return Showing(); }));
    ASSERT_FALSE(Waking(key));
    backgrounds.RefusePictures = true;  // the picture taken again is refused
    toolkit.Dispatch([&] { program.Main.KeyButton[2].SetCaption("Refused"); });
    ASSERT_TRUE(WaitFor([&] { return !backgrounds.Timing(); }));
    EXPECT_TRUE(Waking(key)) << "painted by the key from here on, a row at a time";
    backgrounds.RefusePictures = false;
    Fill(2, 0);
}

// A key of a grid (more than 256 keys, drawn in one widget) fills by the overlay as well.
TEST_F(FillOverlayTest, AKeyOfAGridFillsByTheOverlay) {
    QWidget* grid = ShowGridKeyboard();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(Key(0), nullptr) << "no widget of its own: the keys are drawn in one";
    const QImage before = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    backgrounds.Parts.clear();
    backgrounds.Pictures.clear();
    Fill(0, 200);
    ASSERT_TRUE(WaitFor([&] { return Showing(); }));
    QWindow* fill = FillWindowOf();
    const QRect key = fill->geometry();  // in the keyboard window
    ASSERT_TRUE(WaitFor([&] { return HeightShown() == key.height(); }));
    const std::vector<QRect> rows = RowsShown();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(key.height())) << "a row at a time";
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], QRect(0, key.height() - static_cast<int>(i) - 1, key.width(),
                                 static_cast<int>(i) + 1));
    const std::vector<QImage> pictures = backgrounds.Pictures[fill->winId()];
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(window->grab().toImage().convertToFormat(QImage::Format_RGB32), before)
        << "the grid paints no fill of its own meanwhile";
    Fill(0, 0);
    // The grid painting the fill itself, full: the picture must be the same pixels, the
    // neighbour that overlaps the key's last column drawn over the fill there.
    backgrounds.RefusePictures = true;
    Fill(0, 20);
    WaitFor([&] { return false; }, 100);
    EXPECT_EQ(pictures.back(), window->grab(key).toImage().convertToFormat(QImage::Format_RGB32));
    backgrounds.RefusePictures = false;
    Fill(0, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Showing());
    EXPECT_EQ(window->grab().toImage().convertToFormat(QImage::Format_RGB32), before);
}

// The key painted again mid-dwell (here with another caption) gives the overlay a new picture.
TEST_F(FillOverlayTest, AKeyPaintedAgainMidDwellIsPicturedAgain) {
    QPushButton* key = Key(2);
    ASSERT_NE(key, nullptr);
    Fill(2, 60000);
    ASSERT_TRUE(WaitFor([&] { return Showing(); }));
    const std::uint64_t id = FillWindowOf()->winId();
    ASSERT_EQ(backgrounds.Pictures[id].size(), 1u);
    ASSERT_EQ(backgrounds.Timed.size(), 1u);
    toolkit.Dispatch([&] { program.Main.KeyButton[2].SetCaption("Changed"); });
    ASSERT_TRUE(WaitFor([&] { return backgrounds.Pictures[id].size() == 2; }));
    EXPECT_EQ(backgrounds.Pictures[id].back(), Filled(Plain(key), key->palette()));
    EXPECT_NE(backgrounds.Pictures[id].front(), backgrounds.Pictures[id].back());
    EXPECT_EQ(backgrounds.Timed.size(), 1u) << "the rows to come show over the new picture";
    EXPECT_TRUE(backgrounds.Timing());
    Fill(2, 0);
}

// A key moved and resized mid-dwell: the rows to come are handed over again, where the key
// lies now and as many as it is high now.
TEST_F(FillOverlayTest, AKeyResizedMidDwellHandsItsRowsOverAgain) {
    QPushButton* key = Key(2);
    ASSERT_NE(key, nullptr);
    Fill(2, 60000);
    ASSERT_TRUE(WaitFor([&] { return Showing(); }));
    ASSERT_EQ(backgrounds.Timed.size(), 1u);
    const int before = key->height();
    toolkit.Dispatch([&] {
        auto& button = program.Main.KeyButton[2];
        button.SetTop(button.Top() + 150);
        button.SetHeight(button.Height() + 120);
    });
    ASSERT_TRUE(WaitFor([&] { return backgrounds.Timed.size() == 2; }));
    ASSERT_GT(key->height(), before);
    EXPECT_EQ(FillWindowOf()->geometry(), QRect(key->mapTo(window, QPoint()), key->size()));
    const std::vector<TimedPart>& parts = backgrounds.Timed.back();
    EXPECT_EQ(parts.back().Height, key->height());
    EXPECT_EQ(parts.back().Top, 0);
    EXPECT_EQ(parts.back().Width, key->width());
    EXPECT_TRUE(backgrounds.Timing());
    Fill(2, 0);
}

// The overlay is no part of what screen readers see: the keyboard's accessible children are
// the same while it shows.
TEST_F(FillOverlayTest, TheOverlayIsNoAccessibleObject) {
    QAccessibleInterface* keyboard = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(keyboard, nullptr);
    const int children = keyboard->childCount();
    Fill(2, 60000);
    ASSERT_TRUE(WaitFor([&] { return Showing(); }));
    EXPECT_EQ(keyboard->childCount(), children);
    EXPECT_FALSE(QGuiApplication::topLevelWindows().contains(FillWindowOf()));
    Fill(2, 0);
}

// Where the window system refuses the picture, the key paints its fill itself, as it does
// where there is no window system that keeps pictures at all.
TEST_F(FillOverlayTest, ARefusedPictureLeavesTheFillToTheKey) {
    backgrounds.RefusePictures = true;
    QPushButton* key = Key(2);
    ASSERT_NE(key, nullptr);
    const QImage plain = key->grab().toImage();
    Fill(2, 40);
    EXPECT_TRUE(WaitFor([&] { return key->grab().toImage().pixel(5, 1) != plain.pixel(5, 1); }))
        << "full to its top edge once the interval has passed";
    EXPECT_FALSE(Showing());
    Fill(2, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(key->grab().toImage(), plain);
}

}  // namespace
}  // namespace quovel::qt
