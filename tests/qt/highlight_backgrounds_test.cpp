// The scanning highlight shown by the window system's window backgrounds where it has them:
// Qt paints neither the highlight nor the keys again when it moves, the window system gets
// the highlight's own picture at its place, a caption shown before is not sent again, and on
// any failure Qt paints the highlight as it does without them.

#include <gtest/gtest.h>

#include <QImage>
#include <QWindow>
#include <map>
#include <utility>
#include <vector>

#include "app/program.h"
#include "app/wiring.h"
#include "layouts/commands.h"
#include "platform/fake/fake_platform.h"
#include "platform/qt/caption_box.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/window_backgrounds.h"

namespace quovel::qt {
namespace {

// Keeps what it is given as the one overlay's pictures; each way of failing on demand.
class FakeBackgrounds final : public WindowBackgrounds {
  public:
    bool RefuseOverlay = false, RefusePictures = false, RefusePlace = false;
    std::uint64_t Parent = 0;
    QRect Place;
    bool Mapped = false;
    std::map<std::uint64_t, QImage> Kept;
    QImage Shown;
    int PicturesSent = 0;

    bool Show(std::uint64_t window, std::uint64_t key, const PixelPicture& p) override {
        if (RefusePictures || window != kOverlay) return false;
        QImage copy(reinterpret_cast<const uchar*>(p.Pixels), p.Width, p.Height, p.RowPixels * 4,
                    QImage::Format_RGB32);
        Kept[key] = copy.copy();
        Shown = Kept[key];
        ++PicturesSent;
        return true;
    }
    bool ShowKept(std::uint64_t window, std::uint64_t key) override {
        const auto found = Kept.find(key);
        if (window != kOverlay || found == Kept.end()) return false;
        Shown = found->second;
        return true;
    }
    void Forget(std::uint64_t) override { Kept.clear(); }
    std::uint64_t MakeOverlay(std::uint64_t parent) override {
        if (RefuseOverlay) return 0;
        Parent = parent;
        return kOverlay;
    }
    bool PlaceOverlay(std::uint64_t, int x, int y, int width, int height) override {
        if (RefusePlace) return false;
        Place = QRect(x, y, width, height);
        Mapped = true;
        return true;
    }
    void HideOverlay(std::uint64_t) override { Mapped = false; }
    void DropOverlay(std::uint64_t) override {
        Mapped = false;
        Kept.clear();
    }

  private:
    static constexpr std::uint64_t kOverlay = 77;
};

// The keyboard, its highlight shown through the fake.
struct HighlightedKeyboard {
    HighlightedKeyboard() {
        WireQuovelM(program);
        toolkit.Dispatch([&] {
            program.Main.SetWidth(7800);
            program.Main.SetHeight(2400);
            program.State.FontMagnification = 1;
            KeyboardCommand(program, kNumbersKeyboard);
            program.Main.Show();
        });
        window = toolkit.WindowOf(program.Main);
        EXPECT_NE(window, nullptr);
        box = dynamic_cast<CaptionBox*>(window->WidgetOf(program.Main.Text1));
        EXPECT_NE(box, nullptr);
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

    FakePlatform fake;
    FakeBackgrounds backgrounds;
    QtToolkit toolkit{nullptr, &backgrounds};
    Services services{toolkit,       fake.Windows, fake.Keys,     fake.Files,       fake.Time,
                      fake.Instance, fake.Clip,    fake.Programs, fake.Directories, fake.Web};
    Program program{services};
    FormWindow* window = nullptr;
    CaptionBox* box = nullptr;
};

TEST(HighlightBackgrounds, TheWindowSystemShowsTheHighlightAtItsPlaceAndQtPaintsNoneOfIt) {
    HighlightedKeyboard k;
    auto& [fake, backgrounds, toolkit, services, program, window, box] = k;
    ASSERT_NE(box, nullptr);
    k.HighlightKey(2, "Back Space");
    ASSERT_TRUE(box->ShownThrough());
    EXPECT_EQ(backgrounds.Parent, static_cast<std::uint64_t>(window->windowHandle()->winId()));
    EXPECT_TRUE(backgrounds.Mapped);
    EXPECT_EQ(backgrounds.Place, QRect(box->mapTo(window, QPoint(0, 0)), box->size()));
    EXPECT_EQ(backgrounds.Shown, k.PaintedByQt());

    // Under the highlight Qt holds the keys alone, which is what the window uncovers.
    const QImage underneath = k.AreaUnderBox();
    toolkit.Dispatch([&] { program.Main.Text1.SetVisible(false); });
    EXPECT_FALSE(backgrounds.Mapped);
    EXPECT_EQ(k.AreaUnderBox(), underneath);

    // A step onto another key, and back: the caption shown before is not sent again.
    k.HighlightKey(5, "7");
    EXPECT_EQ(backgrounds.Place, QRect(box->mapTo(window, QPoint(0, 0)), box->size()));
    EXPECT_EQ(backgrounds.Shown, k.PaintedByQt());
    const int sent = backgrounds.PicturesSent;
    k.HighlightKey(2, "Back Space");
    EXPECT_EQ(backgrounds.PicturesSent, sent);
    EXPECT_EQ(backgrounds.Shown, k.PaintedByQt());

    // A new font makes every picture anew.
    toolkit.Dispatch([&] { program.Main.Text1.SetFontSize(14); });
    EXPECT_EQ(backgrounds.PicturesSent, sent + 1);
    EXPECT_EQ(backgrounds.Shown, k.PaintedByQt());
}

TEST(HighlightBackgrounds, OnAnyFailureQtPaintsTheHighlightAsWithoutTheWindowSystem) {
    const std::vector<std::pair<const char*, bool FakeBackgrounds::*>> failures = {
        {"no overlay", &FakeBackgrounds::RefuseOverlay},
        {"no picture", &FakeBackgrounds::RefusePictures},
        {"no place", &FakeBackgrounds::RefusePlace},
    };
    for (const auto& [name, failure] : failures) {
        SCOPED_TRACE(name);
        HighlightedKeyboard fixture;
        ASSERT_NE(fixture.box, nullptr);
        fixture.backgrounds.*failure = true;
        fixture.HighlightKey(3, "Back Space");
        EXPECT_FALSE(fixture.box->ShownThrough());
        EXPECT_FALSE(fixture.backgrounds.Mapped);
        EXPECT_EQ(fixture.box->grab().toImage(), fixture.PaintedByQt());
        EXPECT_EQ(fixture.AreaUnderBox(), fixture.PaintedByQt()) << "painted where it lies";
    }
}

}  // namespace
}  // namespace quovel::qt
