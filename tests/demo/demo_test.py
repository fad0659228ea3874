#!/usr/bin/env python3
"""Plays the built demo cartridge on the console model in demo/tools.

    demo_test.py path/to/demo.nes
"""

import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEMO = os.path.join(ROOT, "demo")
sys.path.insert(0, DEMO)
sys.path.insert(0, os.path.join(DEMO, "tools"))

import make_movie  # noqa: E402
import nesmodel  # noqa: E402

IMAGE_PATH = None
RULES, LEVELS = make_movie.read_source(os.path.join(DEMO, "demo.s"))
START, RIGHT, A = 0x08, 0x80, 0x01


def read_image():
    with open(IMAGE_PATH, "rb") as f:
        return f.read()


def position(ram):
    return ram[RULES["pos_screen"]] << 8 | ram[RULES["pos_pixel"]]


def score(ram):
    return int("".join(str(d) for d in ram[RULES["score"]:RULES["score"] + 6]))


def game_path(ram, path):
    """Appends the game's state, level, position, height, lives and score when they changed."""
    now = (ram[RULES["game_state"]],) + tuple(ram[RULES["level"]:RULES["score"] + 6])
    if not path or path[-1] != now:
        path.append(now)


class Levels(unittest.TestCase):
    def test_levels_pass_their_checks(self):
        self.assertEqual(make_movie.level_problems(RULES, LEVELS), [])

    def test_checks_find_broken_levels(self):
        fine = {"length": 64, "pits": [(12, 2)], "walkers": [(5, 6)], "flames": [(12, 0)]}
        cases = [
            ("checkpoint over a pit", {"pits": [(2, 1)]}, "over a pit"),
            ("walker on a checkpoint", {"walkers": [(15, 4)]}, "reaches the checkpoint"),
            ("walker over a pit", {"walkers": [(10, 4)]}, "walks over a pit"),
            ("flame on the ground", {"flames": [(30, 0)]}, "not in a pit"),
            ("too many hazards", {"flames": [(12, p) for p in range(9)]}, "more than"),
            ("too long", {"length": 300}, "length"),
        ]
        self.assertEqual(make_movie.level_problems(RULES, [fine]), [])
        for name, change, message in cases:
            with self.subTest(name):
                problems = make_movie.level_problems(RULES, [dict(fine, **change)])
                self.assertTrue(any(message in p for p in problems), problems)


class ScriptedMovie(unittest.TestCase):
    """The committed play-through, replayed once; the cases look at what it went through."""

    @classmethod
    def setUpClass(cls):
        cls.movie = nesmodel.read_fm2(os.path.join(DEMO, "scripted.fm2"))
        cls.frames = []
        cls.path = []

        def record(frame, nes):
            cls.nes = nes
            ram = nes.ram
            game_path(ram, cls.path)
            state = ram[RULES["game_state"]]
            cam = ram[RULES["cam_lo"]] | ram[RULES["cam_hi"]] << 8
            split = (nes.line_scroll(12), nes.line_scroll(120)) if state == RULES["ST_PLAY"] else None
            cls.frames.append((state, ram[RULES["level"]], position(ram), score(ram),
                               ram[RULES["lives"]], cam, split))

        cls.problem = make_movie.first_disagreement(read_image(), cls.movie, RULES, LEVELS,
                                                    on_frame=record)

    def test_cartridge_follows_the_planners_mirror(self):
        self.assertIsNone(self.problem)

    def test_movie_is_what_the_script_makes(self):
        inputs, _ = make_movie.build_inputs(RULES, LEVELS)
        self.assertEqual(self.movie, inputs, "run demo/make_movie.py after changing the game")

    def test_plays_three_thousand_frames_and_clears_four_levels_without_a_death(self):
        self.assertGreaterEqual(len(self.movie), 3000)
        state, level, _, _, lives, _, _ = self.frames[-1]
        self.assertGreaterEqual(level, 5)
        self.assertEqual(lives, RULES["START_LIVES"])

    def test_level_position_and_score_rise(self):
        last = None
        furthest = {}
        for state, level, pos, points, _, _, _ in self.frames:
            if state != RULES["ST_PLAY"]:
                continue
            if last is not None:
                self.assertGreaterEqual((level, points), (last[0], last[2]))
                if level == last[0]:
                    self.assertGreaterEqual(pos, last[1])
            furthest[level] = pos
            last = (level, pos, points)
        for level in (1, 2, 3, 4):
            self.assertGreater(furthest[level], 1000)

    def test_status_bar_stays_still_while_the_playfield_scrolls(self):
        # A frame shows the camera that the frame before it left.
        scrolled = [(now[6], before[5]) for before, now in zip(self.frames, self.frames[1:])
                    if now[6] is not None and before[6] is not None and before[5] > 0]
        self.assertGreater(len(scrolled), 1000)
        for (bar, playfield), cam in scrolled:
            self.assertEqual(bar, 0)
            self.assertEqual(playfield, cam & 511)


    def test_plays_the_same_wherever_the_emulator_starts_its_frames(self):
        # Frames that start at the top of the picture instead of at vertical blank: the game
        # must go through the same states, or a movie would depend on the emulator.
        nes = nesmodel.NES(read_image(), frame_start_line=0)
        path = []
        for pad in self.movie:
            nes.run_frame(pad)
            game_path(nes.ram, path)
        self.assertEqual(path, self.path)

    def test_jumps_and_the_clear_tune_sound(self):
        registers = {reg for _, reg, _ in self.nes.apu_writes}
        self.assertIn(0x4003, registers)  # a jump on square 1
        self.assertIn(0x4007, registers)  # the tune on square 2


