#!/usr/bin/env python3
"""Headless trial of the plug-in inside Debian's Ardour 7 (ardour7-lua, Dummy backend, 48 kHz).

For each scenario, Ardour inserts the plug-in on a stereo track fed with the Dummy backend's sine,
loads a factory program from Ardour's preset list (Plugin::load_preset) and this script judges:

  stopped  the transport stands; the program is loaded; Ardour's values are watched for a second
  rolling  the same with the transport rolling
  save     the session is saved at once after the load, closed, and reopened in a new Ardour
  userpreset  the program saved as a preset of Ardour's own, loaded from the default state

and, --rounds times in one Ardour, the plug-in taken down at once after a load (see TEARDOWN):

  remove-*  inserted, settled, a program or user preset loaded, removed at once (remove_processor)
  close-*   a new session with the plug-in, a load, and the session closed at once

Verdicts, one line per scenario and run:
  PASS   load_preset returned, Ardour showed all of the program's values within --within seconds
         of the return and kept them (save: the reopened session shows them and sounds the same)
  FAIL   Ardour returned, but shows other values (the line names them), or too late, or the
         reopened session differs
  HANG   load_preset (or the reopen, a removal, a close) did not return within --hang-seconds; the
         main thread's stack is printed and Ardour is killed
  CRASH  Ardour died of a signal; the stacks of every thread come from its core file
  ERROR  the trial itself could not run (no plug-in, Ardour could not start, ...)

The program's values are read from the plug-in itself, outside Ardour, by the project's
command-line host on the same file: kavor-host selects the program and saves the plug-in's state,
a second kavor-host loads that state into a fresh instance and prints its values. That is the
program as the plug-in's processor holds it, whatever its controller reports on a program change
(the thing on trial). That kavor-host and Ardour read values alike is checked on every run:
before the load, Ardour's values must equal those kavor-host prints for a fresh instance.
"""

import argparse
import os
import resource
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
LUA_SCRIPT = HERE / "kavor_trial.lua"
ARDOUR_LIB = Path("/usr/lib/ardour7")
PLUGIN_NAME = "VNL Kavor XQ"
TOLERANCE = 1e-4  # normalised values; kavor-host prints six significant digits
SOUND_TOLERANCE_DB = 0.5

# The teardown scenarios: name -> (Lua mode, what is loaded, transport). The plug-in is taken down
# right after the load returns, --rounds times per Ardour. The "-noload" ones are the controls:
# the same steps without a load.
TEARDOWN = {
    "remove-program": ("remove", "program", "stopped"),
    "remove-program-rolling": ("remove", "program", "rolling"),
    "remove-user": ("remove", "user", "stopped"),
    "remove-user-rolling": ("remove", "user", "rolling"),
    "remove-noload": ("remove", "none", "stopped"),
    "close-program": ("close", "program", "stopped"),
    "close-program-rolling": ("close", "program", "rolling"),
    "close-user": ("close", "user", "stopped"),
    "close-user-rolling": ("close", "user", "rolling"),
    "close-noload": ("close", "none", "stopped"),
}
LOAD_SCENARIOS = ("stopped", "rolling", "save", "userpreset")
GROUPS = {
    "remove": [n for n in TEARDOWN if n.startswith("remove-") and not n.endswith("-noload")],
    "close": [n for n in TEARDOWN if n.startswith("close-") and not n.endswith("-noload")],
}
GROUPS["teardown"] = GROUPS["remove"] + GROUPS["close"]
# The steps whose begin line must be followed by its end line within --hang-seconds.
STEPS = [("load-begin", "load-end"), ("saved-begin", "saved"), ("opened-begin", "opened"),
         ("remove-begin", "remove-end"), ("release-begin", "release-end"), ("close-begin", "close-end")]
STEP_NAMES = {"load-begin": "load_preset", "saved-begin": "saving the session",
              "opened-begin": "opening the session", "remove-begin": "remove_processor",
              "release-begin": "destroying the removed insert", "close-begin": "closing the session"}


def say(line=""):
    print(line, flush=True)


# ---------------------------------------------------------------------------------------------
# The reference: the program's values as the plug-in reports them to another host


REF_LINE = re.compile(r"^\s+(\d+) \[(\d+)\] (.*?) = (.*) \(([-+0-9.eE]+|nan|-?inf)\)$")


def kavor_host(host, args, env):
    result = subprocess.run([str(host)] + [str(a) for a in args], env=env, capture_output=True, text=True,
                            timeout=120)
    if result.returncode != 0:
        raise RuntimeError(f"kavor-host {' '.join(map(str, args))} failed ({result.returncode}): "
                           f"{(result.stdout + result.stderr).strip()[-400:]}")
    return result.stdout


