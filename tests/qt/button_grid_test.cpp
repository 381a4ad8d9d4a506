// A large array of command buttons drawn in one widget: each element is still placed,
// drawn, pressed, clicked and followed by the pointer on its own, and is its own push button
// on the accessibility bus.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms.h"
#include "platform/qt/button_grid.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_toolkit.h"

namespace quovel::qt {
namespace {

constexpr int kColumns = 20;
constexpr int kKeyTwips = 300;  // 20 pixels at 96 dpi

class KeyPad final : public FormModel {
  public:
    KeyPad()
        : FormModel("KeyPad"),
          Key(ControlKind::CommandButton, "Key",
              {.Caption = "0", .Width = kKeyTwips, .Height = kKeyTwips, .TakesFocus = false}) {
        SetCaption("Key pad");
        SetDesignGeometry(0, 0, 7000, 7000, 6600);
        Declare(Key);
    }
    ControlArray Key;
};

class ButtonGridTest : public ::testing::Test {
  protected:
    ButtonGridTest() {
        pad.Key.OnClick = [this](int index) { log.push_back("click " + std::to_string(index)); };
        pad.Key.OnMouseDown = [this](int index, MouseButton button, float x, float y) {
            log.push_back(
                "down " + std::to_string(index) + (button == MouseButton::Left ? " L " : " R ") +
                std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
        };
        pad.Key.OnMouseMove = [this](int index, float x, float y) {
            log.push_back("move " + std::to_string(index) + " " +
                          std::to_string(static_cast<int>(x)) + "," +
                          std::to_string(static_cast<int>(y)));
        };
        toolkit.Dispatch([this] {
            pad.Load(toolkit);
            pad.Move(0, 0);
            pad.Show();
        });
        window = toolkit.WindowOf(pad);
        SetKeys(400);
    }

    // Keys 0 to count - 1 in rows of 20, each captioned with its index.
    void SetKeys(int count) {
        toolkit.Dispatch([&] {
            for (int k = pad.Key.UpperBound() - 1; k >= count; --k) (void)pad.Key.Unload(k);
            for (int k = 1; k < count; ++k) (void)pad.Key.Load(k);
            for (int k = 0; k < count; ++k) {
                Control& key = pad.Key[k];
                key.SetCaption(std::to_string(k));
                key.Move(static_cast<float>(k % kColumns * kKeyTwips),
                         static_cast<float>(k / kColumns * kKeyTwips), kKeyTwips, kKeyTwips);
                key.SetVisible(true);
            }
        });
    }
    ButtonGrid* Grid() const { return window->Area()->findChild<ButtonGrid*>(); }
    QPoint Centre(int index) const {
        return {index % kColumns * 20 + 10, index / kColumns * 20 + 10};
    }

    QtToolkit toolkit;
    KeyPad pad;
    FormWindow* window = nullptr;
    std::vector<std::string> log;
};

TEST_F(ButtonGridTest, ALargeArrayIsOneWidgetAndASmallOneAWidgetPerButton) {
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(window->WidgetOf(pad.Key, 5), nullptr);
    EXPECT_EQ(Grid()->ElementCount(), 400);
    EXPECT_EQ(Grid()->RectOf(21), QRect(20, 20, 20, 20));
    EXPECT_EQ(Grid()->geometry(), window->Area()->rect());

    SetKeys(ButtonGrid::kLargestArrayOfWidgets);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Grid(), nullptr);
    auto* key = qobject_cast<QPushButton*>(window->WidgetOf(pad.Key, 5));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->text(), "5");

    // Growing again in one handler that also changes the widgets drawn so far.
    SetKeys(ButtonGrid::kLargestArrayOfWidgets + 1);
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(Grid()->NameOf(256), "256");
}

TEST_F(ButtonGridTest, ThePointerPressesMovesOverAndClicksEachKey) {
    ButtonGrid* grid = Grid();
    QTest::mousePress(grid, Qt::LeftButton, {}, Centre(37));
    EXPECT_TRUE(grid->DownAt(37));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, Centre(37));
    EXPECT_FALSE(grid->DownAt(37));
    EXPECT_EQ(log, (std::vector<std::string>{"down 37 L 150,150", "click 37"}));

    // Released off the key: no click. The pressed key keeps the pointer meanwhile.
    log.clear();
    QTest::mousePress(grid, Qt::LeftButton, {}, Centre(37), 200);
    QTest::mouseMove(grid, Centre(38), 40);
    EXPECT_FALSE(grid->DownAt(37)) << "shown released while the pointer is off it";
    QTest::mouseRelease(grid, Qt::LeftButton, {}, Centre(38), 40);
    EXPECT_EQ(log, (std::vector<std::string>{"down 37 L 150,150", "move 37 450,150"}));

    // A release in the moment of the press is on the key pressed, wherever it is said to be:
    // Qt, behind on its events, has given such a release, and a move before it, the place of
    // the next click.
    log.clear();
    QTest::mousePress(grid, Qt::LeftButton, {}, Centre(37), 200);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, Centre(38), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"down 37 L 150,150", "click 37"}));

    log.clear();
    QTest::mouseMove(grid, Centre(40) + QPoint(-5, 3));
    QTest::mouseClick(grid, Qt::RightButton, {}, Centre(41));
    EXPECT_EQ(log, (std::vector<std::string>{"move 40 75,195", "down 41 R 150,150"}));
}