class WithoutJumping(unittest.TestCase):
    """Holding Right alone never gets past the first pit; a touch of a walker costs a life."""

    def play(self, inputs):
        """Plays the inputs; an input may be a function of the RAM before the frame."""
        nes = nesmodel.NES(read_image())
        seen = []
        for pad in inputs:
            nes.run_frame(pad(nes.ram) if callable(pad) else pad)
            ram = nes.ram
            seen.append((ram[RULES["game_state"]], ram[RULES["lives"]], position(ram),
                         ram[RULES["level"]], ram[RULES["player_y"]]))
        return nes, seen

    def test_title_waits_for_start(self):
        _, seen = self.play([RIGHT] * 300)
        self.assertEqual(seen[-1][0], RULES["ST_TITLE"])

    def test_right_alone_sticks_in_the_first_pit(self):
        first_pit = LEVELS[0]["pits"][0][0] * 8
        pit_end = first_pit + LEVELS[0]["pits"][0][1] * 8
        _, seen = self.play([0] * 60 + [START] * 4 + [RIGHT] * 1500)
        self.assertEqual(seen[-1][1], RULES["START_LIVES"])
        self.assertTrue(all(seen[i][1] >= seen[i - 1][1] for i in range(1, len(seen))))
        self.assertEqual(seen[-1][0], RULES["ST_PLAY"])
        self.assertEqual(seen[-1][4], RULES["PIT_FLOOR_Y"])
        # In it, never a foot on its far side.
        furthest = max(s[2] for s in seen)
        self.assertGreater(furthest, first_pit - 8)
        self.assertLess(furthest + RULES["FOOT_RIGHT"], pit_end)

    def test_walkers_cost_lives_back_to_a_checkpoint_until_the_game_ends(self):
        def out_of_pits(ram):
            # Right, and A on every other frame while standing in a pit.
            in_pit = ram[RULES["player_y"]] == RULES["PIT_FLOOR_Y"]
            return RIGHT | (A if in_pit and ram[RULES["frame_count"]] & 1 else 0)

        nes, seen = self.play([0] * 60 + [START] * 4 + [out_of_pits] * 3000)
        deaths = [i for i in range(1, len(seen)) if seen[i][1] < seen[i - 1][1]]
        self.assertEqual(len(deaths), RULES["START_LIVES"])
        first_walker = LEVELS[0]["walkers"][0][0] * 8
        for i in deaths:
            self.assertGreater(seen[i][2], first_walker - 16)
        # Back to a checkpoint behind the walker after each death.
        restarts = [i for i in range(1, len(seen))
                    if seen[i][0] == RULES["ST_PLAY"] and seen[i - 1][0] != RULES["ST_PLAY"]]
        for i, death in zip(restarts[1:], deaths):
            self.assertLessEqual(seen[i][2], seen[death][2] - RULES["PUSHBACK"])
        self.assertEqual(seen[-1][0], RULES["ST_TITLE"])
        self.assertTrue(all(s[3] == 1 for s in seen if s[0] == RULES["ST_PLAY"]))
        # The death sounds on the noise channel.
        self.assertTrue(any(reg == 0x400F for _, reg, _ in nes.apu_writes))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    IMAGE_PATH = sys.argv.pop(1)
    unittest.main(verbosity=2)
