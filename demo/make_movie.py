#!/usr/bin/env python3
"""Writes the scripted play-through of the demo cartridge as an FM2 movie.

The script is a list of segments (SCRIPT below). "play" segments are planned: a mirror of the
game's rules, read from demo.s (its "NAME = number" rules and its level lists), runs ahead and
picks the frames at which to jump or to wait, so that the movie keeps working after the levels or
the rules are tuned. The runner hops whenever a hop lands where he can go on; other jumps are
pressed in the middle of the range of frames that work.

    demo/make_movie.py build/release/demo/demo.nes > demo/scripted.fm2

With --check it also replays the movie on tools/nesmodel.py and stops at the first frame where
the cartridge and the mirror disagree.
"""

import argparse
import base64
import hashlib
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# The play-through: (segment, argument). Frames are the console's frames, 60 a second.
#   ("wait", n)                 n frames with no button
#   ("press", (letters, n))     n frames holding buttons named by RLDUTSBA letters ("R" runs right)
#   ("play", n)                 planned play until n more levels are cleared
# The mirror follows every segment, so planned play picks up wherever the others left the game.
SCRIPT = [
    ("wait", 60),            # the title screen
    ("press", ("T", 4)),     # Start
    ("play", 4),             # plan and play levels until four are cleared
    ("wait", 150),           # the clear tune and the start of level 5
]

BUTTONS = "RLDUTSBA"
RIGHT, LEFT, START, A = 0x80, 0x40, 0x08, 0x01

LOOKAHEAD = 60   # frames the planner looks ahead before it decides to jump
MIN_WINDOW = 3   # a jump needs this many frames in a row that work, else the runner waits


# ------------------------------------------------------------------------------------------------
# What the game is, read from its source
# ------------------------------------------------------------------------------------------------
def read_source(path):
    """The rules ("NAME = number") and the levels of demo.s."""
    rules = {}
    levels = {}
    current = None
    with open(path) as f:
        for line in f:
            code = line.split(";")[0].strip()
            m = re.match(r"^(\w+)\s*=\s*(\$[0-9A-Fa-f]+|\d+)$", code)
            if m and m.group(1) not in rules:
                value = m.group(2)
                rules[m.group(1)] = int(value[1:], 16) if value[0] == "$" else int(value)
                continue
            m = re.match(r"^level_(\d+):$", code)
            if m:
                current = {"length": None, "pits": [], "walkers": [], "flames": []}
                levels[int(m.group(1))] = current
                continue
            m = re.match(r"^(LEVEL_LENGTH|PIT|WALKER|FLAME|LEVEL_END)\b\s*([\d,\s]*)$", code)
            if m and current is not None:
                args = [int(a) for a in m.group(2).replace(",", " ").split()]
                kind = m.group(1)
                if kind == "LEVEL_LENGTH":
                    current["length"] = args[0]
                elif kind == "PIT":
                    current["pits"].append(tuple(args))
                elif kind == "WALKER":
                    current["walkers"].append(tuple(args))
                elif kind == "FLAME":
                    current["flames"].append(tuple(args))
                else:
                    current = None
    return rules, [levels[k] for k in sorted(levels)]


def level_problems(rules, levels):
    """What would break a level: a checkpoint (where the runner comes back after a death) over a
    pit or in a walker's path, a walker over a pit, a flame outside one, more walkers and flames
    than the cartridge has room for, a length the ground map cannot hold."""
    problems = []
    reach = 8  # pixels between a walker's path and a runner coming back
    for number, lv in enumerate(levels, 1):
        if not 40 <= lv["length"] <= 255:
            problems.append(f"level {number}: length {lv['length']} is not 40-255 columns")
        if len(lv["walkers"]) + len(lv["flames"]) > rules["MAX_OBJ"]:
            problems.append(f"level {number}: more than {rules['MAX_OBJ']} walkers and flames")
        pits = {c for col, width in lv["pits"] for c in range(col, col + width)}
        goal = (lv["length"] - rules["GOAL_FROM_END"]) * 8
        for x in range(rules["START_X"], goal, rules["CHECKPOINT"]):
            feet = {(x + rules["FOOT_LEFT"]) >> 3, (x + rules["FOOT_RIGHT"]) >> 3}
            if feet & pits:
                problems.append(f"level {number}: the checkpoint at x={x} is over a pit")
            for col, span in lv["walkers"]:
                if col * 8 - reach < x + 8 and x < (col + span) * 8 + 8 + reach:
                    problems.append(f"level {number}: the walker at column {col} reaches the "
                                    f"checkpoint at x={x}")
        for col, span in lv["walkers"]:
            if pits & set(range(col, col + span + 1)):
                problems.append(f"level {number}: the walker at column {col} walks over a pit")
        for col, _ in lv["flames"]:
            if col not in pits:
                problems.append(f"level {number}: the flame at column {col} is not in a pit")
    return problems


