#!/usr/bin/env python3
"""The learner, helpers and master as real processes on the demo game.

    play_test.py BIN_DIR DEMO_DIR CASE

CASE is one of:
  modes      the entry's modes and the refusals before any search
  same       one helper and three helpers give the same progress movie, byte for byte, and it
             ends in the master's own state
  backtrack  120 rounds, through backtracks that have a checkpoint; the progress movie ends in
             the master's own state and gets further than holding Right and than random motifs
  kill       the master killed at twenty moments; the progress movie always reads back whole
  helper     a helper killed under scripts/play: the master stops with its message and nothing
             is left running
  rounds     a few rounds (for the sanitizer build)
"""

import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

BIN, DEMO, CASE = sys.argv[1], sys.argv[2], sys.argv[3]
ZESTREL = os.path.join(BIN, "zestrel")
PELODRIN = os.path.join(BIN, "pelodrin")
METER = os.path.join(BIN, "progress_meter")
MOVIE_STATE = os.path.join(BIN, "movie_state")
GAME = "demo"
# A helper replays the warm-up before it listens.
READY_SECONDS = 120
STATUS = re.compile(rb"^(\d+) rounds, ", re.M)
# The movie's length in a status line, between the colour codes.
STATUS_INPUTS = re.compile(rb"^\d+ rounds, (?:\x1b\[[0-9;]*m)?(\d+) inputs", re.M)
MOVIE_INPUT = re.compile(r"^\|[02]\|[RLDUTSBA.]{8}\|[RLDUTSBA.]{8}\|\|$")
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def folder():
    path = tempfile.mkdtemp(prefix="zestrel-e2e-")
    for name in ("demo.nes", "config.txt", "scripted.fm2"):
        shutil.copy(os.path.join(DEMO, name), path)
    return path


def learn(path):
    run = subprocess.run([PELODRIN], cwd=path, capture_output=True)
    if run.returncode != 0:
        fail("pelodrin: " + run.stdout.decode(errors="replace")[-2000:])


def free_ports(n):
    ports = []
    port = 31000 + (os.getpid() * 37) % 20000
    while len(ports) < n:
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
                ports.append(port)
            except OSError:
                pass
        port += 1
    return ports


