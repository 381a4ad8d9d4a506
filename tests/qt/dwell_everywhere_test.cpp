// Hover everywhere in the Qt front end: a rest on each kind of control, menu title, menu
// item and message box button chooses it once, as a click would, and shows its progress
// over it meanwhile; moving off, a box that holds the form back, and a window opening over
// the pointer choose nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/qt/dwell_everywhere.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_toolkit.h"
#include "wait_for.h"

namespace quovel::qt {
namespace {

constexpr int kDwell = 120;
// Long enough for a loaded machine to show the fill part of the way.
constexpr int kSlowDwell = 800;

// Lets time pass with events running, for what must not happen.
void Linger(int milliseconds) {
    (void)WaitFor([] { return false; }, milliseconds);
}

// A rest's fill over `area` of `target` as it shows on the screen: how many columns of the
// area, from its left edge on, look plainly different from when the rest began. A column
// counts when most of it changed: a fill that only tints the caption is not seen.
class FillOnScreen {
  public:
    FillOnScreen(QWidget* target, const QRect& area)
        : m_target(target), m_area(area), m_start(Grab()) {}

    // -1 when the changed columns are not one band from the left edge (a frame's line or two
    // that the see-through fill hardly changes aside).
    int Width() const {
        const QImage now = Grab();
        int width = 0;
        int unchangedWithin = 0;
        for (int x = 0; x < now.width(); ++x) {
            int changedPixels = 0;
            for (int y = 0; y < now.height(); ++y)
                if (Distance(now.pixel(x, y), m_start.pixel(x, y)) >= kSeenDifference)
                    ++changedPixels;
            if (2 * changedPixels > now.height()) {
                unchangedWithin += x - width;
                width = x + 1;
            }
        }
        return unchangedWithin > kFrameColumns ? -1 : width;
    }
    // The fill's own widget, while one lies on the target.
    QWidget* Fill() const { return m_target->findChild<QWidget*>(kDwellFillName); }

  private:
    // The sum of the colour channels' differences that an eye sees at once.
    static constexpr int kSeenDifference = 40;
    static constexpr int kFrameColumns = 3;
    static int Distance(QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b));
    }
    QImage Grab() const {
        QWidget* top = m_target->window();
        return top->grab(QRect(m_target->mapTo(top, m_area.topLeft()), m_area.size())).toImage();
    }

    QPointer<QWidget> m_target;
    QRect m_area;
    QImage m_start;
};

class Chooser final : public FormModel {
  public:
    Chooser()
        : FormModel("Chooser"),
          Option1(ControlKind::OptionButton, "Option1",
                  {.Caption = "On", .Left = 120, .Top = 120, .Width = 1500, .Height = 300}),
          Check1(ControlKind::CheckBox, "Check1",
                 {.Caption = "Hold", .Left = 120, .Top = 600, .Width = 1500, .Height = 300}),
          Text1(ControlKind::TextBox, "Text1",
                {.Left = 120, .Top = 1080, .Width = 1500, .Height = 300}),
          Spin(ControlKind::VScrollBar, "Spin",
               {.Left = 1800,
                .Top = 1080,
                .Width = 255,
                .Height = 600,
                .Min = 0,
                .Max = 100,
                .SmallChange = 1,
                .LargeChange = 10,
                .Value = 50}),
          List1(ControlKind::ListBox, "List1",
                {.Left = 2400, .Top = 120, .Width = 1500, .Height = 1500}),
          Ok(ControlKind::CommandButton, "Ok",
             {.Caption = "&Ok", .Left = 120, .Top = 2000, .Width = 1095, .Height = 495}),
          Plain("&Plain"),
          Item("&Item"),
          Sub("&Sub", {&Item}),
          Title("&Title", {&Sub}) {
        SetCaption("Chooser");
        SetDesignGeometry(0, 0, 5000, 3600, 3000);
        for (Control* control : {&Option1, &Check1, &Text1, &Spin, &List1, &Ok}) Declare(*control);
        DeclareMenuBar({&Title, &Plain});
    }
    Control Option1, Check1, Text1, Spin, List1, Ok;
    MenuItem Plain, Item, Sub, Title;
};

