#include "layouts/commands.h"

#include "core/settings.h"
#include "layouts/arrangement.h"
#include "layouts/catalogue.h"
#include "platform/codepage.h"

namespace quovel {
namespace {

// Scanning and tracking are off while the keyboard is rebuilt, so that no tick sees a
// half-built keyboard; on exit each is back as it was. The saved values are also kept
// here, because a nested command may overwrite SavedScanTimer and SavedTrackTimer.
class [[nodiscard]] TimersPaused {
  public:
    explicit TimersPaused(Program& program)
        : m_main(program.Main),
          m_scanWasOn(program.Main.Timer2.Enabled),
          m_trackWasOn(program.Main.Timer3.Enabled) {
        program.State.SavedScanTimer = ToFlag(m_scanWasOn);
        program.State.SavedTrackTimer = ToFlag(m_trackWasOn);
        m_main.Timer2.Enabled = false;
        m_main.Timer3.Enabled = false;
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
            timer.Enabled = false;
    }

    QuovelM& m_main;
    bool m_scanWasOn;
    bool m_trackWasOn;
};

// Keys a command would touch that do not exist (an unknown keyboard type from a damaged
// settings file has only key 0) are skipped.
void SetVisible(ButtonArray& keys, int first, int last, bool visible) {
    for (int k = first; k <= last; ++k)
        if (keys.Exists(k)) keys[k].Visible = visible;
}

void SetCaption(ButtonArray& keys, int k, std::string_view caption) {
    if (keys.Exists(k)) keys[k].Caption.assign(caption);
}

void ShowFullCharacterRows(ButtonArray& keys) {
    SetVisible(keys, kFunctionKeysFirst, kFullLastKey, false);
    SetVisible(keys, 0, kFullTopRowsEnd - 1, true);
}

}  // namespace

void KeyboardCommand(Program& program, std::int16_t keyboardType) {
    ProgramState& s = program.State;
    {
        TimersPaused timersPaused(program);
        s.ScanRow = 0;
        s.ScanColumn = 0;
        s.SpecialKeysOn = kFalse;
        s.KeyboardType = keyboardType;
        ResetUpperAnsi(program);
        RemoveKeys(program);
        CheckKeyboardMenu(program);
        SetUpKeys(program);
        PositionKeys(program);
        if (program.Ended) return;
    }
    SaveSettings(program);
}

void ResetUpperAnsi(Program& program) {
    program.Main.UpperAnsiOn = kFalse;
    program.Main.HigherANSIFunc.Caption = kUpperAnsiCaption;
}

void CheckKeyboardMenu(Program& program) {
    QuovelM& m = program.Main;
    MenuItem* checked = nullptr;
    switch (program.State.KeyboardType) {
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
            program.Platform.Forms.MessageBox("Keyboard format is unknown type.",
                                              "Something strange here!", MsgButtons::Ok,
                                              MsgIcon::None);
            return;
    }
    for (MenuItem* item : {&m.mnuFullKeyboard, &m.mnuLettersKeyboard, &m.mnuNumbersKeyboard,
                           &m.mnuQWERTYKeyboard, &m.mnuCustom})
        item->Checked = (item == checked);
}

void RemoveKeys(Program& program) {
    for (int k = 1; program.Main.KeyButton.Unload(k); ++k) {
    }
}

void SpecialCom_Click(Program& program) {
    ProgramState& s = program.State;
    ButtonArray& keys = program.Main.KeyButton;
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

void HigherANSIFunc_Click(Program& program) {
    ProgramState& s = program.State;
    QuovelM& m = program.Main;
    if (s.SpecialKeysOn != kFalse) {
        s.SpecialKeysOn = kFalse;
        ShowFullCharacterRows(m.KeyButton);
    }
    m.UpperAnsiOn = ToFlag(m.UpperAnsiOn == kFalse);
    if (m.UpperAnsiOn != kFalse) {
        // Codes 161 to 255 on 94 keys: code 179 is left out.
        for (int k = 0; k < kFullCharacterKeys; ++k)
            SetCaption(m.KeyButton, k, Cp1252Char(k <= 17 ? 161 + k : 162 + k));
        m.HigherANSIFunc.Caption = kLowerAnsiCaption;
    } else {
        for (int k = 0; k < kFullCharacterKeys; ++k)
            SetCaption(m.KeyButton, k, FullKeyCaptionView(k));
        m.HigherANSIFunc.Caption = kUpperAnsiCaption;
    }
}

}  // namespace quovel