def parse_info(text):
    """[(index, param id, name, display text, normalised value)] and {program: name} from
    kavor-host --info."""
    params, programs, in_params = [], {}, False
    for line in text.splitlines():
        m = re.match(r"^\s+program (\d+): (.*)$", line)
        if m and not in_params:
            programs[int(m.group(1))] = m.group(2)
            continue
        if line.startswith("parameters:"):
            in_params = True
            continue
        m = REF_LINE.match(line)
        if in_params and m:
            params.append((int(m.group(1)), int(m.group(2)), m.group(3), m.group(4).strip(), float(m.group(5))))
    if not params:
        raise RuntimeError("kavor-host printed no parameters:\n" + text[-800:])
    return params, programs


def reference_values(host, plugin, program, env, state_file):
    """A fresh instance's values, the program list, and the program's values: kavor-host selects
    the program, saves the plug-in's state, and a second kavor-host loads that state into a
    fresh instance and prints its values. So the reference is the program as the plug-in's
    processor holds it, carried by the plug-in's state, whatever the controller does or does not
    report on a program change (which is what is on trial)."""
    fresh, programs = parse_info(kavor_host(host, [plugin, "--info"], env))
    kavor_host(host, [plugin, "--program", program, "--save-state", state_file], env)
    loaded, _ = parse_info(kavor_host(host, [plugin, "--load-state", state_file, "--info"], env))
    return fresh, programs, loaded


def match_reference(labels, params):
    """Ardour's parameter index -> the reference entry with the same name (a name one host cut
    short may be a prefix of the other's)."""
    by_name = {p[2]: p for p in params}
    mapping = {}
    for index, label in labels.items():
        entry = by_name.get(label)
        if entry is None:
            candidates = [p for p in params if p[2].startswith(label) or label.startswith(p[2])]
            if len(candidates) == 1:
                entry = candidates[0]
        if entry is None:
            raise RuntimeError(f"Ardour's parameter {index} '{label}' has no counterpart in kavor-host's list")
        mapping[index] = entry
    return mapping


# ---------------------------------------------------------------------------------------------
# Running Ardour


class Run:
    """One ardour7-lua process with the trial script; its output goes to a log file."""

    def __init__(self, args, env, log_path, core_dir):
        self.log_path = log_path
        self.log = open(log_path, "w")
        # A crash leaves a core file ("core" in the working folder, by the kernel's default
        # pattern) for gdb to read the stacks from, without a debugger slowing Ardour down.
        self.core_dir = core_dir
        core_dir.mkdir(parents=True, exist_ok=True)
        for old in core_dir.glob("core*"):
            old.unlink()
        self.proc = subprocess.Popen(
            ["ardour7-lua", str(LUA_SCRIPT)] + [str(a) for a in args],
            stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
            env=env, start_new_session=True, cwd=core_dir,
            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_CORE,
                                                  (resource.RLIM_INFINITY, resource.RLIM_INFINITY)))

    def text(self):
        return self.log_path.read_text(errors="replace")

    def lines(self):
        return [line[6:] for line in self.text().splitlines() if line.startswith("TRIAL ")]

    def backtrace(self, bt_path):
        """Every thread's stack into BT_PATH; returns the text, with, for the innermost of Ardour's
        VST3 frames on the main thread, the call it stands in (e.g. Glib's Mutex::lock)."""
        def gdb(*commands):
            cmd = ["gdb", "-p", str(self.proc.pid), "-batch"]
            for c in commands:
                cmd += ["-ex", c]
            return subprocess.run(cmd, capture_output=True, text=True, timeout=90)
        try:
            result = gdb("thread apply all bt")
            text = result.stdout + result.stderr
            depth = next((n for n, (name, _) in enumerate(main_thread_frames(result.stdout))
                          if name.startswith("Steinberg::VST3PI::") or name.startswith("ARDOUR::")), None)
            if depth is not None:
                where = gdb("set print asm-demangle on", "thread 1", f"frame {depth}", "info symbol $pc", "x/i $pc - 5")
                lines = [l for l in where.stdout.splitlines() if " in section " in l or "call" in l]
                text += "\n--- the main thread's innermost Ardour frame\n" + "\n".join(lines) + "\n"
            bt_path.write_text(text)
            return text
        except (OSError, subprocess.TimeoutExpired) as e:
            bt_path.write_text(f"no backtrace: {e}\n")
            return ""

    def core_backtrace(self, bt_path, keep_core):
        """Every thread's stack from the core file into BT_PATH, the crashing thread first;
        returns the text ("" without a core file)."""
        cores = sorted(self.core_dir.glob("core*"))
        if not cores:
            bt_path.write_text("no core file was written\n")
            return ""
        core = cores[0]
        try:
            result = subprocess.run(
                ["gdb", "-batch", "-ex", "set pagination off", "-ex", "echo --- crashing thread\\n", "-ex", "bt",
                 "-ex", "echo --- all threads\\n", "-ex", "thread apply all bt",
                 str(ARDOUR_LIB / "luasession"), str(core)],
                capture_output=True, text=True, timeout=300)
            text = result.stdout + result.stderr
        except (OSError, subprocess.TimeoutExpired) as e:
            text = f"no backtrace: {e}\n"
        bt_path.write_text(text)
        if not keep_core:
            core.unlink()
        return text

    def kill(self):
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)  # our own process group, by its id
            except ProcessLookupError:
                pass
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            pass
        self.log.close()


