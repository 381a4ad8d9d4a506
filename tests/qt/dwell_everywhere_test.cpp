// Hover everywhere in the Qt front end: a rest on each kind of control, menu title, menu
// item and message box button chooses it once, as a click would; moving off, a box that
// holds the form back, and a window opening over the pointer choose nothing.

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
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_toolkit.h"

namespace quovel::qt {
namespace {

constexpr int kDwell = 120;

bool WaitFor(const std::function<bool()>& condition, int deadlineMilliseconds = 5000) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > deadlineMilliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Lets time pass with events running, for what must not happen.
void Linger(int milliseconds) {
    (void)WaitFor([] { return false; }, milliseconds);
}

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
        // Shown and placed for good: a rest needs its control to stay where it is.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        Linger(100);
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
    RestOn(WidgetOf(form.Ok));
    Linger(kDwell / 2);
    Away();
    Linger(2 * kDwell);
    EXPECT_TRUE(log.empty()) << "moved off before the dwell passed";

    RestOn(WidgetOf(form.Ok));
    QWidget cover;
    cover.setGeometry(QRect(QCursor::pos() - QPoint(40, 40), QSize(80, 80)));
    cover.show();
    Linger(3 * kDwell);
    EXPECT_TRUE(log.empty()) << "the window opened after the rest began";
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
