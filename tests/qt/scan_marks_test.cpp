// Scanning everywhere in the Qt front end: the highlight framed around a control, a
// scroll-bar arrow, a list's next entry, a window, the menu bar, a menu item and a message
// box's button, without the focus moving; menus opened and closed for the scan; and the
// switch taken from the windows while it is read, a message box's included.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_toolkit.h"
#include "wait_for.h"

namespace quovel::qt {
namespace {

class Scanned final : public FormModel {
  public:
    Scanned()
        : FormModel("Scanned"),
          Spin(ControlKind::VScrollBar, "Spin",
               {.Left = 1800, .Top = 120, .Width = 255, .Height = 900, .Max = 100, .Value = 50}),
          List1(ControlKind::ListBox, "List1",
                {.Left = 2400, .Top = 120, .Width = 1500, .Height = 1500}),
          Ok(ControlKind::CommandButton, "Ok",
             {.Caption = "&Ok", .Left = 120, .Top = 2000, .Width = 1095, .Height = 495}),
          Item("&Item"),
          Sub("&Sub", {&Item}),
          Title("&Title", {&Sub}) {
        SetCaption("Scanned");
        SetDesignGeometry(0, 0, 5000, 3600, 3000);
        for (Control* control : {&Spin, &List1, &Ok}) Declare(*control);
        DeclareMenuBar({&Title});
    }
    Control Spin, List1, Ok;
    MenuItem Item, Sub, Title;
};

class ScanMarksTest : public ::testing::Test {
  protected:
    ScanMarksTest() {
        for (const char* entry : {"one", "two", "three"}) form.List1.AddItem(entry);
        form.Ok.OnClick = [this] { ++okClicks; };
        toolkit.Dispatch([this] {
            form.Load(toolkit);
            form.Move(1500, 1500);
            form.Show();
        });
        window = toolkit.WindowOf(form);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    ~ScanMarksTest() override {
        toolkit.ReadSwitch({});
        toolkit.OpenScanMenu(form, nullptr);
        // The form's window goes later, after the form: gone before the toolkit it renders
        // for, not after it.
        model.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The highlight's window, when it shows.
    static QWidget* Frame() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->accessibleName().startsWith("Scan highlight: "))
                return top;
        return nullptr;
    }
    // The frame lies around area of widget, on the screen, three pixels out.
    static bool FramesAround(QWidget* widget, const QRect& area) {
        QWidget* frame = Frame();
        if (!frame) return false;
        const QRect around(widget->mapToGlobal(area.topLeft()), area.size());
        return frame->geometry() == around.adjusted(-3, -3, 3, 3);
    }

