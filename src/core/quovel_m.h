#pragma once
// The main keyboard window: its controls, timers and menu tree as designed, and the
// variables that belong to the window itself.

#include <cstdint>
#include <vector>

#include "platform/forms.h"

namespace quovel {

class QuovelM : public FormModel {
  public:
    QuovelM();

    ButtonArray KeyButton;
    TextBoxModel Text1;
    TimerModel Timer1, Timer2, Timer3;

    MenuItem Files, LoadCom, CloseCom, DummyCom, ExitCom;
    MenuItem OptionsCom, PopUpCom, ScanCom, mnuHover;
    MenuItem mnuFontMagnification, mnuFM1, mnuFM12, mnuFM14, mnuFM16;
    MenuItem OptionsDummy1;
    MenuItem mnuKeyboard, mnuFullKeyboard, mnuLettersKeyboard, mnuNumbersKeyboard,
        mnuQWERTYKeyboard, mnuCustom;
    MenuItem OptionsDummy2, mnuDesignCustom;
    MenuItem ShiftCom, CtrlCom, AltCom, HigherANSIFunc, SpecialCom, mnuResend, MacroFunc;
    MenuItem HelpTop, InstructionsCom, AboutCom;

    // The menu bar's top-level items, in order.
    std::vector<MenuItem*> MenuBar;
    // Every menu item of the form, for a front end that renders them all.
    std::vector<MenuItem*> AllMenuItems();

    // Variables of the window itself.
    Flag UpperAnsiOn = kFalse;
    std::int16_t LastHoverKey = 0;
    std::int16_t RowPassCount = 0;
    Flag Activated = kFalse;
    std::int32_t LastHeight = 0;
    // Counts key arrangements, so that one interrupted by a newer one (a resize arriving
    // while pending events run) can tell and leave the keys as the newer one set them.
    std::uint32_t ArrangementGeneration = 0;

    // Background colour of the window, RGB.
    static constexpr std::uint32_t kBackColour = 0xC0C0C0;
};

}  // namespace quovel