def run_ardour(args, env, log_path, bt_path, hang_seconds, limit_seconds, hang_after, keep_core=False):
    """Runs one Ardour and waits for it. It is stuck when a step's begin line of HANG_AFTER has been
    printed more often than its end line for HANG_SECONDS, or when it runs past LIMIT_SECONDS.
    Returns (state, lines, stuck_step, backtrace text): state is done, hang, crash (died of a
    signal; the stacks come from its core file) or exited."""
    run = Run(args, env, log_path, log_path.parent / (log_path.stem + ".core.d"))
    start = time.monotonic()
    began = None
    try:
        while True:
            time.sleep(0.1)
            lines = run.lines()
            words = [line.split(" ", 1)[0] for line in lines]
            for start_marker, end_marker in hang_after:
                occurrence = words.count(start_marker)
                if occurrence > words.count(end_marker):
                    if began is None or began[0] != (start_marker, occurrence):
                        began = ((start_marker, occurrence), time.monotonic())
                    if time.monotonic() - began[1] > hang_seconds:
                        return "hang", lines, start_marker, run.backtrace(bt_path)
            rc = run.proc.poll()
            if rc is not None:
                lines = run.lines()
                if rc < 0:
                    return "crash", lines, signal.Signals(-rc).name, run.core_backtrace(bt_path, keep_core)
                state = "done" if any(line == "done" for line in lines) else "exited"
                return state, lines, None, ""
            if time.monotonic() - start > limit_seconds:
                stuck = lines[-1] if lines else "(nothing printed)"
                return "hang", lines, "after: " + stuck, run.backtrace(bt_path)
    finally:
        run.kill()


def main_thread_frames(bt):
    """[(function, library)] on the stack of gdb's Thread 1 (the Lua interpreter's, which is
    Ardour's main thread here), innermost first; the function is empty where gdb has no name."""
    frames, in_main = [], False
    for line in bt.splitlines():
        if line.startswith("Thread "):
            in_main = line.startswith("Thread 1 ")
            continue
        if line.startswith("---"):
            in_main = False
        if in_main:
            m = re.match(r"^#\d+\s+(?:0x[0-9a-f]+ in )?(.*?) \(.*?\)(?: at (\S+))?", line)
            if m:
                frames.append((m.group(1).strip(), Path(m.group(2)).name if m.group(2) else ""))
    return frames


def thread_frames(bt, section):
    """[(function, library)] of the first stack after the line SECTION ("--- crashing thread"),
    innermost first."""
    frames, inside = [], False
    for line in bt.splitlines():
        if line.startswith(section):
            inside = True
            continue
        if inside and (line.startswith("---") or (frames and not line.startswith("#"))):
            break
        # "#3  0x... in NAME (ARGS) at FILE|from LIB": NAME may hold " (" itself (templates)
        m = re.match(r"^#\d+\s+(?:(0x[0-9a-f]+) in )?(.*\))(?: (?:at|from) (.+))?$", line) if inside else None
        if m:
            call = re.match(r"^(.*) \((?:[^()]|\([^()]*\))*\)$", m.group(2))
            name = (call.group(1) if call else m.group(2)).strip() or ("?? " + (m.group(1) or "")).strip()
            frames.append((name, Path(m.group(3).strip()).name if m.group(3) else ""))
    return frames


def short_frames(frames, limit=10):
    """The frames as one line, innermost first, nameless ones as their library, the interpreter's
    own frames left out."""
    names = []
    for name, lib in frames:
        if name.startswith("luabridge") or name == "lua_pcallk":
            break
        if name.startswith("??"):
            name = name.replace("0x0000000000000000", "0x0") + (f" in {lib}" if lib else "")
        else:
            # the argument list: the outermost (...) group at the end, templates kept
            name = re.sub(r"\((?:[^()]|\([^()]*\))*\)( const)?$", "", name)
        names.append(name)
    return " <- ".join(names[:limit]) + (" <- ..." if len(names) > limit else "")


def plugin_on_stack(frames):
    """Whether the plug-in, or Ardour's code that hosts it, is on this stack."""
    return any(lib.startswith(PLUGIN_NAME) or "VST3PI::" in name or "VSTPlugin::" in name
               or "vst_callback" in name for name, lib in frames)


def main_thread_in_core(bt):
    """The frames of Ardour's main thread (the Lua interpreter's: the one that runs main) in a
    core's "thread apply all bt" (a core lists the crashing thread as thread 1)."""
    part = bt.split("--- all threads", 1)[-1]
    for m in re.finditer(r"^Thread \d+ .*$", part, re.M):
        frames = thread_frames(part[m.start():], m.group(0))
        if any(name == "main" for name, _ in frames):
            return frames
    return []