class Game:
    """The game's rules from the title on, frame by frame, as demo.s has them.

    Positions are in 1/256 pixel, as the cartridge keeps them. Only what the planner needs is
    mirrored: the sprites, the sound, the clock and the score are not.
    """

    TITLE, LOAD, PLAY, DYING, CLEAR = "title", "load", "play", "dying", "clear"

    def __init__(self, rules, levels):
        self.r = rules
        self.levels = levels
        self.state = self.TITLE
        self.timer = 0
        self.level = 0
        self.prev_pad = 0
        self.deaths = 0

    def copy(self):
        other = Game.__new__(Game)
        other.__dict__ = dict(self.__dict__)
        other.walkers = [list(w) for w in self.walkers] if hasattr(self, "walkers") else []
        return other

    def flame_y(self, t):
        r = self.r
        if t < r["FLAME_HIDDEN"]:
            return 0xF0
        t -= r["FLAME_HIDDEN"]
        rise = r["FLAME_PERIOD"] - r["FLAME_HIDDEN"]
        return r["WALKER_Y"] - t * (rise - 1 - t) // r["FLAME_RISE"]

    def start_level(self):
        r = self.r
        lv = self.levels[(self.level - 1) % len(self.levels)]
        self.layout = lv
        self.goal_col = lv["length"] - r["GOAL_FROM_END"]
        self.pits = set()
        for col, width in lv["pits"]:
            self.pits.update(range(col, col + width))
        # walker: [x, dir, left, right]
        self.walkers = [[c * 8, 0, c * 8, c * 8 + span * 8] for c, span in lv["walkers"]]
        self.flames = [(c * 8, phase) for c, phase in lv["flames"]]
        self.pos = r["START_X"] << 8
        self.y = r["GROUND_Y"] << 8
        self.vy = 0
        self.on_ground = True
        self.level_timer = 0

    def solid(self, col):
        return (col & 0xFF) not in self.pits

    def ground_under_feet(self):
        px = self.pos >> 8
        return self.solid((px + self.r["FOOT_LEFT"]) >> 3) or \
            self.solid((px + self.r["FOOT_RIGHT"]) >> 3)

    def step(self, pad):
        """One frame with the buttons `pad`."""
        new = pad & ~self.prev_pad
        self.prev_pad = pad
        if self.state == self.TITLE:
            if new & START:
                self.level = 1
                self.state, self.timer = self.LOAD, 0
        elif self.state == self.LOAD:
            if self.timer == 0:
                self.start_level()
            self.timer += 1
            if self.timer == self.r["LOAD_STEPS"]:
                self.state = self.PLAY
        elif self.state == self.PLAY:
            self.play(pad, new)
        elif self.state == self.CLEAR:
            self.timer -= 1
            if self.timer == 0:
                self.level += 1
                self.state, self.timer = self.LOAD, 0
        elif self.state == self.DYING:
            pass  # the planner never lets it come to this

    def play(self, pad, new):
        r = self.r
        if self.y >> 8 > r["GROUND_Y"]:
            pass  # in a pit: its walls hold the runner
        elif pad & RIGHT:
            self.pos += r["RUN_SPEED"]
        elif pad & LEFT:
            raise NotImplementedError("the planner does not walk left")
        in_air = not self.on_ground
        if self.on_ground:
            if new & A:
                self.vy = r["JUMP_SPEED"]
                self.on_ground = False
                in_air = True
            elif self.y >> 8 <= r["GROUND_Y"] and not self.ground_under_feet():
                self.on_ground = False
                self.vy = 0
                in_air = True
        if in_air:
            y_old = self.y >> 8
            self.y = (self.y + self.vy) & 0xFFFF
            self.vy = (self.vy + r["GRAVITY"]) & 0xFFFF
            if self.vy >> 8 < 0x80 and self.vy >> 8 >= r["MAX_FALL"]:
                self.vy = r["MAX_FALL"] << 8
            y = self.y >> 8
            if y_old <= r["GROUND_Y"] and y >= r["GROUND_Y"] and self.ground_under_feet():
                self.y = r["GROUND_Y"] << 8
                self.vy = 0
                self.on_ground = True
            elif y >= r["PIT_FLOOR_Y"]:
                self.y = r["PIT_FLOOR_Y"] << 8
                self.vy = 0
                self.on_ground = True
        for w in self.walkers:
            if w[1] == 0:
                w[0] += 1
                if w[0] == w[3]:
                    w[1] = 1
            else:
                w[0] -= 1
                if w[0] == w[2]:
                    w[1] = 0
        if self.state != self.PLAY:
            return
        px, y = self.pos >> 8, self.y >> 8
        hazards = [(w[0], r["WALKER_Y"]) for w in self.walkers]
        period = r["FLAME_PERIOD"]
        hazards += [(fx, self.flame_y((self.level_timer + ph) & (period - 1)))
                    for fx, ph in self.flames]
        for hx, hy in hazards:
            if -5 <= hx - px <= 5 and 0 <= hy + 5 - y < 20:
                self.die()
                return
        if (px >> 3) & 0xFF >= self.goal_col:
            self.state, self.timer = self.CLEAR, r["CLEAR_FRAMES"]
            return
        self.level_timer = (self.level_timer + 1) & 0xFFFF

    def die(self):
        if self.state == self.PLAY:
            self.state = self.DYING
            self.deaths += 1