class DwellEverywhereTest : public ::testing::Test {
  protected:
    DwellEverywhereTest() {
        for (const char* entry : {"one", "two", "three"}) form.List1.AddItem(entry);
        form.Option1.OnClick = [this] { log.push_back("option"); };
        form.Check1.OnClick = [this] {
            log.push_back("check " + std::to_string(form.Check1.Value()));
        };
        form.Spin.OnChange = [this] { log.push_back("spin " + std::to_string(form.Spin.Value())); };
        form.List1.OnClick = [this] {
            log.push_back("list " + std::to_string(form.List1.ListIndex()));
        };
        form.Ok.OnClick = [this] { log.push_back("ok"); };
        form.Plain.OnClick = [this] { log.push_back("plain"); };
        form.Item.OnClick = [this] { log.push_back("item"); };
        toolkit.Dispatch([this] {
            form.Load(toolkit);
            form.Move(1500, 1500);
            form.Show();
        });
        window = toolkit.WindowOf(form);
        // Shown and placed for good: a rest needs its control to stay where it is, and the
        // window moves once more when it learns its frame, half a second after it shows.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        Linger(700);
        toolkit.SetDwellEverywhere(kDwell, true);
    }
    ~DwellEverywhereTest() override { toolkit.SetDwellEverywhere(0, true); }

    QWidget* WidgetOf(const Control& control) const { return window->WidgetOf(control); }
    // The pointer comes to rest there: one move, as the window system reports it.
    static void RestAt(QWidget* widget, QPoint at) {
        const QPoint global = widget->mapToGlobal(at);
        QCursor::setPos(global);
        QWidget* top = widget->window();
        QWindow* handle = top->windowHandle();
        ASSERT_NE(handle, nullptr);
        QTest::mouseMove(handle, top->mapFromGlobal(global));
    }
    static void RestOn(QWidget* widget) { RestAt(widget, widget->rect().center()); }
    void RestOnAction(QWidget* menuOrBar, QAction* action) {
        QRect area;
        if (auto* bar = qobject_cast<QMenuBar*>(menuOrBar)) area = bar->actionGeometry(action);
        if (auto* menu = qobject_cast<QMenu*>(menuOrBar)) area = menu->actionGeometry(action);
        RestAt(menuOrBar, area.center());
    }
    bool Logged(const std::string& entry, int times = 1) {
        return WaitFor([&] { return std::count(log.begin(), log.end(), entry) >= times; });
    }
    // Away from everything a rest chooses.
    void Away() { RestAt(window, QPoint(window->width() - 3, window->height() - 3)); }

    // Rests on `area` of `target` until `chosen`, watching the fill on the screen meanwhile:
    // it lies over the area, grows from the left edge and is gone after the choice.
    static void WatchRestUntil(QWidget* target, const QRect& area,
                               const std::function<bool()>& chosen) {
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(target->findChild<QWidget*>(kDwellFillName), nullptr) << "none before the rest";
        RestAt(target, area.center());
        const FillOnScreen screen(target, area);
        std::vector<int> widths;
        QElapsedTimer waited;
        waited.start();
        while (!chosen() && waited.elapsed() < 10 * kSlowDwell) {
            if (QWidget* fill = screen.Fill()) {
                EXPECT_TRUE(fill->isVisible());
                EXPECT_EQ(fill->geometry(), area);
                widths.push_back(screen.Width());
            }
            QTest::qWait(15);
        }
        ASSERT_TRUE(chosen()) << "chosen by the rest";
        EXPECT_TRUE(WaitFor([&] { return screen.Fill() == nullptr; })) << "gone once chosen";
        SCOPED_TRACE("fill widths seen " + ::testing::PrintToString(widths));
        EXPECT_FALSE(std::ranges::count(widths, -1)) << "a band from the left edge";
        EXPECT_TRUE(std::ranges::is_sorted(widths)) << "it only grows";
        EXPECT_TRUE(std::ranges::any_of(widths, [&](int w) { return w > 0 && w < area.width(); }))
            << "seen part of the way";
        EXPECT_GE(std::ranges::max(widths), area.width() / 2) << "grown to the end";
    }

