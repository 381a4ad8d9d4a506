#pragma once
// The program on the fake platform with the main window's resize event wired to the key
// arrangement, for the layout tests.

#include <gtest/gtest.h>

#include <string>

#include "core/program.h"
#include "layouts/arrangement.h"
#include "layouts/catalogue.h"
#include "layouts/commands.h"
#include "platform/fake/fake_platform.h"

namespace quovel::layouts_testing {

// Caption, menu bar and borders of every fake window, in twips.
inline constexpr float kFrame = 690;

class LayoutsTest : public ::testing::Test {
  protected:
    LayoutsTest() {
        program.State.FontMagnification = 1;
        program.State.WinDir = "/windows/";
        program.Main.AttachToolkit(&fake.Forms);
        program.Main.OnResize = [this] { QuovelM_Resize(program); };
    }

    // The window as the toolkit reports it after a resize: outer width and inner height.
    void SizeWindow(float width, float innerHeight) {
        program.Main.ReportGeometry(0, 0, width, innerHeight + kFrame, innerHeight);
    }

    // The keyboard of this type, built and arranged as a keyboard command does it.
    void Build(std::int16_t keyboardType) { KeyboardCommand(program, keyboardType); }

    ButtonArray& Keys() { return program.Main.KeyButton; }
    ButtonModel& Key(int index) { return program.Main.KeyButton[index]; }
    int KeyCount() {
        int count = 0;
        for (int k = 0; k < Keys().UpperBound(); ++k) count += Keys().Exists(k) ? 1 : 0;
        return count;
    }
    int Arrangements() const { return static_cast<int>(program.Main.ArrangementGeneration); }
    int SettingsWrites() const { return fake.Files.Writes; }

    FakePlatform fake;
    Program program{fake.Bundle};
};

}  // namespace quovel::layouts_testing
