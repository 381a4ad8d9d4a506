#pragma once
// The main keyboard window: its controls, timers and menu tree as designed, and the
// variables that belong to the window itself.

#include <cstdint>
#include <vector>

#include "core/flag.h"
#include "platform/forms.h"

namespace quovel {

class QuovelM : public FormModel {
  public:
    QuovelM();

    ControlArray KeyButton;
    // The row of suggested words above the keys, kSuggestionKeys of them while Word
    // Prediction is on; hidden otherwise.
    ControlArray SuggestionKey;
    static constexpr int kSuggestionKeys = 5;
    // Hover, scanning and activation name every key by one number: a KeyButton index (0
    // and up), or suggestion key i as kFirstSuggestionNumber + i; -1 names no key.
    static constexpr int kFirstSuggestionNumber = -100;
    static constexpr int SuggestionNumber(int suggestion) {
        return kFirstSuggestionNumber + suggestion;
    }
    static constexpr bool IsSuggestionNumber(int number) {
        return number >= kFirstSuggestionNumber &&
               number < kFirstSuggestionNumber + kSuggestionKeys;
    }
    static constexpr int SuggestionOf(int number) { return number - kFirstSuggestionNumber; }
    // The key of this number; null when there is none.
    Control* KeyNumbered(int number);
    Control Text1;  // the scanning highlight
    TimerModel Timer1, Timer2, Timer3;

    MenuItem LoadCom, CloseCom, DummyCom, ExitCom, Files;
    MenuItem PopUpCom, ScanCom, mnuHover, mnuHoverEverywhere, mnuSpeakHighlight;
    MenuItem mnuFM1, mnuFM12, mnuFM14, mnuFM16, mnuFontMagnification;
    // The window's size and place without dragging it.
    MenuItem mnuBiggerKeys, mnuSmallerKeys, mnuMoveToTop, mnuMoveToBottom;
    MenuItem OptionsDummy1;
    MenuItem mnuFullKeyboard, mnuLettersKeyboard, mnuNumbersKeyboard, mnuQWERTYKeyboard, mnuCustom,
        mnuKeyboard;
    MenuItem OptionsDummy2, mnuDesignCustom;
    MenuItem OptionsDummy3, mnuWordPrediction, mnuLanguageEnglish, mnuLanguageSpanish,
        mnuLanguageItalian, mnuPredictionLanguage, mnuLearnFromTyping, mnuForgetLearned;
    MenuItem OptionsCom;
    MenuItem ShiftCom, CtrlCom, AltCom, HigherANSIFunc, SpecialCom, mnuResend, MacroFunc;
    MenuItem InstructionsCom, AboutCom, HelpTop;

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
    static constexpr Colour kBackColour = 0xC0C0C0;
};

}  // namespace quovel
