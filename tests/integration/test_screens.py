"""Scaled and high-resolution screens: the window keeps its place and size in twips, and the
settings hold what the user had, whatever the rounding to pixels makes of it."""

import os
import subprocess
import unittest

from quovel_it import (BINARY, KeyboardTestCase, frame_geometry, poll, quovel_environment,
                       settings_path, settings_text, write_bytes)

# Lines of the settings file (0-based): the window's place and size in twips.
LEFT, TOP, HEIGHT, WIDTH = 3, 4, 5, 6
PLACE = (LEFT, TOP, HEIGHT, WIDTH)
SLACK_PX = 2


class ScreensTest(KeyboardTestCase):
    def start_keyboard(self, scale=None):
        env = quovel_environment()
        if scale:
            env["QT_SCALE_FACTOR"] = scale
        process = self.processes.start([BINARY], "quovel", env=env)
        return process, self.wait_main_window(process)

    def frame(self, window):
        return poll("the keyboard's frame", lambda: frame_geometry(window))

    def place_saved(self):
        return [int(float(self.wait_settings_file()[i])) for i in PLACE]

    def assertNear(self, actual, expected, what):
        self.assertLessEqual(abs(actual - expected), SLACK_PX, f"{what}: {actual} vs {expected}")

    def test_a_first_start_saves_the_default_height_at_every_scale(self):
        for scale in ("1", "1.5", "2"):
            with self.subTest(scale=scale):
                process, window = self.start_keyboard(scale)
                self.assertEqual(self.place_saved()[2], 1530, "the default height in twips")
                # Twips are logical: a scaled screen shows the window larger in pixels.
                self.assertNear(self.frame(window)[3], 1530 / 15 * float(scale),
                                "the frame's height in pixels")
                self.processes.stop(process)
                os.remove(settings_path())

    def test_a_saved_place_restores_to_the_same_spot_on_a_scaled_screen(self):
        place = [1500, 3000, 2400, 9000]
        values = [0, -1, 500] + place + [0, 0, 0, 0, 1, 0, 0, 0, 0]
        write_bytes(settings_path(), settings_text(values))
        process, window = self.start_keyboard("2")
        frame = self.frame(window)
        for name, got, twips in (("left", frame[0], place[0]), ("top", frame[1], place[1]),
                                 ("height", frame[3], place[2]), ("width", frame[2], place[3])):
            self.assertNear(got, twips / 15 * 2, f"{name} in pixels")
        self.processes.stop(process)
        self.assertEqual(self.place_saved(), place, "the place comes back as it was saved")

    def test_a_high_resolution_screen_doubles_the_pixels(self):
        subprocess.run(["xrdb", "-merge"], input="Xft.dpi: 192\n", text=True, check=True)
        self.addCleanup(subprocess.run, ["xrdb", "-remove"], check=False)
        process, window = self.start_keyboard()
        self.assertEqual(self.place_saved()[2], 1530)
        self.assertNear(self.frame(window)[3], 1530 / 15 * 2, "the frame's height at 192 dpi")
        self.processes.stop(process)


if __name__ == "__main__":
    unittest.main()