    QtToolkit toolkit;
    Chooser form;
    FormWindow* window = nullptr;
    std::vector<std::string> log;
};

TEST_F(DwellEverywhereTest, ARestOnEachKindChoosesItOnce) {
    auto* list = qobject_cast<QListWidget*>(WidgetOf(form.List1));
    auto* spin = qobject_cast<QScrollBar*>(WidgetOf(form.Spin));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(spin, nullptr);
    const QRect second = list->visualItemRect(list->item(1));
    struct Case {
        const char* what;
        QWidget* widget;
        QPoint at;
        std::string logged;
    };
    const Case cases[] = {
        {"option button", WidgetOf(form.Option1), WidgetOf(form.Option1)->rect().center(),
         "option"},
        {"check box", WidgetOf(form.Check1), WidgetOf(form.Check1)->rect().center(), "check 1"},
        {"list entry", list->viewport(), second.center(), "list 1"},
        {"scroll bar's down arrow", spin, QPoint(spin->width() / 2, spin->height() - 5), "spin 51"},
        {"command button", WidgetOf(form.Ok), WidgetOf(form.Ok)->rect().center(), "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer rested;
        rested.start();
        RestAt(c.widget, c.at);
        EXPECT_TRUE(Logged(c.logged)) << ::testing::PrintToString(log);
        EXPECT_GE(rested.elapsed(), kDwell - 10) << "not before the dwell has passed";
        const std::size_t logged = log.size();
        Linger(3 * kDwell);
        EXPECT_EQ(log.size(), logged) << "once per rest";
        Away();
    }
}

TEST_F(DwellEverywhereTest, TheFillGrowsOverWhatARestWillChooseAndGoes) {
    toolkit.SetDwellEverywhere(kSlowDwell, true);
    auto* list = qobject_cast<QListWidget*>(WidgetOf(form.List1));
    auto* spin = qobject_cast<QScrollBar*>(WidgetOf(form.Spin));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(spin, nullptr);
    struct Case {
        const char* what;
        QWidget* widget;
        QRect area;
        std::string logged;
    };
    QStyleOptionSlider option;
    option.initFrom(spin);
    option.orientation = spin->orientation();
    option.minimum = spin->minimum();
    option.maximum = spin->maximum();
    option.sliderPosition = option.sliderValue = spin->value();
    option.pageStep = spin->pageStep();
    const QRect arrow = spin->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarAddLine, spin);
    const Case cases[] = {
        {"command button", WidgetOf(form.Ok), WidgetOf(form.Ok)->rect(), "ok"},
        {"check box", WidgetOf(form.Check1), WidgetOf(form.Check1)->rect(), "check 1"},
        {"list entry", list->viewport(), list->visualItemRect(list->item(2)), "list 2"},
        {"scroll bar's down arrow", spin, arrow, "spin 51"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WatchRestUntil(c.widget, c.area, [&] { return std::ranges::count(log, c.logged) > 0; });
        Away();
    }

    // Moving off takes the fill away with the rest.
    QWidget* ok = WidgetOf(form.Ok);
    RestOn(ok);
    const FillOnScreen screen(ok, ok->rect());
    EXPECT_TRUE(WaitFor([&] { return screen.Width() > 0; }));
    Away();
    EXPECT_TRUE(WaitFor([&] { return screen.Fill() == nullptr; }));
    EXPECT_EQ(std::ranges::count(log, "ok"), 1);
}

TEST_F(DwellEverywhereTest, TheFillGrowsOverMenuTitlesMenuItemsAndMessageBoxButtons) {
    toolkit.SetDwellEverywhere(kSlowDwell, true);
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* title = bar->actions().at(0);
    QMenu* menu = nullptr;
    {
        SCOPED_TRACE("menu-bar title");
        WatchRestUntil(bar, bar->actionGeometry(title), [&] {
            return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr;
        });
    }
    ASSERT_NE(menu, nullptr);
    RestOnAction(menu, menu->actions().at(0));
    QMenu* submenu = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        submenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return submenu && submenu != menu;
    }));
    {
        SCOPED_TRACE("menu item");
        QAction* item = submenu->actions().at(0);
        WatchRestUntil(submenu, submenu->actionGeometry(item),
                       [&] { return std::ranges::count(log, "item") > 0; });
    }

    bool watched = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        SCOPED_TRACE("message box button");
        QAbstractButton* button = box->button(QMessageBox::Ok);
        WatchRestUntil(button, button->rect(), [&] { return !box->isVisible(); });
        watched = true;
    });
    QTimer::singleShot(10 * kSlowDwell, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->done(QMessageBox::Cancel);
    });
    (void)toolkit.MessageBox("Value cannot exceed 30 seconds.", "Invalid time value",
                             MsgButtons::Ok, MsgIcon::Stop);
    EXPECT_TRUE(watched);
}