def read_exactly(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise ConnectionError("hung up after %d of %d bytes" % (len(data), n))
        data += chunk
    return data


def read_frame(sock):
    """One frame of the wire protocol: four big-endian length bytes, then the body."""
    prefix = read_exactly(sock, 4)
    return prefix + read_exactly(sock, int.from_bytes(prefix, "big"))


def length_delimited_fields(body):
    """The (field number, bytes) pairs of a protobuf message whose fields are all bytes or
    messages, as the requests' envelopes and their states are; other fields are skipped."""

    def varint(i):
        value, shift = 0, 0
        while True:
            byte = body[i]
            value |= (byte & 0x7F) << shift
            i += 1
            shift += 7
            if byte < 0x80:
                return value, i

    i = 0
    while i < len(body):
        key, i = varint(i)
        kind = key & 7
        if kind == 2:
            n, i = varint(i)
            yield key >> 3, body[i:i + n]
            i += n
        elif kind == 0:
            _, i = varint(i)
        elif kind == 1:
            i += 8
        elif kind == 5:
            i += 4
        else:
            raise ValueError("wire type %d" % kind)


class StateRecorder:
    """Stands between the master and one helper, passing every request and answer on, and keeps
    the current state of each scoring request in the order the master sent them."""

    def __init__(self, helper_port, states, lock):
        self.helper_port = helper_port
        self.states = states
        self.lock = lock
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            master, _ = self.listener.accept()
            threading.Thread(target=self.relay, args=(master,), daemon=True).start()

    def relay(self, master):
        with master, socket.create_connection(("127.0.0.1", self.helper_port)) as helper:
            try:
                request = read_frame(master)
                for field, zestrel in length_delimited_fields(request[4:]):
                    if field != 1:  # HelperRequest.zestrel
                        continue
                    for inner, state in length_delimited_fields(zestrel):
                        if inner == 1:  # ZestrelRequest.current_state
                            with self.lock:
                                self.states.append((time.time(), state))
                helper.sendall(request)
                master.sendall(read_frame(helper))
            except (ConnectionError, OSError):
                pass


class Run:
    """Helpers and a master in one folder; stops exactly the processes it started."""

    def __init__(self, path, helpers, record_states=False):
        self.path = path
        self.ports = free_ports(helpers)
        self.procs = []
        # With record_states the master reaches each helper through a StateRecorder.
        self.states = []
        self.master_ports = self.ports
        for port in self.ports:
            log = open(os.path.join(path, "helper-%d.log" % port), "wb")
            self.procs.append(subprocess.Popen([ZESTREL, "--helper", str(port)], cwd=path,
                                               stdout=log, stderr=subprocess.STDOUT))
        deadline = time.time() + READY_SECONDS
        for port, proc in zip(self.ports, self.procs):
            while b"Ready." not in self.read("helper-%d.log" % port):
                if proc.poll() is not None or time.time() > deadline:
                    self.stop()
                    fail("helper on %d did not start: %r" % (port, self.read(
                        "helper-%d.log" % port)[-1000:]))
                time.sleep(0.1)
        if record_states:
            lock = threading.Lock()
            self.master_ports = [StateRecorder(port, self.states, lock).port
                                 for port in self.ports]

    def read(self, name):
        with open(os.path.join(self.path, name), "rb") as f:
            return f.read()

    def start_master(self, log_name):
        out = open(os.path.join(self.path, log_name), "wb")
        master = subprocess.Popen([ZESTREL, "--master"] + [str(p) for p in self.master_ports],
                                  cwd=self.path, stdout=out, stderr=subprocess.STDOUT)
        self.procs.append(master)
        return master

    def master_until(self, rounds, timeout):
        """Runs the master until its status line for round `rounds` (so rounds 0 to rounds-1
        are complete, reports included)."""
        master = self.start_master("master.log")
        deadline = time.time() + timeout
        while True:
            text = self.read("master.log")
            done = [int(m) for m in STATUS.findall(text)]
            if done and max(done) >= rounds:
                break
            if master.poll() is not None:
                self.stop()
                fail("master stopped: %r" % text[-3000:])
            if time.time() > deadline:
                self.stop()
                fail("master too slow: %r" % text[-3000:])
            time.sleep(0.2)
        self.stop()
        return self.read("master.log")

    def stop(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
        for proc in self.procs:
            proc.wait()


def progress_movie(path):
    with open(os.path.join(path, GAME + "-zestrel-futures-progress.fm2"), "rb") as f:
        return f.read()


def ends_in_the_masters_state(path, states):
    """The progress movie replayed from power-on ends in a state the master sent its helpers
    as its own (the state after every committed input is new, as the movie grows)."""
    end = os.path.join(path, "movie-end.state")
    r = subprocess.run([MOVIE_STATE, os.path.join(path, "demo.nes"),
                        os.path.join(path, GAME + "-zestrel-futures-progress.fm2"), end],
                       capture_output=True, cwd=path)
    if r.returncode != 0:
        fail("movie_state: %r" % r.stderr[-1000:])
    with open(end, "rb") as f:
        replayed = f.read()
    distinct = []
    for _, state in states:
        if not distinct or distinct[-1] != state:
            distinct.append(state)
    if replayed not in distinct:
        fail("the replayed movie ends in none of the %d states the master sent" % len(distinct))
    print("the replayed movie ends in the master's state %d of %d it sent" % (
        distinct.index(replayed) + 1, len(distinct)))


def case_modes():
    path = folder()
    learn(path)

    def run(args, cwd=path):
        return subprocess.run([ZESTREL] + args, cwd=cwd, capture_output=True, timeout=120)

    r = run(["--foo"])
    if r.returncode != 0 or b"Skipped 60 frames" not in r.stdout:
        fail("an unknown mode replays the warm-up and exits 0: %r" % r.stdout[-500:])
    r = run(["--helper"])
    if r.returncode == 0 or b"Need one port number after --helper." not in r.stderr:
        fail("--helper without a port: %r" % r.stderr[-500:])
    r = run(["--master", "5001", "x", "5002"])
    if r.returncode == 0 or b"Expected a series of helper ports" not in r.stderr:
        fail("--master with a bad port: %r" % r.stderr[-500:])
    if os.path.exists(os.path.join(path, GAME + "-log.html")):
        fail("a refused master opened its log")

    # What the player needs and pelodrin writes: each missing piece is a clear refusal.
    for missing, words in (("demo.objectives", b"no objectives in demo.objectives"),
                           ("demo.motifs", b"no motifs in demo.motifs"),
                           ("demo.nes", b"cannot play without the cartridge demo.nes")):
        other = folder()
        learn(other)
        os.remove(os.path.join(other, missing))
        r = run(["--foo"], cwd=other)
        if r.returncode == 0 or words not in r.stderr or b"pelodrin" not in r.stderr and (
                missing != "demo.nes"):
            fail("without %s: %d %r" % (missing, r.returncode, r.stderr[-500:]))
        shutil.rmtree(other)
    shutil.rmtree(path)


def case_same():
    movies = []
    for helpers in (1, 3):
        path = folder()
        learn(path)
        run = Run(path, helpers, record_states=True)
        run.master_until(1, timeout=900)
        ends_in_the_masters_state(path, run.states)
        movies.append(progress_movie(path))
        shutil.rmtree(path)
    if movies[0] != movies[1]:
        fail("one helper and three helpers played different movies")
    print("same movie from 1 and 3 helpers (%d bytes)" % len(movies[0]))


def case_backtrack():
    path = folder()
    learn(path)
    helpers = max(2, min(os.cpu_count() or 2, 16))
    start = time.time()
    # The first backtrack with a checkpoint more than 300 frames back comes in round 35. The
    # progress movie of round 120 is the first that is ahead of random motifs.
    rounds = 121
    run = Run(path, helpers, record_states=True)
    log = run.master_until(rounds, timeout=3600)
    seconds = time.time() - start
    ends_in_the_masters_state(path, run.states)
    if b"TryImprove step on" not in log or b"Backtracking took" not in log:
        fail("no backtrack with a checkpoint: %r" % log[-3000:])
    for suffix in ("replaced", "replacement"):
        name = "%s-zestrel-backtrack-35-%s.fm2" % (GAME, suffix)
        if not os.path.exists(os.path.join(path, name)):
            fail("no " + name)
    html = open(os.path.join(path, GAME + "-log.html"), "rb").read()
    if b"<h2>Backtrack at iter 35" not in html or b"Trying to improve frames" not in html:
        fail("the log lacks the backtrack: %r" % html[-2000:])
    meter = subprocess.run([METER, os.path.join(path, "demo.nes"),
                            os.path.join(path, GAME + "-zestrel-futures-progress.fm2"),
                            os.path.join(path, GAME + ".motifs")], capture_output=True, cwd=path)
    places = {}
    # The core's own messages share standard output; the meter's lines start with their name.
    for line in meter.stdout.decode(errors="replace").splitlines():
        fields = line.split()
        if len(fields) == 5 and fields[0] in ("movie", "right", "random"):
            places[fields[0]] = int(fields[-1])
    print("%d helpers, %.1f s per round; furthest places: %r" % (helpers, seconds / rounds,
                                                                 places))
    if not (places["movie"] > places["right"] and places["movie"] > places["random"]):
        fail("the player got no further than plain play: %r" % places)
    shutil.rmtree(path)


def movie_lengths_read_back(path):
    """The inputs of the progress movie as the strict reader sees them: None if there is no movie
    yet, a failure if any line is cut or malformed."""
    name = os.path.join(path, GAME + "-zestrel-futures-progress.fm2")
    if not os.path.exists(name):
        return None
    text = open(name, encoding="ascii").read()
    if not text.endswith("\n"):
        fail("the progress movie ends in the middle of a line: %r" % text[-100:])
    inputs = 0
    for line in text.splitlines():
        if line.startswith("|"):
            if not MOVIE_INPUT.match(line):
                fail("a cut or malformed input line in the progress movie: %r" % line)
            inputs += 1
        elif inputs or not re.match(r"^[A-Za-z0-9]+ ", line):
            fail("a stray line in the progress movie: %r" % line)
    return inputs


def case_kill():
    path = folder()
    learn(path)
    run = Run(path, 3)
    try:
        read_back = kill_masters(run, path)
    finally:
        run.stop()
    if not any(read_back):
        fail("no master lived long enough to write a movie: %r" % read_back)
    print("inputs read back after each kill: %r" % read_back)
    shutil.rmtree(path)


def kill_masters(run, path):
    """Starts a master twenty times and kills it at a random moment; returns the inputs of the
    progress movie read back after each kill."""
    moments = random.Random(20261229)
    lengths = set()
    read_back = []
    for kill in range(20):
        log_name = "master-%d.log" % kill
        master = run.start_master(log_name)
        time.sleep(moments.uniform(0.5, 30.0))
        if master.poll() is not None:
            fail("master stopped by itself: %r" % run.read(log_name)[-2000:])
        master.send_signal(signal.SIGKILL)
        master.wait()
        lengths.update(int(n) for n in STATUS_INPUTS.findall(run.read(log_name)))
        inputs = movie_lengths_read_back(path)
        # A movie is written with the length of the status line of its round, by this master or
        # an earlier one.
        if inputs is not None and inputs not in lengths:
            fail("the progress movie has %d inputs, which no round had (%r)" % (
                inputs, sorted(lengths)))
        read_back.append(inputs)
    return read_back


def processes_in(path):
    """The processes whose working folder is `path`."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            if os.path.realpath(os.readlink("/proc/%s/cwd" % pid)) == os.path.realpath(path):
                found.append(int(pid))
        except OSError:
            pass
    return found


def case_helper():
    path = folder()
    out = open(os.path.join(path, "play.log"), "wb")
    play = subprocess.Popen([os.path.join(ROOT, "scripts", "play"), "--helpers", "2", path],
                            stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        status, text = kill_a_helper(play, path)
    finally:
        # Whatever happened, nothing this case started outlives it.
        if play.poll() is None:
            os.killpg(play.pid, signal.SIGKILL)
            play.wait()
    if status == 0 or not (b"Error reading result from port" in text or
                           b"SDLNet_TCP_Open" in text):
        fail("the master did not stop with its message (%d): %r" % (status, text[-2000:]))
    time.sleep(0.5)
    left = processes_in(path)
    if left:
        fail("processes left behind: %r" % left)
    said = [line for line in text.splitlines() if b"port" in line and b"rror" in line or
            b"SDLNet_TCP_Open" in line]
    print("scripts/play ended with %d after a helper was killed: %r" % (status, said))
    shutil.rmtree(path)


def kill_a_helper(play, path):
    """Waits for the first round under `play`, kills one of its helpers, and returns how
    scripts/play ended and what it wrote."""

    def log():
        with open(os.path.join(path, "play.log"), "rb") as f:
            return f.read()

    deadline = time.time() + 900
    while not STATUS.search(log()):
        if play.poll() is not None or time.time() > deadline:
            fail("scripts/play did not reach a round: %r" % log()[-2000:])
        time.sleep(0.2)
    helpers = [pid for pid in processes_in(path)
               if b"--helper" in open("/proc/%d/cmdline" % pid, "rb").read().split(b"\0")]
    if len(helpers) != 2:
        fail("expected two helpers, found %r" % helpers)
    os.kill(helpers[0], signal.SIGKILL)
    try:
        return play.wait(timeout=300), log()
    except subprocess.TimeoutExpired:
        fail("the master went on without its helper: %r" % log()[-2000:])


def case_rounds():
    path = folder()
    learn(path)
    log = Run(path, 3).master_until(2, timeout=1800)
    if not os.path.exists(os.path.join(path, GAME + "-zestrel-scores.svg")):
        fail("no reports after round 0: %r" % log[-2000:])
    shutil.rmtree(path)


{"modes": case_modes, "same": case_same, "backtrack": case_backtrack, "kill": case_kill,
 "helper": case_helper, "rounds": case_rounds}[CASE]()
print("PASS")
