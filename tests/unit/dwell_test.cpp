// The dwell rule of hover everywhere: one choice per rest, cancelled by leaving, by an
// edge or by a window opening over the pointer, and never by a stale interval's end.

#include <gtest/gtest.h>

#include "platform/dwell.h"

namespace quovel::testing {
namespace {

constexpr int kInterval = 800;
const int kOk = 1, kCancel = 2;
const DwellTarget kOkButton{&kOk, 0};
const DwellTarget kCancelButton{&kCancel, 0};
const DwellTarget kUpArrow{&kCancel, 1};  // another part of one object

class DwellMachineTest : public ::testing::Test {
  protected:
    DwellMachineTest() { (void)machine.SetInterval(kInterval); }
    // The pointer comes onto target and rests; the number of the dwell it started, or 0.
    std::uint64_t RestOn(DwellTarget target, int x = 10, int y = 10) {
        const DwellChange change = machine.PointerAt(target, false, x, y);
        return change.Dwell;
    }
    DwellMachine machine;
};

TEST_F(DwellMachineTest, ARestChoosesItsTargetOnceAfterAFullInterval) {
    const DwellChange start = machine.PointerAt(kOkButton, false, 10, 10);
    EXPECT_EQ(start.Started, kOkButton);
    EXPECT_EQ(start.Milliseconds, kInterval);
    ASSERT_NE(start.Dwell, 0u);

    // Moves within the target neither restart nor add a dwell.
    for (int x = 11; x < 20; ++x)
        EXPECT_TRUE(machine.PointerAt(kOkButton, false, x, 12).Started.Empty());

    const DwellChange chosen = machine.Expired(start.Dwell);
    EXPECT_EQ(chosen.Chosen, kOkButton);
    EXPECT_TRUE(machine.Running().Empty());

    // The same rest goes on: nothing more, however long and however the pointer moves on it.
    EXPECT_TRUE(machine.PointerAt(kOkButton, false, 13, 13).Started.Empty());
    EXPECT_TRUE(machine.Expired(start.Dwell).Chosen.Empty()) << "an interval ends once";

    // Leaving it and coming back is a new rest.
    EXPECT_EQ(machine.PointerAt({}, false, 40, 40).Started, DwellTarget{});
    EXPECT_EQ(machine.PointerAt(kOkButton, false, 12, 12).Started, kOkButton);
}

TEST_F(DwellMachineTest, MovingOffStopsTheDwellAndItsEndThenChoosesNothing) {
    struct Case {
        const char* what;
        DwellTarget next;
        bool onEdge;
        DwellTarget started;
    };
    const Case cases[] = {
        {"onto nothing a rest chooses", {}, false, {}},
        {"onto another control", kCancelButton, false, kCancelButton},
        {"onto another part of the same control", kUpArrow, false, kUpArrow},
        {"into the control's edge", kOkButton, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DwellMachine fresh;
        (void)fresh.SetInterval(kInterval);
        const std::uint64_t first = fresh.PointerAt(kOkButton, false, 10, 10).Dwell;
        const DwellChange moved = fresh.PointerAt(c.next, c.onEdge, 30, 30);
        EXPECT_EQ(moved.Stopped, kOkButton);
        EXPECT_EQ(moved.Started, c.started);
        EXPECT_TRUE(fresh.Expired(first).Chosen.Empty()) << "the stale interval";
        if (!c.started.Empty()) {
            EXPECT_EQ(fresh.Expired(moved.Dwell).Chosen, c.started);
        }
    }
}

TEST_F(DwellMachineTest, TheEdgeReArmsTheSameTarget) {
    // A spin arrow pressed twice without leaving it: touch its edge, come back inside.
    EXPECT_EQ(machine.Expired(RestOn(kUpArrow)).Chosen, kUpArrow);
    EXPECT_TRUE(machine.PointerAt(kUpArrow, true, 10, 1).Started.Empty());
    EXPECT_EQ(machine.Expired(RestOn(kUpArrow, 10, 8)).Chosen, kUpArrow);
}

TEST_F(DwellMachineTest, AWindowOpeningOverTheRestNeverTakesTheChoice) {
    const std::uint64_t dwell = RestOn(kOkButton, 50, 60);
    const DwellChange opened = machine.WindowOpened(50, 60);
    EXPECT_EQ(opened.Stopped, kOkButton);
    EXPECT_TRUE(machine.Expired(dwell).Chosen.Empty());

    // The new window's button lies under the still pointer: nothing starts until it moves.
    EXPECT_TRUE(machine.PointerAt(kCancelButton, false, 50, 60).Started.Empty());
    EXPECT_EQ(machine.PointerAt(kCancelButton, false, 51, 60).Started, kCancelButton);
}

TEST_F(DwellMachineTest, AWindowOpenedByTheChoiceStartsNothingUnderTheStillPointer) {
    EXPECT_EQ(machine.Expired(RestOn(kOkButton, 5, 5)).Chosen, kOkButton);
    EXPECT_TRUE(machine.WindowOpened(5, 5).Stopped.Empty()) << "nothing ran";
    EXPECT_TRUE(machine.PointerAt(kCancelButton, false, 5, 5).Started.Empty());
}

TEST_F(DwellMachineTest, OffStopsTheRunningDwellAndStartsNone) {
    const std::uint64_t dwell = RestOn(kOkButton);
    EXPECT_EQ(machine.SetInterval(0).Stopped, kOkButton);
    EXPECT_TRUE(machine.Expired(dwell).Chosen.Empty());
    EXPECT_TRUE(machine.PointerAt(kCancelButton, false, 20, 20).Started.Empty());

    // On again, with another interval: the next rest takes it.
    (void)machine.SetInterval(300);
    EXPECT_EQ(machine.PointerAt(kCancelButton, false, 21, 20).Milliseconds, 300);
}

}  // namespace
}  // namespace quovel::testing
