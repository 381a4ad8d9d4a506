// The scanning highlight shown by the window system's window backgrounds where it has them:
// Qt paints neither the highlight nor the keys again when it moves, the window system gets
// the highlight's own picture at its place, a caption shown before is not sent again, and on
// any failure Qt paints the highlight as it does without them.

#include <gtest/gtest.h>

#include <QImage>
#include <QWindow>
#include <map>
#include <string>

#include "platform/qt/caption_box.h"
#include "platform/window_backgrounds.h"
#include "qt_program_test.h"
#include "recording_backgrounds.h"

namespace quovel::qt {
namespace {

// Built before the program and gone after it: the highlight speaks to it until its end.
struct Backgrounds {
    RecordingBackgrounds backgrounds;
};

// The keyboard, its highlight shown through the fake.
class HighlightBackgrounds : protected Backgrounds, public QtProgramTest {
  protected:
    HighlightBackgrounds() : QtProgramTest(nullptr, &backgrounds) {}
    void SetUp() override {
        ShowNumbersKeyboard();
        box = dynamic_cast<CaptionBox*>(window->WidgetOf(program.Main.Text1));
        ASSERT_NE(box, nullptr);
    }
    // The highlight laid over a key, as a scanning step lays it.
    void HighlightKey(int index, const std::string& caption) {
        toolkit.Dispatch([&] {
            const Control& key = program.Main.KeyButton[index];
            program.Main.Text1.SetText(caption);
            program.Main.Text1.Move(key.Left(), key.Top(), key.Width(), key.Height());
            program.Main.Text1.SetVisible(true);
        });
    }
    // The highlight as a box that Qt paints, set up alike.
    QImage PaintedByQt() const {
        CaptionBox fresh(window->Area());
        fresh.setGeometry(box->geometry());
        fresh.setFont(box->font());
        fresh.setPalette(box->palette());
        fresh.SetCaption(box->Caption());
        return fresh.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage AreaUnderBox() const {
        return window->Area()
            ->grab(box->geometry())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    CaptionBox* box = nullptr;
};

TEST_F(HighlightBackgrounds, TheWindowSystemShowsTheHighlightAtItsPlaceAndQtPaintsNoneOfIt) {
    HighlightKey(2, "Back Space");
    ASSERT_TRUE(box->ShownThrough());
    EXPECT_EQ(backgrounds.Parent, static_cast<std::uint64_t>(window->windowHandle()->winId()));
    EXPECT_TRUE(backgrounds.Mapped);
    EXPECT_EQ(backgrounds.Place, QRect(box->mapTo(window, QPoint(0, 0)), box->size()));
    EXPECT_EQ(backgrounds.Shown, PaintedByQt());

    // Under the highlight Qt holds the keys alone, which is what the window uncovers.
    const QImage underneath = AreaUnderBox();
    toolkit.Dispatch([&] { program.Main.Text1.SetVisible(false); });
    EXPECT_FALSE(backgrounds.Mapped);
    EXPECT_EQ(AreaUnderBox(), underneath);

    // A step onto another key, and back: the caption shown before is not sent again.
    HighlightKey(5, "7");
    EXPECT_EQ(backgrounds.Place, QRect(box->mapTo(window, QPoint(0, 0)), box->size()));
    EXPECT_EQ(backgrounds.Shown, PaintedByQt());
    const int sent = backgrounds.PicturesSent;
    HighlightKey(2, "Back Space");
    EXPECT_EQ(backgrounds.PicturesSent, sent);
    EXPECT_EQ(backgrounds.Shown, PaintedByQt());

    // A new font makes every picture anew.
    toolkit.Dispatch([&] { program.Main.Text1.SetFontSize(14); });
    EXPECT_EQ(backgrounds.PicturesSent, sent + 1);
    EXPECT_EQ(backgrounds.Shown, PaintedByQt());
}

// Each way the window system can fail: Qt paints the highlight where it lies.
class HighlightBackgroundsFailing
    : public HighlightBackgrounds,
      public ::testing::WithParamInterface<bool RecordingBackgrounds::*> {};

TEST_P(HighlightBackgroundsFailing, QtPaintsTheHighlightAsWithoutTheWindowSystem) {
    backgrounds.*GetParam() = true;
    HighlightKey(3, "Back Space");
    EXPECT_FALSE(box->ShownThrough());
    EXPECT_FALSE(backgrounds.Mapped);
    EXPECT_EQ(box->grab().toImage().convertToFormat(QImage::Format_RGB32), PaintedByQt());
    EXPECT_EQ(AreaUnderBox(), PaintedByQt()) << "painted where it lies";
}

INSTANTIATE_TEST_SUITE_P(EachFailure, HighlightBackgroundsFailing,
                         ::testing::Values(&RecordingBackgrounds::RefuseOverlay,
                                           &RecordingBackgrounds::RefusePictures,
                                           &RecordingBackgrounds::RefusePlace));

}  // namespace
}  // namespace quovel::qt
