// A form declared in the model alone, with one control of every kind, rendered and driven
// by the generic front end: no Qt code of its own.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_toolkit.h"

namespace quovel::qt {
namespace {

class SampleDialog final : public FormModel {
  public:
    SampleDialog()
        : FormModel("SampleDialog"),
          Label1(ControlKind::Label, "Label1",
                 {.Caption = "Pick one", .Left = 120, .Top = 120, .Width = 3000, .Height = 300}),
          Link(ControlKind::LinkLabel, "Link",
               {.Caption = "Our web site", .Left = 120, .Top = 450, .Width = 3000, .Height = 300}),
          Option1(ControlKind::OptionButton, "Option1",
                  {.Caption = "Off", .Left = 120, .Top = 780, .Width = 1500, .Height = 300}),
          Option2(ControlKind::OptionButton, "Option2",
                  {.Caption = "On", .Left = 1800, .Top = 780, .Width = 1500, .Height = 300}),
          Frame1(ControlKind::Frame, "Frame1",
                 {.Caption = "Size", .Left = 120, .Top = 1200, .Width = 3000, .Height = 900}),
          Text1(ControlKind::TextBox, "Text1",
                {.Left = 150, .Top = 300, .Width = 1200, .Height = 300}),
          Check1(ControlKind::CheckBox, "Check1",
                 {.Caption = "Hold", .Left = 120, .Top = 2200, .Width = 3000, .Height = 300}),
          VScroll1(ControlKind::VScrollBar, "VScroll1",
                   {.Left = 3300,
                    .Top = 120,
                    .Width = 255,
                    .Height = 1500,
                    .Min = 250,
                    .Max = 5000,
                    .SmallChange = 250,
                    .LargeChange = 1000,
                    .Value = 500}),
          List1(ControlKind::ListBox, "List1",
                {.Left = 3700, .Top = 120, .Width = 1500, .Height = 1500}),
          Notes(ControlKind::TextBox, "Notes",
                {.Left = 3700,
                 .Top = 1700,
                 .Width = 1500,
                 .Height = 900,
                 .MultiLine = true,
                 .VerticalScrollBar = true}),
          Ok(ControlKind::CommandButton, "Ok",
             {.Caption = "&Ok",
              .Left = 120,
              .Top = 2700,
              .Width = 1095,
              .Height = 495,
              .Default = true}),
          Cancel(ControlKind::CommandButton, "Cancel",
                 {.Caption = "&Cancel",
                  .Left = 1500,
                  .Top = 2700,
                  .Width = 1095,
                  .Height = 495,
                  .Cancel = true}),
          Tick("Tick", 0) {
        SetCaption("Sample");
        Border = BorderStyle::FixedSingle;
        ControlBox = false;
        SetDesignGeometry(0, 0, 5460, 3600, 3600);
        Declare(Label1);
        Declare(Link);
        Declare(Option1);
        Declare(Option2);
        Declare(Frame1);
        Declare(Text1, &Frame1);
        Declare(Check1);
        Declare(VScroll1);
        Declare(List1);
        Declare(Notes);
        Declare(Ok);
        Declare(Cancel);
        Declare(Tick);
    }

    Control Label1, Link, Option1, Option2, Frame1, Text1, Check1, VScroll1, List1, Notes, Ok,
        Cancel;
    TimerModel Tick;
};

class GenericForm : public ::testing::Test {
  protected:
    GenericForm() {
        dialog.emplace();
        for (const char* entry : {"Space", "Enter", "BkSp"}) dialog->List1.AddItem(entry);
        dialog->Ok.OnClick = [this] { log.push_back("ok"); };
        dialog->Cancel.OnClick = [this] { log.push_back("cancel"); };
        dialog->Link.OnClick = [this] { log.push_back("link"); };
        dialog->Option2.OnClick = [this] { log.push_back("option2"); };
        dialog->Text1.OnChange = [this] { log.push_back("text:" + dialog->Text1.Text()); };
        dialog->VScroll1.OnChange = [this] {
            log.push_back("scroll:" + std::to_string(dialog->VScroll1.Value()));
        };
        dialog->List1.OnClick = [this] {
            log.push_back("list:" + std::to_string(dialog->List1.ListIndex()));
        };
        toolkit.Dispatch([this] {
            dialog->Load(toolkit);
            dialog->Move(1500, 1500);
            dialog->Show();
        });
        window = toolkit.WindowOf(*dialog);
    }
    template <class W>
    W* Widget(const Control& control) {
        return dynamic_cast<W*>(window->WidgetOf(control));
    }