    QtToolkit toolkit;
    std::optional<Scanned> model;
    Scanned& form = model.emplace();
    FormWindow* window = nullptr;
    int okClicks = 0;
};

TEST_F(ScanMarksTest, TheFrameLiesAroundWhatItMarksAndTakesNoFocus) {
    QWidget* focusBefore = QApplication::focusWidget();
    auto* spin = qobject_cast<QScrollBar*>(window->WidgetOf(form.Spin));
    auto* list = qobject_cast<QListWidget*>(window->WidgetOf(form.List1));
    ASSERT_TRUE(spin && list);
    QWidget* ok = window->WidgetOf(form.Ok);
    const int next = form.List1.ListIndex() + 1;
    struct Case {
        const char* what;
        ScanMark::On on;
        const MenuItem* item;
        const Control* target;
        int part;
        const char* said;
        QWidget* over;
        QRect area;
    };
    const Case cases[] = {
        {"a button", ScanMark::On::Control, nullptr, &form.Ok, 0, "Ok", ok, ok->rect()},
        {"the window", ScanMark::On::Window, nullptr, nullptr, 0, "Scanned", window->Area(),
         window->Area()->rect()},
        {"the menu bar", ScanMark::On::MenuBar, nullptr, nullptr, 0, "menu bar",
         window->MenuBarWidget(), window->MenuBarWidget()->rect()},
        {"a title", ScanMark::On::MenuItem, &form.Title, nullptr, 0, "Title",
         window->MenuBarWidget(),
         window->MenuBarWidget()->actionGeometry(window->ActionOf(form.Title))},
        {"the entry after the selected one", ScanMark::On::Control, nullptr, &form.List1, 1,
         "List1 next", list->viewport(), list->visualItemRect(list->item(next))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScanMark mark;
        mark.What = c.on;
        mark.Form = &form;
        mark.Item = c.item;
        mark.Target = c.target;
        mark.Part = c.part;
        mark.Said = c.said;
        toolkit.ShowScanMark(mark);
        EXPECT_TRUE(FramesAround(c.over, c.area));
        EXPECT_EQ(Frame()->accessibleName().toStdString(),
                  std::string("Scan highlight: ") + c.said);
    }
    // A scroll bar's two arrows, each inside the bar at its own end.
    toolkit.ShowScanMark(
        {.What = ScanMark::On::Control, .Form = &form, .Target = &form.Spin, .Part = -1});
    const QRect up = Frame()->geometry();
    toolkit.ShowScanMark(
        {.What = ScanMark::On::Control, .Form = &form, .Target = &form.Spin, .Part = 1});
    const QRect down = Frame()->geometry();
    EXPECT_LT(up.center().y(), down.center().y());
    const QRect bar(spin->mapToGlobal(QPoint(0, 0)), spin->size());
    EXPECT_TRUE(bar.adjusted(-3, -3, 3, 3).contains(up) &&
                bar.adjusted(-3, -3, 3, 3).contains(down));

    EXPECT_EQ(QApplication::focusWidget(), focusBefore);
    toolkit.ShowScanMark({});
    EXPECT_EQ(Frame(), nullptr);
}

TEST_F(ScanMarksTest, MenusOpenForTheScanAndAnItemInThemIsFramed) {
    toolkit.OpenScanMenu(form, &form.Title);
    QMenu* title = window->ActionOf(form.Title)->menu();
    ASSERT_TRUE(WaitFor([&] { return title->isVisible(); }));
    toolkit.OpenScanMenu(form, &form.Sub);
    QMenu* sub = window->ActionOf(form.Sub)->menu();
    ASSERT_TRUE(WaitFor([&] { return sub->isVisible(); }));
    toolkit.ShowScanMark(
        {.What = ScanMark::On::MenuItem, .Form = &form, .Item = &form.Item, .Said = "Item"});
    EXPECT_TRUE(FramesAround(sub, sub->actionGeometry(window->ActionOf(form.Item))));
    toolkit.OpenScanMenu(form, nullptr);
    EXPECT_TRUE(WaitFor([&] { return !title->isVisible() && !sub->isVisible(); }));
}

TEST_F(ScanMarksTest, TheSwitchIsTakenFromTheWindowsWhileItIsRead) {
    std::vector<bool> edges;
    toolkit.ReadSwitch([&](bool pressed) { edges.push_back(pressed); });
    QWidget* ok = window->WidgetOf(form.Ok);
    const QPoint onOk = ok->mapTo(window, ok->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, onOk);
    EXPECT_EQ(edges, (std::vector<bool>{true, false}));
    EXPECT_EQ(okClicks, 0) << "the switch reaches no control";

    toolkit.ReadSwitch({});
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, onOk);
    EXPECT_EQ(okClicks, 1) << "given back, a click is a click again";
}

TEST_F(ScanMarksTest, AMessageBoxIsReadFramedAndAnsweredForTheScan) {
    std::vector<bool> edges;
    int buttons = -1;
    bool framed = false;
    toolkit.ReadSwitch([&](bool pressed) { edges.push_back(pressed); });
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitFor([&] { return toolkit.OpenBox() && toolkit.OpenBox()->isVisible(); }));
        buttons = toolkit.OpenBoxButtons();
        QMessageBox* box = toolkit.OpenBox();
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                          box->button(QMessageBox::No)->geometry().center());
        toolkit.ShowScanMark({.What = ScanMark::On::BoxButton, .Button = 1, .Said = "No"});
        QAbstractButton* no = box->button(QMessageBox::No);
        framed = FramesAround(no, no->rect());
        toolkit.PressBoxButton(1);
    });
    const MsgAnswer answer =
        toolkit.MessageBox("Sure?", "Question", MsgButtons::YesNo, MsgIcon::Question);
    EXPECT_EQ(buttons, 2);
    EXPECT_TRUE(framed);
    EXPECT_EQ(edges, (std::vector<bool>{true, false})) << "the click on the box was the switch";
    EXPECT_EQ(answer, MsgAnswer::No) << "answered by the scan's press";
    EXPECT_EQ(toolkit.OpenBoxButtons(), 0);
}

}  // namespace
}  // namespace quovel::qt
