#include "core/center_form.h"

#include <cmath>
#include <cstdint>

#include "platform/numeric.h"

namespace quovel {

void CenterForm(Toolkit& forms, FormModel& form) {
    const ScreenInfo screen = forms.Screen();
    // Whole twips in 32 bits, so that no screen size wraps the result around.
    std::int32_t left = RoundHalfEven32((screen.WidthTwips - double{form.Width()}) / 2.0);
    std::int32_t top = RoundHalfEven32((screen.HeightTwips - double{form.Height()}) / 2.0);
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    form.SetLeft(static_cast<float>(left));
    form.SetTop(static_cast<float>(top));
}

void PlaceBesideKeyboard(Toolkit& forms, const FormModel& keyboard, FormModel& dialog) {
    const double screenHeight = forms.Screen().HeightTwips;
    const double top = keyboard.Top() > screenHeight / 2
                           ? double{keyboard.Top()} - dialog.Height()
                           : double{keyboard.Top()} + keyboard.Height();
    const double left =
        double{keyboard.Left()} + std::fabs(double{keyboard.Width()} - dialog.Width()) / 2;
    dialog.Move(static_cast<float>(left), static_cast<float>(top));
}

}  // namespace quovel
