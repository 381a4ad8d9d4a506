// Every dialog of the program, shown by the Qt front end under a window manager whose frame
// is thicker than the one guessed before any window was framed (a 41-pixel caption and
// border, as KWin's Breeze draws them): its window is sized from the area that holds its
// controls, so that none of them is cut off, whatever the frame.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "access/form5.h"
#include "access/hover_time_form.h"
#include "apps/form3p.h"
#include "custom/custom_form.h"
#include "help/about_box.h"
#include "help/instform.h"
#include "macro/macro_form.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_toolkit.h"

namespace quovel::qt {
namespace {

const QMargins kThickFrame(1, 37, 1, 4);

struct Dialog {
    const char* Name;
    std::function<std::unique_ptr<FormModel>()> Make;
};

template <class Form>
Dialog Of(const char* name) {
    return {name, [] { return std::unique_ptr<FormModel>(std::make_unique<Form>()); }};
}

TEST(DialogSizes, EveryControlLiesInsideItsWindowUnderAThickFrame) {
    const Dialog dialogs[] = {
        Of<HoverTimeForm>("Set Hover"),
        Of<Form5>("Delay Time"),
        Of<CustomForm>("Keyboard Customization Form"),
        Of<MacroForm>("Macro"),
        Of<Form3P>("Load Application"),
        Of<Instform>("Instructions"),
        Of<AboutBox>("About Quovel"),
    };
    for (const Dialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.Name);
        QtToolkit toolkit;
        toolkit.FrameMarginsSeen(kThickFrame);
        std::unique_ptr<FormModel> form = dialog.Make();
        toolkit.Dispatch([&] {
            form->Load(toolkit);
            form->Move(1500, 1500);
            form->Show();
        });
        FormWindow* window = toolkit.WindowOf(*form);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle().toStdString(), dialog.Name);
        for (const Control* control : form->Controls()) {
            if (control->Container() != nullptr) continue;  // inside its frame
            const QWidget* widget = window->WidgetOf(*control);
            ASSERT_NE(widget, nullptr) << control->Name();
            const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(window->rect().contains(place))
                << control->Name() << " at " << place.x() << "," << place.y() << " "
                << place.width() << "x" << place.height() << " in a window of " << window->width()
                << "x" << window->height();
        }
        toolkit.Dispatch([&] { form.reset(); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace quovel::qt