TEST_F(ButtonGridTest, HiddenAndDisabledKeysTakeNoPointer) {
    toolkit.Dispatch([&] {
        pad.Key[3].SetVisible(false);
        pad.Key[4].SetEnabled(false);
    });
    QTest::mouseClick(Grid(), Qt::LeftButton, {}, Centre(3));
    QTest::mouseClick(Grid(), Qt::LeftButton, {}, Centre(4));
    EXPECT_TRUE(log.empty());
    // Where keys overlap, the later one is on top.
    toolkit.Dispatch([&] { pad.Key[6].SetLeft(static_cast<float>(5 * kKeyTwips + 150)); });
    QTest::mouseClick(Grid(), Qt::LeftButton, {}, Centre(5) + QPoint(5, 0));
    EXPECT_EQ(log.back(), "click 6");
}

TEST_F(ButtonGridTest, EveryKeyIsAPushButtonOnTheAccessibilityBus) {
    ButtonGrid* grid = Grid();
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->childCount(), 400);
    QAccessibleInterface* key = pane->child(37);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->role(), QAccessible::Button);
    EXPECT_EQ(key->text(QAccessible::Name), "37");
    EXPECT_EQ(key->rect(), QRect(grid->mapToGlobal(QPoint(340, 20)), QSize(20, 20)));
    EXPECT_EQ(key->parent(), pane);
    EXPECT_EQ(pane->indexOfChild(key), 37);
    EXPECT_EQ(pane->child(37), key) << "one object per key";
    EXPECT_EQ(pane->childAt(key->rect().center().x(), key->rect().center().y()), key);
    EXPECT_FALSE(key->state().invisible);

    QAccessibleActionInterface* actions = key->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(log, std::vector<std::string>{"click 37"});

    toolkit.Dispatch([&] {
        pad.Key[37].SetCaption("&&");
        pad.Key[38].SetVisible(false);
    });
    EXPECT_EQ(key->text(QAccessible::Name), "&");
    EXPECT_TRUE(pane->child(38)->state().invisible);
    toolkit.Dispatch([&] { (void)pad.Key.Unload(399); });
    EXPECT_EQ(pane->childCount(), 399);
    SetKeys(300);
    EXPECT_EQ(pane->childCount(), 300);
    EXPECT_TRUE(key->isValid());
}

TEST_F(ButtonGridTest, KeysAreDrawnWhereTheyAreWithTheirColours) {
    toolkit.Dispatch([&] { pad.Key[22].SetColours(0xFFFFFF, 0xFF0000); });
    const QImage picture = Grid()->grab().toImage();
    EXPECT_EQ(picture.pixelColor(Centre(22) + QPoint(6, 6)), QColor(0xFF, 0, 0));
    EXPECT_NE(picture.pixelColor(Centre(23) + QPoint(6, 6)), QColor(0xFF, 0, 0));
    toolkit.Dispatch([&] { pad.Key[22].SetVisible(false); });
    EXPECT_NE(Grid()->grab().toImage().pixelColor(Centre(22) + QPoint(6, 6)), QColor(0xFF, 0, 0));
}

// Codes the code page leaves undefined, and DEL, are captions that show nothing: their keys
// were blank. They show a face of their own.
TEST_F(ButtonGridTest, AKeyWhoseCaptionShowsNothingShowsAFace) {
    toolkit.Dispatch([&] {
        for (int k : {40, 41, 42}) pad.Key[k].SetColours(0x000000, 0xFFFFFF);
        pad.Key[40].SetCaption(" ");
        pad.Key[41].SetCaption("\u007f");
        pad.Key[42].SetCaption("\u0081");
    });
    const QImage picture = Grid()->grab().toImage();
    auto drawn = [&](int index) {
        int count = 0;
        for (int y = -6; y <= 6; ++y)
            for (int x = -8; x <= 8; ++x)
                if (picture.pixelColor(Centre(index) + QPoint(x, y)).lightness() < 128) ++count;
        return count;
    };
    EXPECT_EQ(drawn(40), 0) << "the space bar stays blank";
    EXPECT_GT(drawn(41), 0) << "DEL";
    EXPECT_GT(drawn(42), 0) << "U+0081";
}

