#pragma once
// The model's plain values as Qt has them: UTF-8 text, 0xRRGGBB colours, fonts, mouse
// buttons and clicks.

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QMouseEvent>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms.h"
#include "platform/qt/twips.h"

namespace quovel::qt {

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

inline QColor FromRgb(Colour rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The application's font at the model's size and weight.
inline QFont FontOf(const FontModel& font) {
    QFont result = QApplication::font();
    result.setBold(font.Bold);
    result.setPointSizeF(UsablePointSize(font.Size));
    return result;
}

// Whether a pointer event comes in the moment of a press at pressedAt (a timestamp): a
// release then is one click on the key pressed, wherever it is said to be, and a move says
// nothing. Clickers for head and eye pointers send press and release at once, a loaded
// machine a few milliseconds apart; when the keyboard fell behind by a click, Qt 6.4 gave
// such a release the place of the next click, which the key took for the pointer sliding
// off. A hand that slips off a key within the moment meant the click all the same.
inline bool InTheMomentOfThePress(const QMouseEvent& event, unsigned long long pressedAt) {
    constexpr unsigned long long kMomentMilliseconds = 30;
    return event.timestamp() >= pressedAt && event.timestamp() - pressedAt <= kMomentMilliseconds;
}

inline std::optional<MouseButton> ButtonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return MouseButton::Left;
        case Qt::RightButton:
            return MouseButton::Right;
        case Qt::MiddleButton:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

}  // namespace quovel::qt
