#pragma once
// The toolkit's own style, with one difference that never shows: the icon of a menu bar's
// overflow button is read only when that button is first drawn. Reading it at once, as every
// menu bar does when it is made, loads every picture format the toolkit has, and that was a
// tenth of the keyboard's start-up. Everything is drawn by the style the toolkit chose.

#include <QProxyStyle>

namespace quovel::qt {

class DeferredIconStyle final : public QProxyStyle {
  public:
    // Wraps a new instance of the style the application uses now.
    DeferredIconStyle();

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override;
};

// Makes the application's style one that defers those icons, once per process.
void InstallDeferredIconStyle();

}  // namespace quovel::qt