def summarise_frames(bt):
    """One line: the main thread's frames from the innermost through Ardour's load, and what the
    innermost Ardour frame calls."""
    frames = main_thread_frames(bt)
    if not frames:
        return "(no backtrace)"
    names = []
    for name, lib in frames:
        if name.startswith("luabridge") or name == "lua_pcallk":
            break
        names.append(name or f"?? in {lib}")
    text = " <- ".join(names[:8])
    call = re.search(r"call\s+\S+\s+<([^>]+)>", bt.split("--- the main thread's innermost Ardour frame")[-1]) \
        if "--- the main thread's" in bt else None
    where = re.search(r"^(\S.*?) in section", bt, re.M)
    if where:
        text += f"; {where.group(1)}"
        if call:
            text += f" is the return from call {call.group(1)}"
    return text


# ---------------------------------------------------------------------------------------------
# Reading the trial script's output


def snapshots(lines, tag):
    """[(seconds after the reference moment, {index: (ardour value, control value, label)})]"""
    current, result = {}, []
    for line in lines:
        parts = line.split(" ", 6)
        if parts[0] == "value" and parts[1] == tag:
            current[int(parts[3])] = (float(parts[4]), float(parts[5]), parts[6] if len(parts) > 6 else "")
        elif parts[0] == "snapshot-end" and parts[1] == tag:
            result.append((float(parts[2]), current))
            current = {}
    return result


def field(lines, key):
    for line in lines:
        parts = line.split()
        if parts and parts[0] == key:
            return parts[1:]
    return None


def differences(values, mapping):
    """The parameters whose Ardour value or control value is not the reference's."""
    diffs = []
    for index, (value, shown, label) in sorted(values.items()):
        want = mapping[index][4]
        if abs(value - want) > TOLERANCE or not (abs(shown - want) <= TOLERANCE):
            diffs.append((index, label, value, shown, want, mapping[index][3]))
    return diffs


def describe(diffs, previous=None, limit=6):
    out = []
    for index, label, value, shown, want, want_text in diffs[:limit]:
        text = f"{label} ardour={value:.4f}"
        if abs(shown - value) > TOLERANCE:
            text += f" knob={shown:.4f}"
        text += f" program={want:.4f} ({want_text})"
        if previous is not None and index in previous:
            text += f" before={previous[index][0]:.4f}"
        out.append(text)
    more = f", +{len(diffs) - limit} more" if len(diffs) > limit else ""
    return "; ".join(out) + more


def settle_time(snaps, mapping):
    """Seconds after the load's return from which every snapshot shows the program's values, or
    None; with the differences left in the last snapshot."""
    settled = None
    for t, values in snaps:
        if differences(values, mapping):
            settled = None
        elif settled is None:
            settled = t
    last_diffs = differences(snaps[-1][1], mapping) if snaps else []
    return settled, last_diffs


def level_of(lines, tag):
    for line in lines:
        parts = line.split()
        if parts[:2] == ["level", tag]:
            return max(float(parts[2]), float(parts[3]))
    return None


def saved_values(session_file):
    """What Ardour wrote for the plug-in into the session file: the insert's control values
    {name: value} and, for a VST3, Ardour's copy of the plug-in's values {param id: value}."""
    tree = ET.parse(session_file)
    for proc in tree.iter("Processor"):
        if proc.get("type") not in ("vst3", "lxvst") or proc.get("name") != PLUGIN_NAME:
            continue
        controls = {c.get("name"): float(c.get("value")) for c in proc.findall("Controllable")
                    if c.get("value") is not None}
        ports = {int(p.get("id")): float(p.get("value")) for p in proc.findall("vst3/Port")}
        return controls, ports
    return None, None


# ---------------------------------------------------------------------------------------------
# The scenarios