# ------------------------------------------------------------------------------------------------
# Planning
# ------------------------------------------------------------------------------------------------
def run(game, inputs):
    """Plays the inputs on a copy; returns it, or None when the runner dies or falls into a
    pit (which only costs time, but the planner never wastes it)."""
    g = game.copy()
    for pad in inputs:
        g.step(pad)
        if g.state == Game.DYING or g.y >> 8 > g.r["GROUND_Y"]:
            return None
        if g.state != Game.PLAY:
            break
    return g


def safe_running(game, frames=LOOKAHEAD):
    return run(game, [RIGHT] * frames) is not None


def jump_lands_safely(game, delay, chain):
    """Runs `delay` frames, jumps, holds Right until landing; then still safe, with one more
    jump allowed if `chain`."""
    g = land(run(game, [RIGHT] * delay + [RIGHT | A]))
    if g is None:
        return False
    if g.state != Game.PLAY:
        return True
    if safe_running(g):
        return True
    return chain and bool(jump_windows(g, chain=False))


def land(g):
    """Holds Right on a copy in the air until it lands or play ends; None when it dies first."""
    for _ in range(120):
        if g is None or g.state != Game.PLAY or g.on_ground:
            break
        g = run(g, [RIGHT])
    return g


def hop_lands(game):
    """A jump now lands on ground, and a jump or a run from there still works."""
    g = land(run(game, [RIGHT | A] * 3))
    if g is None:
        return False
    if g.state != Game.PLAY:
        return True
    return safe_running(g, 8) or jump_lands_safely(g, 0, chain=False)


def jump_windows(game, chain=True):
    """Runs of consecutive delays (frames from now) after which a jump works."""
    windows, start = [], None
    for delay in range(LOOKAHEAD):
        if run(game, [RIGHT] * delay) is None:
            break
        ok = jump_lands_safely(game, delay, chain)
        if ok and start is None:
            start = delay
        if not ok and start is not None:
            windows.append((start, delay - 1))
            start = None
    if start is not None:
        windows.append((start, LOOKAHEAD - 1))
    return windows