    QtToolkit toolkit;
    std::optional<SampleDialog> dialog;
    FormWindow* window = nullptr;
    std::vector<std::string> log;
};

TEST_F(GenericForm, RendersEveryKindAsDeclared) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Sample");
    EXPECT_EQ(window->MenuBarWidget(), nullptr);
    EXPECT_NE(Widget<QLabel>(dialog->Label1), nullptr);
    EXPECT_EQ(Widget<QLabel>(dialog->Label1)->text(), "Pick one");
    EXPECT_EQ(Widget<QLabel>(dialog->Label1)->geometry(), QRect(8, 8, 200, 20));
    EXPECT_TRUE(Widget<QLabel>(dialog->Link)->font().underline());
    EXPECT_EQ(Widget<QLabel>(dialog->Link)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NE(Widget<QRadioButton>(dialog->Option1), nullptr);
    EXPECT_NE(Widget<QCheckBox>(dialog->Check1), nullptr);
    auto* frame = Widget<QGroupBox>(dialog->Frame1);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), "Size");
    ASSERT_NE(Widget<QLineEdit>(dialog->Text1), nullptr);
    EXPECT_EQ(Widget<QLineEdit>(dialog->Text1)->parentWidget(), frame) << "inside its frame";
    EXPECT_EQ(Widget<QLineEdit>(dialog->Text1)->geometry().topLeft(), QPoint(10, 20));
    auto* bar = Widget<QScrollBar>(dialog->VScroll1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimum(), 250);
    EXPECT_EQ(bar->maximum(), 5000);
    EXPECT_EQ(bar->singleStep(), 250);
    EXPECT_EQ(bar->pageStep(), 1000);
    EXPECT_EQ(bar->value(), 500);
    ASSERT_NE(Widget<QListWidget>(dialog->List1), nullptr);
    EXPECT_EQ(Widget<QListWidget>(dialog->List1)->count(), 3);
    EXPECT_NE(Widget<QTextEdit>(dialog->Notes), nullptr);
    EXPECT_EQ(Widget<QPushButton>(dialog->Ok)->text(), "&Ok");
    EXPECT_EQ(Widget<QPushButton>(dialog->Ok)->accessibleName(), "Ok");
}

TEST_F(GenericForm, ModelChangesReachTheSameWidgets) {
    QLabel* label = Widget<QLabel>(dialog->Label1);
    toolkit.Dispatch([&] {
        dialog->Label1.SetCaption("Pick two");
        dialog->Label1.SetVisible(false);
        dialog->Check1.SetEnabled(false);
        (void)dialog->VScroll1.SetValue(750);
        dialog->List1.SetListIndex(2);
        dialog->Notes.SetText("line one\nline two");
        dialog->SetCaption("Renamed");
    });
    EXPECT_EQ(Widget<QLabel>(dialog->Label1), label) << "no widget is made anew";
    EXPECT_EQ(label->text(), "Pick two");
    EXPECT_TRUE(label->isHidden());
    EXPECT_FALSE(Widget<QCheckBox>(dialog->Check1)->isEnabled());
    EXPECT_EQ(Widget<QScrollBar>(dialog->VScroll1)->value(), 750);
    EXPECT_EQ(Widget<QListWidget>(dialog->List1)->currentRow(), 2);
    EXPECT_EQ(Widget<QTextEdit>(dialog->Notes)->toPlainText(), "line one\nline two");
    EXPECT_EQ(window->windowTitle(), "Renamed");
    // The program's own changes raise the events of the forms toolkit, once each.
    EXPECT_EQ(log, (std::vector<std::string>{"scroll:750", "list:2"}));
}

