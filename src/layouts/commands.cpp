#include "layouts/commands.h"

#include "core/flag.h"
#include "core/settings.h"
#include "layouts/arrangement.h"
#include "layouts/catalogue.h"
#include "platform/text.h"

namespace quovel {
namespace {

// Scanning and tracking are off while the keyboard is rebuilt, so that no tick sees a
// half-built keyboard; on exit each is back as it was. The saved values are also kept
// here, because a nested command may overwrite SavedScanTimer and SavedTrackTimer.
class [[nodiscard]] TimersPaused {
  public:
    explicit TimersPaused(Keyboard& keyboard)
        : m_main(keyboard.Main),
          m_scanWasOn(keyboard.Main.Timer2.Enabled()),
          m_trackWasOn(keyboard.Main.Timer3.Enabled()) {
        keyboard.State.SavedScanTimer = ToFlag(m_scanWasOn);
        keyboard.State.SavedTrackTimer = ToFlag(m_trackWasOn);
        m_main.Timer2.SetEnabled(false);
        m_main.Timer3.SetEnabled(false);
    }
    ~TimersPaused() {
        Resume(m_main.Timer2, m_scanWasOn);
        Resume(m_main.Timer3, m_trackWasOn);
    }
    TimersPaused(const TimersPaused&) = delete;
    TimersPaused& operator=(const TimersPaused&) = delete;

  private:
    // A timer switched off and on again starts a full interval anew.
    static void Resume(TimerModel& timer, bool wasOn) {
        if (wasOn)
            timer.Restart();
        else
            timer.SetEnabled(false);
    }

    QuovelM& m_main;
    bool m_scanWasOn;
    bool m_trackWasOn;
};

// Keys a command would touch that do not exist (an unknown keyboard type from a damaged
// settings file has only key 0) are skipped.
void SetVisible(ControlArray& keys, int first, int last, bool visible) {
    for (int k = first; k <= last; ++k)
        if (keys.Exists(k)) keys[k].SetVisible(visible);
}

void SetCaption(ControlArray& keys, int k, std::string_view caption) {
    if (keys.Exists(k)) keys[k].SetCaption(std::string(caption));
}

// The character Upper ANSI puts on key k: codes 161 to 255 on the 94 character keys,
// with code 179 left out.
std::string UpperAnsiCaption(int k) {
    constexpr int kFirstCode = 161;
    constexpr int kLeftOutCode = 179;
    const int code = kFirstCode + k;
    return Cp1252Char(code < kLeftOutCode ? code : code + 1);
}

void ShowFullCharacterRows(ControlArray& keys) {
    SetVisible(keys, kFunctionKeysFirst, kFullLastKey, false);
    SetVisible(keys, 0, kFullTopRowsEnd - 1, true);
}

}  // namespace

void KeyboardCommand(Keyboard& keyboard, std::int16_t keyboardType) {
    ProgramState& s = keyboard.State;
    {
        TimersPaused timersPaused(keyboard);
        s.ScanRow = 0;
        s.ScanColumn = 0;
        s.SpecialKeysOn = kFalse;
        s.KeyboardType = keyboardType;
        ResetUpperAnsi(keyboard);
        RemoveKeys(keyboard);
        CheckKeyboardMenu(keyboard);
        SetUpKeys(keyboard);
        PositionKeys(keyboard);
        if (keyboard.Ended) return;
    }
    SaveSettings(keyboard);
}

void ResetUpperAnsi(Keyboard& keyboard) {
    keyboard.Main.UpperAnsiOn = kFalse;
    keyboard.Main.HigherANSIFunc.SetCaption(kUpperAnsiCaption);
}

void CheckKeyboardMenu(Keyboard& keyboard) {
    QuovelM& m = keyboard.Main;
    MenuItem* checked = nullptr;
    switch (keyboard.State.KeyboardType) {
        case kFullKeyboard:
            checked = &m.mnuFullKeyboard;
            break;
        case kLettersKeyboard:
            checked = &m.mnuLettersKeyboard;
            break;
        case kNumbersKeyboard:
            checked = &m.mnuNumbersKeyboard;
            break;
        case kQwertyKeyboard:
            checked = &m.mnuQWERTYKeyboard;
            break;
        case kCustomKeyboard:
            checked = &m.mnuCustom;
            break;
        default:
            keyboard.Platform.Forms.MessageBox("Keyboard format is unknown type.",
                                               "Something strange here!", MsgButtons::Ok,
                                               MsgIcon::None);
            return;
    }
    for (MenuItem* item : {&m.mnuFullKeyboard, &m.mnuLettersKeyboard, &m.mnuNumbersKeyboard,
                           &m.mnuQWERTYKeyboard, &m.mnuCustom})
        item->SetChecked(item == checked);
}

void RemoveKeys(Keyboard& keyboard) {
    for (int k = 1; keyboard.Main.KeyButton.Unload(k); ++k) {
    }
}

void SpecialCom_Click(Keyboard& keyboard) {
    ProgramState& s = keyboard.State;
    ControlArray& keys = keyboard.Main.KeyButton;
    s.SpecialKeysOn = ToFlag(s.SpecialKeysOn == kFalse);
    const bool special = s.SpecialKeysOn != kFalse;
    int topRowsEnd = 0;
    int lastKey = 0;
    switch (s.KeyboardType) {
        case kFullKeyboard:
            topRowsEnd = kFullTopRowsEnd;
            lastKey = kFullLastKey;
            break;
        case kQwertyKeyboard:
            topRowsEnd = kQwertyTopRowsEnd;
            lastKey = kQwertyLastKey;
            break;
        default:
            return;
    }
    if (special) {
        SetVisible(keys, 0, topRowsEnd - 1, false);
        SetVisible(keys, kFunctionKeysFirst, lastKey, true);
    } else {
        SetVisible(keys, kFunctionKeysFirst, lastKey, false);
        SetVisible(keys, 0, topRowsEnd - 1, true);
    }
}

void HigherANSIFunc_Click(Keyboard& keyboard) {
    ProgramState& s = keyboard.State;
    QuovelM& m = keyboard.Main;
    if (s.SpecialKeysOn != kFalse) {
        s.SpecialKeysOn = kFalse;
        ShowFullCharacterRows(m.KeyButton);
    }
    m.UpperAnsiOn = ToFlag(m.UpperAnsiOn == kFalse);
    if (m.UpperAnsiOn != kFalse) {
        for (int k = 0; k < kFullCharacterKeys; ++k)
            SetCaption(m.KeyButton, k, UpperAnsiCaption(k));
        m.HigherANSIFunc.SetCaption(kLowerAnsiCaption);
    } else {
        for (int k = 0; k < kFullCharacterKeys; ++k) SetCaption(m.KeyButton, k, FullKeyCaption(k));
        m.HigherANSIFunc.SetCaption(kUpperAnsiCaption);
    }
}

}  // namespace quovel
