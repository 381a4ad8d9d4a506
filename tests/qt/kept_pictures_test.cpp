// Widgets that keep what they drew and copy it when asked to paint again (a key, the
// scanning highlight) must show, after any change, what a widget that never drew anything
// else shows.

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <functional>
#include <utility>
#include <vector>

#include "platform/qt/caption_box.h"
#include "qt_program_test.h"

namespace quovel::qt {
namespace {

class KeptPictures : public QtProgramTest {
  protected:
    KeptPictures() { ShowNumbersKeyboard(); }
};

// A button the toolkit draws afresh at every paint, set as the key is.
QImage PlainButton(QPushButton& key) {
    QPushButton plain(key.parentWidget());
    plain.setAutoDefault(false);
    plain.setFocusPolicy(key.focusPolicy());
    plain.setGeometry(key.geometry());
    plain.setText(key.text());
    plain.setFont(key.font());
    plain.setPalette(key.palette());
    plain.setAutoFillBackground(key.autoFillBackground());
    plain.setEnabled(key.isEnabled());
    plain.setDown(key.isDown());
    return plain.grab().toImage();
}

TEST_F(KeptPictures, AKeyLooksAsAPlainButtonAfterEachChange) {
    constexpr int kKey = 4;
    const std::vector<std::pair<const char*, std::function<void(Control&, QPushButton&)>>> changes =
        {
            {"as shown", [](Control&, QPushButton&) {}},
            {"caption", [](Control& key, QPushButton&) { key.SetCaption("Back Space"); }},
            {"font", [](Control& key, QPushButton&) { key.SetFontSize(14); }},
            {"colours", [](Control& key, QPushButton&) { key.SetColours(0x0000FF, 0xC0FFC0); }},
            {"toolkit colours",
             [](Control& key, QPushButton&) { key.SetColours(kToolkitColour, kToolkitColour); }},
            {"disabled", [](Control& key, QPushButton&) { key.SetEnabled(false); }},
            {"enabled again", [](Control& key, QPushButton&) { key.SetEnabled(true); }},
            {"pressed", [](Control&, QPushButton& widget) { widget.setDown(true); }},
            {"released", [](Control&, QPushButton& widget) { widget.setDown(false); }},
            {"wider", [](Control& key, QPushButton&) { key.SetWidth(key.Width() + 300); }},
        };
    auto* widget = qobject_cast<QPushButton*>(window->WidgetOf(program.Main.KeyButton, kKey));
    ASSERT_NE(widget, nullptr);
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        (void)widget->grab();  // the picture as it was, kept
        toolkit.Dispatch([&] { change(program.Main.KeyButton[kKey], *widget); });
        EXPECT_EQ(widget->grab().toImage(), PlainButton(*widget));
    }
}

TEST_F(KeptPictures, TheHighlightLooksAsAFreshOneAfterEachChange) {
    CaptionBox box(window->Area());
    box.setGeometry(10, 10, 58, 35);
    const std::vector<std::pair<const char*, std::function<void(CaptionBox&)>>> changes = {
        {"caption", [](CaptionBox& b) { b.SetCaption("A"); }},
        {"two lines", [](CaptionBox& b) { b.SetCaption("Back Space"); }},
        {"taller than the box", [](CaptionBox& b) { b.SetCaption("one two three four five"); }},
        {"bigger", [](CaptionBox& b) { b.resize(90, 50); }},
        {"font",
         [](CaptionBox& b) {
             QFont font = b.font();
             font.setPointSize(16);
             font.setBold(true);
             b.setFont(font);
         }},
        {"colours",
         [](CaptionBox& b) {
             QPalette colours = b.palette();
             colours.setColor(QPalette::Text, Qt::red);
             colours.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
             b.setPalette(colours);
         }},
        {"back to a caption shown before", [](CaptionBox& b) { b.SetCaption("A"); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        (void)box.grab();  // the picture as it was, kept
        change(box);
        CaptionBox fresh(window->Area());
        fresh.setGeometry(box.geometry());
        fresh.setFont(box.font());
        fresh.setPalette(box.palette());
        fresh.SetCaption(box.Caption());
        EXPECT_EQ(box.grab().toImage(), fresh.grab().toImage());
    }
}

}  // namespace
}  // namespace quovel::qt