class Trial:
    def __init__(self, opts):
        self.opts = opts
        self.plugin = Path(opts.plugin).resolve()
        self.format = "VST3" if self.plugin.suffix == ".vst3" else "LXVST"
        self.work = Path(opts.workdir).resolve() if opts.workdir else \
            Path(tempfile.mkdtemp(prefix="kavor-ardour-trial."))
        self.work.mkdir(parents=True, exist_ok=True)
        self.results = []
        # (scenario, run, verdict, round reached, rounds done, the plug-in on the crashing stack)
        self.teardown_results = []

    # -- the private world Ardour and the hosts run in

    def prepare(self):
        home = self.work / "home"
        plugins = self.work / "plugins"
        for d in (home, plugins / "vst3", plugins / "vst", self.work / "logs"):
            d.mkdir(parents=True, exist_ok=True)
        env = {k: v for k, v in os.environ.items()
               if k not in ("VST3_PATH", "LXVST_PATH", "VST_PATH", "LADSPA_PATH", "LV2_PATH")}
        env.update({
            "HOME": str(home),
            "XDG_CONFIG_HOME": str(home / ".config"),
            "XDG_CACHE_HOME": str(home / ".cache"),
            "XDG_DATA_HOME": str(home / ".local/share"),
            # No X server: a name without a colon makes X clients give up before connecting.
            "DISPLAY": "no-display",
            "VST3_PATH": str(plugins / "vst3"),
            "LXVST_PATH": str(plugins / "vst"),
            "LV2_PATH": str(plugins / "lv2"),
            "LADSPA_PATH": str(plugins / "ladspa"),
        })
        self.env = env
        # A copy, so that a rebuild meanwhile does not change what is tried.
        if self.format == "VST3":
            target = plugins / "vst3" / self.plugin.name
            shutil.rmtree(target, ignore_errors=True)
            shutil.copytree(self.plugin, target)
            scanner = ARDOUR_LIB / "ardour-vst3-scanner"
        else:
            target = plugins / "vst" / self.plugin.name
            shutil.copy2(self.plugin, target)
            scanner = ARDOUR_LIB / "ardour-vst-scanner"
        self.copy = target
        # Ardour's headless interpreter reads only its plug-in cache: the scanner writes it.
        scan_env = dict(env, LD_LIBRARY_PATH=str(ARDOUR_LIB))
        result = subprocess.run([str(scanner), "-f", str(target)], env=scan_env,
                                capture_output=True, text=True, timeout=120)
        (self.work / "logs" / "scan.log").write_text(result.stdout + result.stderr)
        if result.returncode != 0:
            raise RuntimeError(f"{scanner.name} failed on {target}: see {self.work}/logs/scan.log")

        self.initial, programs, self.program_ref = reference_values(
            self.opts.reference_host, self.copy, self.opts.program, env, self.work / "logs" / "program.state")
        if self.opts.program not in programs:
            raise RuntimeError(f"the plug-in has no program {self.opts.program}")
        self.label = programs[self.opts.program]
        if not any(abs(a[4] - b[4]) > TOLERANCE for a, b in zip(self.initial, self.program_ref)
                   if a[2] != "Program"):
            raise RuntimeError(f"program {self.opts.program} has a fresh instance's values: nothing to tell apart")

    # -- one scenario

    def ardour(self, mode, session, log_name, hang_after, extra=(), limit=None):
        args = [mode, session, PLUGIN_NAME, self.format, self.opts.program, self.opts.watch, self.label] + list(extra)
        logs = self.work / "logs"
        limit = limit or self.opts.hang_seconds + 60 + 2 * self.opts.watch
        return run_ardour(args, self.env, logs / f"{log_name}.log", logs / f"{log_name}.bt.txt",
                          self.opts.hang_seconds, limit, hang_after, self.opts.keep_cores)

    def verdict(self, name, run_no, word, text):
        self.results.append(word)
        say(f"{word:<5} {name:<8} run {run_no}: {text}")

    def check_before(self, lines, labels_from):
        """Ardour's values before the load against a fresh instance's in kavor-host: the two read
        values alike, else nothing below means anything."""
        before = snapshots(lines, labels_from)
        if not before:
            return None, None, "Ardour printed no values before the load"
        values = before[-1][1]
        labels = {i: v[2] for i, v in values.items()}
        mapping_initial = match_reference(labels, self.initial)
        mapping_program = match_reference(labels, self.program_ref)
        diffs = differences(values, mapping_initial)
        if diffs:
            return None, None, ("before the load Ardour's values are not a fresh instance's in kavor-host, so the "
                                "two are not read alike: " + describe(diffs))
        return mapping_program, values, None

    def teardown(self, name, run_no):
        """--rounds rounds of a load and the plug-in taken down at once, in one Ardour."""
        mode, source, transport = TEARDOWN[name]
        session = self.work / "sessions" / f"{name}-{run_no}"
        shutil.rmtree(session, ignore_errors=True)
        session.parent.mkdir(parents=True, exist_ok=True)
        if mode == "close":
            session.mkdir()  # each round's session gets a folder of its own in here
        log_name = f"{name}-{run_no}"
        rounds = self.opts.rounds
        limit = self.opts.hang_seconds + 60 + rounds * (12 if mode == "close" else 6)
        state, lines, stuck, stacks = self.ardour(mode, session, log_name, STEPS,
                                                  [source, transport, rounds], limit)
        where = f"(log {self.work}/logs/{log_name}.log, stacks {log_name}.bt.txt)"
        began = [int(line.split()[1]) for line in lines if line.startswith("round ") and line.endswith(" begin")]
        ended = [int(line.split()[1]) for line in lines if line.startswith("round ") and line.endswith(" end")]
        round_now = began[-1] if began else 0
        words = [line.split(" ", 1)[0] for line in lines]
        open_steps = [b for b, e in STEPS if words.count(b) > words.count(e)]
        if open_steps:
            moment = "during " + STEP_NAMES[open_steps[0]]
        else:
            moment = "after the line '" + (lines[-1] if lines else "") + "'"
        if transport == "rolling" and any(line.split()[1] == "stopped" for line in lines if line.startswith("transport ")):
            self.teardown_results.append((name, run_no, "ERROR", round_now, len(ended), False))
            self.verdict(name, run_no, "ERROR", f"the transport was not rolling at a load {where}")
            return
        loads = [float(line.split()[3]) for line in lines if line.startswith("load-end ")]
        what = {"program": f"program {self.opts.program} '{self.label}'",
                "user": f"user preset 'Trial {self.label}'", "none": "no load"}[source]
        head = f"{mode} after {what}, transport {transport}"
        if state == "crash":
            crashing = thread_frames(stacks, "--- crashing thread")
            origin = ("the plug-in or Ardour's hosting of it on the crashing thread" if plugin_on_stack(crashing)
                      else "no frame of the plug-in or of its hosting on the crashing thread")
            self.teardown_results.append((name, run_no, "CRASH", round_now, len(ended), plugin_on_stack(crashing)))
            self.verdict(name, run_no, "CRASH",
                         f"{head}: {stuck} in round {round_now} of {rounds} ({len(ended)} rounds done), "
                         f"{moment} ({origin}); crashing thread: {short_frames(crashing, 8) or '(no core)'}; "
                         f"main thread: {short_frames(main_thread_in_core(stacks), 8) or '?'} {where}")
            return
        if state == "hang":
            step = STEP_NAMES.get(stuck, stuck)
            self.teardown_results.append((name, run_no, "HANG", round_now, len(ended), True))
            self.verdict(name, run_no, "HANG",
                         f"{head}: in round {round_now} of {rounds}, {step} did not return within "
                         f"{self.opts.hang_seconds} s; main thread: {summarise_frames(stacks)}; Ardour killed {where}")
            return
        error = field(lines, "error")
        if error or state != "done" or len(ended) != rounds:
            self.teardown_results.append((name, run_no, "ERROR", round_now, len(ended), False))
            self.verdict(name, run_no, "ERROR", " ".join(error) if error else
                         f"Ardour ended early (round {round_now}, {len(ended)} rounds done) {where}")
            return
        self.teardown_results.append((name, run_no, "PASS", round_now, len(ended), False))
        timing = ""
        if loads:
            timing = f"; load_preset returned in at most {max(loads):.3f} s"
        gaps = [float(line.split()[1]) for line in lines if line.startswith("close-after-load ")]
        if gaps:
            timing += f"; closed {1000 * min(gaps):.1f}-{1000 * max(gaps):.1f} ms after the load returned"
        takedown = [float(line.split()[3]) for line in lines if line.startswith(("release-end ", "close-end "))]
        if takedown:
            timing += f"; taking it down took at most {max(takedown):.3f} s"
        self.verdict(name, run_no, "PASS", f"{head}: {rounds} of {rounds} rounds, no crash, no hang{timing}")

    def scenario(self, name, run_no):
        if name in TEARDOWN:
            self.teardown(name, run_no)
            return
        session = self.work / "sessions" / f"{name}-{run_no}"
        shutil.rmtree(session, ignore_errors=True)
        session.parent.mkdir(parents=True, exist_ok=True)
        log_name = f"{name}-{run_no}"
        state, lines, stuck, frames = self.ardour(
            name, session, log_name, [("load-begin", "load-end"), ("saved-begin", "saved")])
        error = field(lines, "error")
        if state == "crash":
            self.verdict(name, run_no, "CRASH",
                         f"{stuck}; crashing thread: {short_frames(thread_frames(frames, '--- crashing thread'))} "
                         f"(log {self.work}/logs/{log_name}.log, stacks {log_name}.bt.txt)")
            return
        if state == "hang":
            steps = {"load-begin": "load_preset", "saved-begin": "saving the session"}
            if stuck in steps:
                what = f"{steps[stuck]} did not return within {self.opts.hang_seconds} s"
            else:
                what = f"Ardour did not finish in time (last line: {stuck})"
            transport = field(lines, "transport")
            if transport:
                what = f"transport {transport[0]}; {what}"
            self.verdict(name, run_no, "HANG",
                         f"{what}; main thread: {summarise_frames(frames)}; Ardour killed "
                         f"(log {self.work}/logs/{log_name}.log, stacks {log_name}.bt.txt)")
            return
        if error or state != "done":
            self.verdict(name, run_no, "ERROR", " ".join(error) if error else
                         f"Ardour ended early, see {self.work}/logs/{log_name}.log")
            return

        mapping, before_values, problem = self.check_before(lines, "before")
        if problem:
            self.verdict(name, run_no, "ERROR", problem)
            return
        load_seconds = float(field(lines, "load-end")[2])
        after = snapshots(lines, "after")
        settled, last_diffs = settle_time(after, mapping)
        n = len(mapping)
        changed = sum(1 for i in mapping if abs(before_values[i][0] - mapping[i][4]) > TOLERANCE)
        transport = field(lines, "transport") or ["?"]
        if transport[0] != ("rolling" if name == "rolling" else "stopped"):
            self.verdict(name, run_no, "ERROR", f"the transport was {transport[0]} at the load")
            return
        head = (f"transport {transport[0]}; load_preset returned in {load_seconds:.3f} s; "
                f"program {self.opts.program} '{self.label}' "
                f"differs from the fresh instance in {changed} of {n}")
        ok = settled is not None and settled <= self.opts.within + 1e-9
        if settled is None:
            detail = (f"{after[-1][0]:.2f} s after the return Ardour still shows {len(last_diffs)} of {n} values "
                      f"other than the program's: {describe(last_diffs, before_values)}")
        elif not ok:
            detail = f"Ardour shows the program's {n} values only {settled:.2f} s after the return"
        else:
            detail = f"Ardour shows the program's {n} values {settled:.2f} s after the return, and keeps them"
        levels = (level_of(lines, "before"), level_of(lines, "after"))
        sound = ""
        if None not in levels:
            sound = f"; output for the -18 dBFS sines {levels[0]:.2f} dBFS before, {levels[1]:.2f} after"

        if name != "save":
            self.verdict(name, run_no, "PASS" if ok else "FAIL", f"{head}; {detail}{sound}")
            return

        # -- save: what went into the file, and what a new Ardour makes of it
        saved_after = field(lines, "save-after-load")
        file_note = ""
        session_file = session / "trial.ardour"
        controls, ports = saved_values(session_file) if session_file.exists() else (None, None)
        if controls is None:
            file_note = "; the session file has no values for the plug-in"
        else:
            by_name = {entry[2]: entry for entry in mapping.values()}
            by_id = {entry[1]: entry for entry in mapping.values()}
            stale = [(by_name[k][2], v, by_name[k][4]) for k, v in controls.items()
                     if k in by_name and abs(v - by_name[k][4]) > TOLERANCE]
            stale_ports = [i for i, v in ports.items() if i in by_id and abs(v - by_id[i][4]) > TOLERANCE]
            counted = len([k for k in controls if k in by_name])
            file_note = f"; saved {saved_after[0]} s after the return, the file holds "
            if stale:
                file_note += (f"{len(stale)} of {counted} control values other than the program's ("
                              + "; ".join(f"{l} file={v:.4f} program={w:.4f}" for l, v, w in stale[:3])
                              + (", ..." if len(stale) > 3 else "") + ")")
            else:
                file_note += f"the program's {counted} control values"
            if ports:
                file_note += f" and {len(stale_ports)} of {len(ports)} stale values in Ardour's copy of the plug-in's"
        state2, lines2, stuck2, frames2 = self.ardour("reopen", session, log_name + "-reopen",
                                                      [("opened-begin", "opened")])
        error2 = field(lines2, "error")
        if state2 == "hang":
            what = (f"opening the saved session did not return within {self.opts.hang_seconds} s"
                    if stuck2 == "opened-begin" else f"the reopening Ardour did not finish in time ({stuck2})")
            self.verdict(name, run_no, "HANG",
                         f"{head}; {what}; main thread: {summarise_frames(frames2)}; Ardour killed "
                         f"(log {self.work}/logs/{log_name}-reopen.log)")
            return
        if error2 or state2 != "done":
            self.verdict(name, run_no, "ERROR", " ".join(error2) if error2 else
                         f"the reopening Ardour ended early, see {self.work}/logs/{log_name}-reopen.log")
            return
        reopened = snapshots(lines2, "reopened")
        r_settled, r_diffs = settle_time(reopened, mapping)
        r_ok = r_settled is not None and r_settled <= self.opts.within + 1e-9
        if r_settled is None:
            r_detail = (f"reopened, Ardour shows {len(r_diffs)} of {n} values other than the program's: "
                        f"{describe(r_diffs, before_values)}")
        else:
            r_detail = f"reopened, Ardour shows the program's {n} values {r_settled:.2f} s after the open"
        level_reopened = level_of(lines2, "reopened")
        s_ok = True
        if levels[1] is not None and level_reopened is not None:
            s_ok = abs(level_reopened - levels[1]) <= SOUND_TOLERANCE_DB
            tells = abs(levels[1] - levels[0]) > SOUND_TOLERANCE_DB
            r_detail += (f"; it sounds {'like' if s_ok else 'unlike'} the program did before the save "
                         f"({level_reopened:.2f} vs {levels[1]:.2f} dBFS"
                         + ("" if tells else "; this sine's level does not tell this program from the fresh instance's")
                         + ")")
        # What counts here is the reopened session; the values before it are for the record.
        word = "PASS" if (r_ok and s_ok) else "FAIL"
        self.verdict(name, run_no, word, f"{head}; {r_detail}; before the reopen: {detail}{file_note}")

    def run(self):
        say(f"Ardour trial of {self.plugin} ({self.format}), program {self.opts.program}; "
            f"work folder {self.work}")
        try:
            self.prepare()
        except (RuntimeError, OSError, subprocess.TimeoutExpired) as e:
            say(f"ERROR setup: {e}")
            return 2
        say(f"reference: kavor-host, program {self.opts.program} '{self.label}', "
            f"{len([p for p in self.program_ref if p[2] != 'Program'])} values")
        for name in self.opts.scenarios:
            for run_no in range(1, self.opts.runs + 1):
                self.scenario(name, run_no)
        for name in [n for n in self.opts.scenarios if n in TEARDOWN]:
            runs = [r for r in self.teardown_results if r[0] == name]
            bad = [r for r in runs if r[2] != "PASS"]
            rounds_done = sum(r[4] for r in runs)
            crashes = [r for r in bad if r[2] == "CRASH"]
            text = (f"{name}: {len(runs)} runs, {rounds_done} rounds done, {len(crashes)} crashed "
                    f"({sum(1 for r in crashes if r[5])} with the plug-in or its hosting on the crashing thread), "
                    f"{sum(1 for r in bad if r[2] == 'HANG')} hung, {sum(1 for r in bad if r[2] == 'ERROR')} could not run")
            if bad:
                text += " (in round " + ", ".join(str(r[3]) for r in bad) + ")"
            say(text)
        counts = {w: self.results.count(w) for w in ("PASS", "FAIL", "HANG", "CRASH", "ERROR")}
        say("Summary: " + ", ".join(f"{v} {k}" for k, v in counts.items()) + f" (logs in {self.work}/logs)")
        return 0 if counts["PASS"] == len(self.results) and self.results else 1


