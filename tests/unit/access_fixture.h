#pragma once
// The shared program fixture as the hover and scanning tests use it: the keyboard window
// placed on the screen, the editor connected and in front, and time that passes only when
// a test lets it.

#include <functional>
#include <string>
#include <vector>

#include "file_lines.h"
#include "program_fixture.h"

namespace quovel::testing {

class AccessTest : public ProgramTest {
  protected:
    // The keyboard's outer frame, in twips (15 to a pixel on the fake screen).
    static constexpr float kLeft = 1500, kTop = 6000, kWidth = 7800, kInner = 2400;

    AccessTest() {
        ReadNoSettings();
        PlaceWindow(kLeft, kTop);
        program.Main.Show();
        ConnectEditor();
        fake.Windows.Foreground = kEditor;
        program.Main.Activated = kTrue;  // as after the first tracking tick
    }

    void PlaceWindow(float left, float top) {
        program.Main.ReportGeometry(left, top, kWidth, kInner + kFrame, kInner);
    }
    // Time passes; the timers that are due tick, the clock moves on with it.
    void Wait(int milliseconds) { fake.Forms.Elapse(milliseconds); }
    // Runs an event handler as the front end does: a copy, since it may unload its form.
    static void Fire(const std::function<void()>& handler) {
        const std::function<void()> copy = handler;
        if (copy) copy();
    }
    // The pointer moves over key index, at x, y twips inside it.
    void MoveOver(int index, float x, float y) { Key(index).OnMouseMove(x, y); }
    void MoveOverMiddleOf(int index) {
        MoveOver(index, Key(index).Width() / 2, Key(index).Height() / 2);
    }
    void MoveOverBackground() { program.Main.OnMouseMove(0, 0); }
    // The pointer's place on the screen in pixels, as the window system reports it.
    void PointerAt(int x, int y) { fake.Windows.Cursor = {x, y}; }
    // The middle of key index, on the screen, in pixels.
    void PointerOnMiddleOf(int index) {
        const Control& key = Key(index);
        const float perPixel = fake.Forms.ScreenSize.TwipsPerPixel;
        const float top = kTop + kFrame;  // the keys start below the caption and menu bar
        PointerAt(static_cast<int>((kLeft + key.Left() + key.Width() / 2) / perPixel),
                  static_cast<int>((top + key.Top() + key.Height() / 2) / perPixel));
    }
    void Press(int index) { Key(index).OnMouseDown(MouseButton::Left, 1, 1); }
    // A press and its click on key index, held this long in between.
    void ClickHeld(int index, double seconds) {
        Press(index);
        fake.Time.Now += seconds;
        ClickIndex(index);
    }
    // The settings file as the program last wrote it, line by line.
    std::vector<std::string> SettingsLines() const {
        const auto found = fake.Files.Files.find("/windows/QUOVEL32.INI");
        return found == fake.Files.Files.end() ? std::vector<std::string>{}
                                               : FileLines(found->second);
    }
};

}  // namespace quovel::testing