// Keys are drawn in their order, whether or not they overlap others: where two overlap the
// later one is seen, elsewhere each key shows its own face.
TEST_F(ButtonGridTest, WhereKeysOverlapTheLaterOneIsSeen) {
    toolkit.Dispatch([&] {
        pad.Key[5].SetColours(0xFFFFFF, 0x0000FF);
        pad.Key[6].SetColours(0xFFFFFF, 0xFF0000);
        pad.Key[6].SetLeft(static_cast<float>(5 * kKeyTwips + 150));
        pad.Key[30].SetColours(0xFFFFFF, 0x00FF00);
    });
    const QImage picture = Grid()->grab().toImage();
    EXPECT_EQ(picture.pixelColor(Centre(5) + QPoint(5, 0)), QColor(0xFF, 0, 0)) << "key 6 on top";
    EXPECT_EQ(picture.pixelColor(Centre(5) + QPoint(-5, 0)), QColor(0, 0, 0xFF));
    EXPECT_EQ(picture.pixelColor(Centre(30) + QPoint(6, 6)), QColor(0, 0xFF, 0));
    EXPECT_EQ(picture.pixelColor(Centre(31) + QPoint(6, 6)),
              picture.pixelColor(Centre(32) + QPoint(6, 6)));
}

// A key's caption is drawn once and the picture kept: after any change the key looks as
// the same key does on a grid that never drew it otherwise.
TEST_F(ButtonGridTest, AKeyLooksAfterEachChangeAsOnAFreshGrid) {
    const std::vector<std::pair<const char*, std::function<void(Control&)>>> changes = {
        {"caption", [](Control& key) { key.SetCaption("&Menu"); }},
        {"font", [](Control& key) { key.SetFontSize(14); }},
        {"colours", [](Control& key) { key.SetColours(0x0000FF, 0xC0FFC0); }},
        {"disabled", [](Control& key) { key.SetEnabled(false); }},
        {"enabled again", [](Control& key) { key.SetEnabled(true); }},
        {"wider", [](Control& key) { key.SetWidth(2 * kKeyTwips); }},
    };
    constexpr int kKey = 22;
    const QRect place(Centre(kKey) - QPoint(10, 10), QSize(40, 20));
    std::vector<std::function<void(Control&)>> done;
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        (void)Grid()->grab();  // the picture as it was, kept
        toolkit.Dispatch([&] { change(pad.Key[kKey]); });
        done.push_back(change);

        KeyPad fresh;
        toolkit.Dispatch([&] {
            fresh.Load(toolkit);
            for (int k = 1; k < 400; ++k) (void)fresh.Key.Load(k);
            for (int k = 0; k < 400; ++k) {
                Control& key = fresh.Key[k];
                key.SetCaption(std::to_string(k));
                key.Move(static_cast<float>(k % kColumns * kKeyTwips),
                         static_cast<float>(k / kColumns * kKeyTwips), kKeyTwips, kKeyTwips);
                key.SetVisible(true);
            }
            for (const auto& apply : done) apply(fresh.Key[kKey]);
            fresh.Show();
        });
        auto* grid = toolkit.WindowOf(fresh)->Area()->findChild<ButtonGrid*>();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(Grid()->grab(place).toImage(), grid->grab(place).toImage());
    }
}

// The key under a point, found the slow sure way: the last element that is shown, enabled
// and holds the point.
int KeyHolding(const ButtonGrid& grid, int count, QPoint point) {
    for (int index = count - 1; index >= 0; --index)
        if (grid.Exists(index) && grid.VisibleAt(index) && grid.EnabledAt(index) &&
            grid.RectOf(index).contains(point))
            return index;
    return -1;
}

// However the keys lie (a regular grid, keys moved over others, one key over all, keys
// moved away), the key found under every pixel is the topmost one there.
TEST_F(ButtonGridTest, TheKeyUnderEveryPixelIsTheTopmostOneWhereverKeysLie) {
    const struct {
        const char* layout;
        std::function<void(ControlArray&)> change;
    } cases[] = {
        {"a regular grid", [](ControlArray&) {}},
        {"keys moved half over their neighbours, one of them hidden",
         [](ControlArray& keys) {
             keys[45].SetLeft(4.5f * kKeyTwips);
             keys[46].Move(5.5f * kKeyTwips, 2.5f * kKeyTwips, kKeyTwips, kKeyTwips);
             keys[47].SetVisible(false);
             keys[48].SetEnabled(false);
         }},
        {"the last key over all others",
         [](ControlArray& keys) { keys[399].Move(150, 150, 18 * kKeyTwips, 18 * kKeyTwips); }},
        {"keys of every size",
         [](ControlArray& keys) {
             for (int k = 0; k < 400; ++k)
                 keys[k].Move(static_cast<float>(k % 7 * 600), static_cast<float>(k % 11 * 400),
                              static_cast<float>(150 + k * 7 % 2000),
                              static_cast<float>(150 + k * 13 % 1500));
         }},
        {"a row moved away",
         [](ControlArray& keys) {
             for (int k = 100; k < 120; ++k) keys[k].SetTop(30000);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        SetKeys(400);
        toolkit.Dispatch([&] { c.change(pad.Key); });
        ButtonGrid* grid = Grid();
        ASSERT_NE(grid, nullptr);
        int mismatches = 0;
        for (int y = -2; y < 420; ++y)
            for (int x = -2; x < 420; ++x)
                if (grid->IndexAt({x, y}) != KeyHolding(*grid, 400, {x, y})) ++mismatches;
        EXPECT_EQ(mismatches, 0);
    }
}

}  // namespace
}  // namespace quovel::qt