def default_reference_host():
    for build in sorted(ROOT.glob("build/*/tools/host/kavor-host")):
        return build
    return None


def main():
    # Stopped from outside (run-trial.sh's timeout), still end the Ardour under way: the finally
    # in run_ardour kills it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(124))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("plugin", help="the VST3 bundle (.vst3) or the VST2 plug-in (.so) to try")
    parser.add_argument("scenarios", nargs="*", metavar="scenario",
                        help="stopped, rolling, save, userpreset (default: the first three); "
                             + ", ".join(TEARDOWN) + "; or the groups remove, close, teardown (both)")
    parser.add_argument("--program", type=int, default=3, help="factory program to load (default 3)")
    parser.add_argument("--runs", type=int, default=1, help="runs of each scenario (default 1)")
    parser.add_argument("--rounds", type=int, default=20,
                        help="load-and-take-down rounds in each run of a remove-/close- scenario (default 20)")
    parser.add_argument("--keep-cores", action="store_true",
                        help="keep the core file of a crashed Ardour beside its log (default: only its stacks)")
    parser.add_argument("--within", type=float, default=0.3,
                        help="seconds after load_preset returns by which Ardour must show the values (0.3)")
    parser.add_argument("--watch", type=float, default=1.0, help="seconds Ardour's values are watched (1.0)")
    parser.add_argument("--hang-seconds", type=int, default=10,
                        help="a load that has not returned after this many seconds is a hang (10)")
    parser.add_argument("--reference-host", default=os.environ.get("KAVOR_HOST") or default_reference_host(),
                        help="the project's kavor-host (default: build/*/tools/host/kavor-host)")
    parser.add_argument("--workdir", help="where sessions and logs go (default: a new folder in /tmp)")
    opts = parser.parse_args()
    opts.scenarios = [n for s in (opts.scenarios or ["stopped", "rolling", "save"]) for n in GROUPS.get(s, [s])]
    unknown = [s for s in opts.scenarios if s not in LOAD_SCENARIOS and s not in TEARDOWN]
    if unknown:
        parser.error(f"unknown scenario {', '.join(unknown)}: one of {', '.join(LOAD_SCENARIOS)}, "
                     f"{', '.join(TEARDOWN)}, or a group: {', '.join(GROUPS)}")
    if opts.rounds < 1:
        parser.error("--rounds must be at least 1")
    if not opts.reference_host or not Path(opts.reference_host).exists():
        say("ERROR setup: no kavor-host; build it: cmake --build build/tests --target kavor-host")
        return 2
    if shutil.which("ardour7-lua") is None:
        say("ERROR setup: no ardour7-lua; run tools/ardour_trial/install-ardour.sh")
        return 2
    if not Path(opts.plugin).exists():
        say(f"ERROR setup: no plug-in at {opts.plugin}")
        return 2
    return Trial(opts).run()


if __name__ == "__main__":
    sys.exit(main())