def choose_jump(game):
    """Inputs up to and with a jump: in the middle of the first range of frames after which a
    jump lands where the runner can run on; failing that, as late as possible among jumps that
    allow one more. None when no range is wide enough."""
    wide = [w for w in jump_windows(game, chain=False) if w[1] - w[0] + 1 >= MIN_WINDOW]
    if wide:
        first, last = wide[0]
        return [RIGHT] * ((first + last) // 2) + [RIGHT | A] * 3
    wide = [w for w in jump_windows(game, chain=True) if w[1] - w[0] + 1 >= MIN_WINDOW]
    if wide:
        first, last = wide[-1]
        return [RIGHT] * ((first + last) // 2) + [RIGHT | A] * 3
    return None


def plan_level(game):
    """Inputs that take the game from the start of play to the clear of the current level."""
    inputs = []
    pending = []
    level = game.level
    while game.state == Game.PLAY and game.level == level:
        if not pending:
            if game.on_ground and hop_lands(game):
                pending = [RIGHT | A] * 3  # hop whenever a hop lands where the runner can go on
            elif safe_running(game):
                pending = [RIGHT]
            else:
                pending = choose_jump(game)
                if pending is None:
                    if run(game, [0]) is None:
                        raise SystemExit(f"level {level}: no way on at x={game.pos >> 8}")
                    pending = [0]  # wait for the hazard to move on
        pad = pending.pop(0)
        game.step(pad)
        inputs.append(pad)
        if game.state == Game.DYING:
            raise SystemExit(f"level {level}: the plan died at x={game.pos >> 8}")
    return inputs


def build_inputs(rules, levels):
    game = Game(rules, levels)
    inputs = []

    def feed(pads):
        for pad in pads:
            game.step(pad)
            inputs.append(pad)

    for kind, arg in SCRIPT:
        if kind == "wait":
            feed([0] * arg)
        elif kind == "press":
            letters, frames = arg
            pad = 0
            for letter in letters:
                pad |= 0x80 >> BUTTONS.index(letter)
            feed([pad] * frames)
        elif kind == "play":
            cleared = 0
            while cleared < arg:
                while game.state != Game.PLAY:
                    feed([0])
                level = game.level
                feed_plan = plan_level(game.copy())
                feed(feed_plan)
                assert game.state == Game.CLEAR and game.level == level
                cleared += 1
        else:
            raise ValueError(kind)
    return inputs, game


# ------------------------------------------------------------------------------------------------
# The movie
# ------------------------------------------------------------------------------------------------
def fm2_text(inputs, image):
    """The movie; its checksum is the MD5 of the image without its 16-byte header, in base64."""
    checksum = base64.b64encode(hashlib.md5(image[16:]).digest()).decode()
    lines = [
        "version 3",
        "emuversion 9815",
        "rerecordCount 0",
        "palFlag 0",
        "romFilename demo",
        f"romChecksum base64:{checksum}",
        "guid FDAEE33C-B32D-B38C-765C-FADEFACE0000",
        "fourscore 0",
        "microphone 0",
        "port0 1",
        "port1 1",
        "port2 0",
        "FDS 1",
        "NewPPU 0",
        "comment author make_movie.py, a scripted play-through of four levels",
    ]
    for i, pad in enumerate(inputs):
        buttons = "".join(BUTTONS[b] if pad & (0x80 >> b) else "." for b in range(8))
        lines.append(f"|{2 if i == 0 else 0}|{buttons}|........||")
    return "\n".join(lines) + "\n"


def first_disagreement(image, inputs, rules, levels, on_frame=None):
    """Replays the inputs on the model console beside the mirror; the first frame where they
    differ in state, level, position or height, as a message, or None. on_frame(frame, nes) is
    called after every frame."""
    sys.path.insert(0, os.path.join(HERE, "tools"))
    from nesmodel import NES

    nes = NES(image)
    game = Game(rules, levels)
    ram = nes.ram
    for frame, pad in enumerate(inputs):
        nes.run_frame(pad)
        game.step(pad)
        if on_frame:
            on_frame(frame, nes)
        playing = ram[rules["game_state"]] == rules["ST_PLAY"]
        if playing != (game.state == Game.PLAY) and game.state != Game.TITLE:
            return f"frame {frame}: cartridge state {ram[rules['game_state']]}, mirror {game.state}"
        if playing and game.state == Game.PLAY:
            got = (ram[rules["level"]], ram[rules["pos_screen"]] << 8 | ram[rules["pos_pixel"]],
                   ram[rules["player_y"]])
            want = (game.level, game.pos >> 8, game.y >> 8)
            if got != want:
                return f"frame {frame}: cartridge (level, x, y) {got}, mirror {want}"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("image", help="the built cartridge, demo.nes")
    parser.add_argument("--source", default=os.path.join(HERE, "demo.s"))
    parser.add_argument("--output", help="the movie file (default: standard output)")
    parser.add_argument("--check", action="store_true", help="replay it on the model console")
    args = parser.parse_args()
    with open(args.image, "rb") as f:
        image = f.read()
    rules, levels = read_source(args.source)
    problems = level_problems(rules, levels)
    if problems:
        raise SystemExit("\n".join(problems))
    inputs, _ = build_inputs(rules, levels)
    text = fm2_text(inputs, image)
    if args.output:
        with open(args.output, "w", newline="\n") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    print(f"{len(inputs)} frames", file=sys.stderr)
    if args.check:
        problem = first_disagreement(image, inputs, rules, levels)
        if problem:
            raise SystemExit(problem)
        print("the cartridge plays as planned", file=sys.stderr)


if __name__ == "__main__":
    main()