TEST_F(GenericForm, UserActionsComeBackAsEvents) {
    QLineEdit* text = Widget<QLineEdit>(dialog->Text1);
    QTest::keyClicks(text, "4.5");
    EXPECT_EQ(dialog->Text1.Text(), "4.5");
    // On the mark: a click beside a short caption is no click on the button.
    const auto onMark = [](QWidget* widget) { return QPoint(6, widget->height() / 2); };
    QTest::mouseClick(Widget<QRadioButton>(dialog->Option1), Qt::LeftButton, {},
                      onMark(Widget<QRadioButton>(dialog->Option1)));
    QTest::mouseClick(Widget<QRadioButton>(dialog->Option2), Qt::LeftButton, {},
                      onMark(Widget<QRadioButton>(dialog->Option2)));
    EXPECT_EQ(dialog->Option1.Value(), 0) << "one option of a container at a time";
    EXPECT_EQ(dialog->Option2.Value(), 1);
    EXPECT_FALSE(Widget<QRadioButton>(dialog->Option1)->isChecked());
    QTest::mouseClick(Widget<QCheckBox>(dialog->Check1), Qt::LeftButton, {},
                      onMark(Widget<QCheckBox>(dialog->Check1)));
    EXPECT_EQ(dialog->Check1.Value(), 1);
    Widget<QScrollBar>(dialog->VScroll1)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(dialog->VScroll1.Value(), 750);
    QListWidget* list = Widget<QListWidget>(dialog->List1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(dialog->List1.ListIndex(), 1);
    QTest::mouseClick(Widget<QLabel>(dialog->Link), Qt::LeftButton);
    EXPECT_EQ(log, (std::vector<std::string>{"text:4", "text:4.", "text:4.5", "option2",
                                             "scroll:750", "list:0", "list:1", "link"}));
}

TEST_F(GenericForm, AssistiveToolsWorkTheControlsAsTheUserDoes) {
    const auto reader = [this](const Control& control) {
        return QAccessible::queryAccessibleInterface(window->WidgetOf(control));
    };
    // The actions run after the tool has its answer.
    const auto act = [&](const Control& control, const QString& action) {
        QAccessibleActionInterface* actions = reader(control)->actionInterface();
        ASSERT_NE(actions, nullptr) << control.Name();
        EXPECT_TRUE(actions->actionNames().contains(action)) << control.Name();
        actions->doAction(action);
        QCoreApplication::processEvents();
    };
    EXPECT_EQ(reader(dialog->Option1)->role(), QAccessible::RadioButton);
    EXPECT_EQ(reader(dialog->Check1)->role(), QAccessible::CheckBox);
    EXPECT_EQ(reader(dialog->Link)->role(), QAccessible::Link);

    reader(dialog->Text1)->setText(QAccessible::Value, "3.5");
    EXPECT_EQ(dialog->Text1.Text(), "3.5") << "text set by a tool is the model's";
    act(dialog->Option2, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(dialog->Option2.Value(), 1);
    EXPECT_TRUE(reader(dialog->Option2)->state().checked);
    act(dialog->Option2, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(dialog->Option2.Value(), 1) << "a selected option stays selected";
    act(dialog->Option1, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(dialog->Option1.Value(), 1);
    EXPECT_EQ(dialog->Option2.Value(), 0) << "one option at a time";
    EXPECT_FALSE(reader(dialog->Option2)->state().checked);
    act(dialog->Check1, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(dialog->Check1.Value(), 1);
    act(dialog->Check1, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(dialog->Check1.Value(), 0);
    act(dialog->Link, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(log, (std::vector<std::string>{"text:3.5", "option2", "link"}));

    toolkit.Dispatch([&] { dialog->Check1.SetEnabled(false); });
    act(dialog->Check1, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(dialog->Check1.Value(), 0) << "a disabled control is not worked";
    EXPECT_TRUE(Widget<QTextEdit>(dialog->Notes)->tabChangesFocus()) << "Tab leaves the box";
}

TEST_F(GenericForm, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
    QLineEdit* text = Widget<QLineEdit>(dialog->Text1);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_EQ(log, (std::vector<std::string>{"ok", "cancel"}));
    // Enter in a multi-line box is a line break there, not OK.
    QTextEdit* notes = Widget<QTextEdit>(dialog->Notes);
    QTest::keyClick(notes, Qt::Key_Return);
    EXPECT_EQ(log.size(), 2u);
    toolkit.Dispatch([&] { dialog->Ok.SetEnabled(false); });
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(log.size(), 2u) << "a disabled default button is not pressed";
}

TEST_F(GenericForm, AnUnloadedFormIsBuiltAfreshNextTime) {
    QPointer<QWidget> first = window;
    dialog->Ok.OnClick = [this] { dialog.reset(); };  // a form whose OK unloads it
    QTest::mouseClick(Widget<QPushButton>(dialog->Ok), Qt::LeftButton);
    EXPECT_FALSE(dialog.has_value());
    EXPECT_TRUE(first.isNull() || first->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    dialog.emplace();
    toolkit.Dispatch([this] {
        dialog->Load(toolkit);
        dialog->Show();
    });
    ASSERT_NE(toolkit.WindowOf(*dialog), nullptr);
    EXPECT_EQ(
        dynamic_cast<QListWidget*>(toolkit.WindowOf(*dialog)->WidgetOf(dialog->List1))->count(), 0)
        << "a fresh form has its design, not what the last one held";
}

// A handler that closes its own dialog (a pick in a list, OK) goes on after the form, and
// the handler with it, are gone: what it holds must still be there until it returns.
TEST_F(GenericForm, AHandlerThatUnloadsItsFormRunsToItsEnd) {
    // The list's own signals, as a double click on an entry and Enter on it raise them.
    const auto doubleClickEntry = [this] {
        QListWidget* list = Widget<QListWidget>(dialog->List1);
        Q_EMIT list->itemDoubleClicked(list->item(1));
    };
    const auto enterOnEntry = [this] {
        QListWidget* list = Widget<QListWidget>(dialog->List1);
        Q_EMIT list->itemActivated(list->item(1));
    };
    const auto clickOk = [this] {
        QTest::mouseClick(Widget<QPushButton>(dialog->Ok), Qt::LeftButton);
    };
    const auto clickLink = [this] {
        QTest::mouseClick(Widget<QLabel>(dialog->Link), Qt::LeftButton);
    };
    const struct {
        const char* action;
        std::function<void()> Control::*handler;
        Control SampleDialog::*control;
        std::function<void()> act;
    } cases[] = {
        {"double click on a list entry", &Control::OnDblClick, &SampleDialog::List1,
         doubleClickEntry},
        {"Enter on a list entry", &Control::OnDblClick, &SampleDialog::List1, enterOnEntry},
        {"click on a button", &Control::OnClick, &SampleDialog::Ok, clickOk},
        {"click on a link", &Control::OnClick, &SampleDialog::Link, clickLink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        if (!dialog) {
            dialog.emplace();
            for (const char* entry : {"Space", "Enter", "BkSp"}) dialog->List1.AddItem(entry);
            toolkit.Dispatch([this] {
                dialog->Load(toolkit);
                dialog->Show();
            });
            window = toolkit.WindowOf(*dialog);
        }
        log.clear();
        // What the handler holds lives with the handler, beyond a short string's own room.
        ((*dialog).*c.control).*c.handler = [this, note = std::string(c.action) + ": closed"] {
            dialog.reset();
            log.push_back(note);
        };
        c.act();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog.has_value());
        EXPECT_EQ(log, (std::vector<std::string>{std::string(c.action) + ": closed"}));
    }
}

TEST_F(GenericForm, ATimerWhoseTickUnloadsItsOwnFormLetsGoOfIt) {
    QPointer<QWidget> first = window;
    int ticks = 0;
    toolkit.Dispatch([&] {
        dialog->Tick.OnTick = [this, &ticks] {
            ++ticks;
            dialog.reset();  // as a watch that delivers and closes its dialog
        };
        dialog->Tick.SetInterval(5);
        dialog->Tick.SetEnabled(true);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.has_value(); }, 5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(first.isNull());
}

// The program (or a test) may end while an unloaded window still waits for the event loop
// to delete it: it goes with the toolkit, which its binders refer to to the last.
TEST(Toolkit, AnUnloadedWindowDoesNotOutliveItsToolkit) {
    QPointer<QWidget> unloaded;
    {
        QtToolkit toolkit;
        std::optional<SampleDialog> dialog(std::in_place);
        toolkit.Dispatch([&] {
            dialog->Load(toolkit);
            dialog->Show();
        });
        unloaded = toolkit.WindowOf(*dialog);
        ASSERT_FALSE(unloaded.isNull());
        dialog.reset();
        EXPECT_FALSE(unloaded.isNull()) << "deleted later: it may be running the unloading event";
    }
    EXPECT_TRUE(unloaded.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace quovel::qt

namespace quovel::qt {
namespace {

class PictureForm final : public FormModel {
  public:
    PictureForm()
        : FormModel("PictureForm"),
          Picture1(ControlKind::PictureBox, "Picture1",
                   {.Left = 120,
                    .Top = 120,
                    .Width = 1440,
                    .Height = 1440,
                    .Picture = "io.github.quovel.Quovel"}) {
        SetCaption("Picture");
        SetDesignGeometry(0, 0, 2400, 2400, 2400);
        Declare(Picture1);
    }
    Control Picture1;
};

// The program's own picture is drawn whatever the installed image plugins, at the size its
// control has on the screen.
TEST(Picture, TheProgramsPictureFillsItsControl) {
    QtToolkit toolkit;
    PictureForm form;
    toolkit.Dispatch([&] {
        form.Load(toolkit);
        form.Show();
    });
    QWidget* picture = toolkit.WindowOf(form)->WidgetOf(form.Picture1);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->size(), QSize(96, 96));
    const QImage drawn = picture->grab().toImage();
    QImage blank(drawn.size(), drawn.format());
    blank.fill(picture->palette().window().color());
    int painted = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) painted += drawn.pixel(x, y) != blank.pixel(x, y);
    EXPECT_GT(painted, drawn.width() * drawn.height() / 4) << "the picture covers its control";
}

class ColouredForm final : public FormModel {
  public:
    ColouredForm()
        : FormModel("ColouredForm"),
          Ok(ControlKind::CommandButton, "Ok",
             {.Caption = "OK", .Left = 120, .Top = 120, .Width = 1095, .Height = 495}),
          Cancel(ControlKind::CommandButton, "Cancel",
                 {.Caption = "Cancel", .Left = 1500, .Top = 120, .Width = 1095, .Height = 495}),
          Red(ControlKind::CommandButton, "Red",
              {.Caption = "Red",
               .Left = 120,
               .Top = 900,
               .Width = 1095,
               .Height = 495,
               .BackColor = 0xFF0000}) {
        SetCaption("Coloured");
        BackColor = 0x808080;
        SetDesignGeometry(0, 0, 3000, 2400, 2400);
        Declare(Ok);
        Declare(Cancel);
        Declare(Red);
    }
    Control Ok, Cancel, Red;
};

// Controls in the toolkit's colours share one palette, whatever the form's background: the
// style keeps the pictures it draws by palette, and a palette for each control would have
// it keep new ones for every control ever built, dialog after dialog.
TEST(Colours, ControlsShareThePaletteAndTheFormPaintsItsBackground) {
    QtToolkit toolkit;
    std::optional<ColouredForm> form[2];
    std::vector<QWidget*> buttons;
    for (auto& built : form) {
        toolkit.Dispatch([&] {
            built.emplace();
            built->Load(toolkit);
            built->Show();
        });
        FormWindow* window = toolkit.WindowOf(*built);
        buttons.push_back(window->WidgetOf(built->Ok));
        buttons.push_back(window->WidgetOf(built->Cancel));
    }
    for (QWidget* button : buttons)
        EXPECT_EQ(button->palette().cacheKey(), QApplication::palette(button).cacheKey())
            << button->objectName().toStdString();
    FormWindow* window = toolkit.WindowOf(*form[0]);
    QWidget* red = window->WidgetOf(form[0]->Red);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->palette().color(QPalette::Button), QColor(0xFF, 0, 0));
    const QImage drawn = window->grab().toImage();
    const QPoint between = red->mapTo(window, QPoint(red->width() + 4, red->height() + 4));
    EXPECT_EQ(drawn.pixelColor(between), QColor(0x80, 0x80, 0x80));
}

}  // namespace
}  // namespace quovel::qt