TEST_F(DwellEverywhereTest, ARestOnATextBoxGivesItTheFocus) {
    QWidget* text = WidgetOf(form.Text1);
    ASSERT_NE(qobject_cast<QLineEdit*>(text), nullptr);
    RestOn(WidgetOf(form.Ok));
    EXPECT_TRUE(Logged("ok"));
    RestOn(text);
    EXPECT_TRUE(WaitFor([&] { return window->focusWidget() == text; }));
}

TEST_F(DwellEverywhereTest, TheEdgeOfASpinArrowChoosesItAgain) {
    auto* spin = qobject_cast<QScrollBar*>(WidgetOf(form.Spin));
    const QPoint down(spin->width() / 2, spin->height() - 5);
    RestAt(spin, down);
    EXPECT_TRUE(Logged("spin 51"));
    RestAt(spin, QPoint(0, spin->height() - 5));  // its left edge
    RestAt(spin, down + QPoint(1, 0));
    EXPECT_TRUE(Logged("spin 52"));
}

TEST_F(DwellEverywhereTest, MovingOffOrAWindowOpeningOverTheRestChoosesNothing) {
    // A slow machine (a sanitizer's build) must not let the dwell pass before the move.
    toolkit.SetDwellEverywhere(kSlowDwell, true);
    RestOn(WidgetOf(form.Ok));
    Linger(kDwell / 2);
    Away();
    Linger(2 * kSlowDwell);
    EXPECT_TRUE(log.empty()) << "moved off before the dwell passed: "
                             << ::testing::PrintToString(log);

    RestOn(WidgetOf(form.Ok));
    QWidget cover;
    cover.setGeometry(QRect(QCursor::pos() - QPoint(40, 40), QSize(80, 80)));
    cover.show();
    Linger(2 * kSlowDwell);
    EXPECT_TRUE(log.empty()) << "the window opened after the rest began: "
                             << ::testing::PrintToString(log);
}

TEST_F(DwellEverywhereTest, MenuTitlesOpenSubmenusOpenAndItemsAreChosen) {
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const QList<QAction*> titles = bar->actions();
    ASSERT_EQ(titles.size(), 2);

    RestOnAction(bar, titles[1]);
    EXPECT_TRUE(Logged("plain")) << "a plain item of the menu bar";

    RestOnAction(bar, titles[0]);
    QMenu* menu = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    RestOnAction(menu, menu->actions().at(0));
    QMenu* submenu = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        submenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return submenu && submenu != menu;
    }));
    RestOnAction(submenu, submenu->actions().at(0));
    EXPECT_TRUE(Logged("item"));
    EXPECT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }))
        << "the menus close as after a click";
}

TEST_F(DwellEverywhereTest, AMessageBoxsButtonIsPressedAndWhatItHoldsBackIsNot) {
    bool restedOnForm = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The form behind the box takes no rest, as it takes no click.
        RestOn(WidgetOf(form.Ok));
        Linger(3 * kDwell);
        restedOnForm = true;
        RestOn(box->button(QMessageBox::Ok));
    });
    // A way out if the box were never pressed.
    QTimer::singleShot(5000, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->done(QMessageBox::Cancel);
    });
    QElapsedTimer open;
    open.start();
    (void)toolkit.MessageBox("Value cannot exceed 30 seconds.", "Invalid time value",
                             MsgButtons::Ok, MsgIcon::Stop);
    EXPECT_TRUE(restedOnForm);
    EXPECT_LT(open.elapsed(), 4000) << "pressed by the rest";
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace quovel::qt
