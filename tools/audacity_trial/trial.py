#!/usr/bin/env python3
"""Applies the VST2 plug-in to a tone in Debian's Audacity 3.2 (headless: a private Xvfb, driven
through Audacity's mod-script-pipe module), exports the result and compares it, sample by sample,
with the same plug-in rendered by the project's kavor-host at the project's rate and at 44.1 kHz.
See README.md beside this file. Standard library only."""

import argparse
import datetime
import glob
import math
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

AUDACITY = "/usr/bin/audacity"
SCRIPT_MODULE = "/usr/lib/audacity/modules/mod-script-pipe.so"
PLUGIN_NAME = "VNL Kavor XQ"
AUDACITY_BLOCK = 8192   # Audacity 3.2's VST buffer size unless its options change it


class TrialError (Exception):
    """The trial could not run as meant."""


# ---------------------------------------------------------------------------------------------
# Float WAV files

def write_wav (path, rate, channels):
    frames = len (channels[0])
    data = bytearray()

    for i in range (frames):
        for channel in channels:
            data += struct.pack ("<f", channel[i])

    fmt = struct.pack ("<HHIIHH", 3, len (channels), rate, rate * len (channels) * 4, len (channels) * 4, 32)
    body = b"WAVE" + b"fmt " + struct.pack ("<I", len (fmt)) + fmt + b"data" + struct.pack ("<I", len (data)) + bytes (data)

    with open (path, "wb") as f:
        f.write (b"RIFF" + struct.pack ("<I", len (body)) + body)


def read_wav (path):
    """(rate, channels as lists of floats) of a 32-bit float or 16/24/32-bit integer WAV."""
    with open (path, "rb") as f:
        data = f.read()

    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise TrialError (path + " is not a WAV file")

    at, fmt, samples = 12, None, None

    while at + 8 <= len (data):
        tag, size = data[at:at + 4], struct.unpack ("<I", data[at + 4:at + 8])[0]
        chunk = data[at + 8:at + 8 + size]

        if tag == b"fmt ":
            fmt = struct.unpack ("<HHIIHH", chunk[:16])
            if fmt[0] == 0xFFFE and len (chunk) >= 26:   # extensible: the sub-format's first two bytes
                fmt = (struct.unpack ("<H", chunk[24:26])[0],) + fmt[1:]
        elif tag == b"data":
            samples = chunk

        at += 8 + size + (size & 1)

    if fmt is None or samples is None:
        raise TrialError (path + " has no fmt or data chunk")

    encoding, count, rate, _, _, bits = fmt
    width = bits // 8
    frames = len (samples) // (width * count)

    if encoding == 3 and bits == 32:
        values = struct.unpack ("<%df" % (frames * count), samples[:frames * count * 4])
    elif encoding == 1 and bits in (16, 32):
        scale = float (1 << (bits - 1))
        values = [v / scale for v in struct.unpack ("<%d%s" % (frames * count, "h" if bits == 16 else "i"),
                                                    samples[:frames * count * width])]
    elif encoding == 1 and bits == 24:
        values = []
        for i in range (frames * count):
            b = samples[3 * i:3 * i + 3]
            values.append (int.from_bytes (b, "little", signed=True) / float (1 << 23))
    else:
        raise TrialError ("%s: WAV encoding %d with %d bits is not read here" % (path, encoding, bits))

    return rate, [list (values[c::count]) for c in range (count)], (encoding, bits)


def make_tone (seconds, rate):
    """A 1 kHz tone in bursts, -6 dBFS for 100 ms and -26 dBFS for 100 ms in turn, so that the
    compressor's attack and release are heard; left and right alike but for the first sample."""
    frames = int (seconds * rate)
    burst = int (0.1 * rate)
    left = [(0.5 if (i // burst) % 2 == 0 else 0.05) * math.sin (2.0 * math.pi * 1000.0 * i / rate) for i in range (frames)]
    right = list (left)
    return [left, right]


# ---------------------------------------------------------------------------------------------
# A private Audacity on a private display

def free_display():
    for number in range (100, 400):
        if not os.path.exists ("/tmp/.X11-unix/X%d" % number) and not os.path.exists ("/tmp/.X%d-lock" % number):
            return number

    raise TrialError ("no free X display number from 100 to 399")


def stop_process (process, seconds=10):
    if process is None or process.poll() is not None:
        return

    try:
        os.killpg (process.pid, signal.SIGTERM)
    except ProcessLookupError:
        return

    try:
        process.wait (seconds)
    except subprocess.TimeoutExpired:
        os.killpg (process.pid, signal.SIGKILL)
        process.wait()


class PrivateWorld:
    """HOME, configuration, temporary folder and VST folder of Audacity's own, in the work folder."""

    def __init__ (self, workdir, plugin):
        self.home = os.path.join (workdir, "home")
        self.config = os.path.join (self.home, ".config", "audacity")
        self.temp = os.path.join (workdir, "audacity-temp")
        self.vst = os.path.join (workdir, "vst")

        for folder in (self.config, self.temp, self.vst):
            os.makedirs (folder, exist_ok=True)

        self.plugin = os.path.join (self.vst, os.path.basename (plugin))
        shutil.copy2 (plugin, self.plugin)
        self.write_config()

    def write_config (self):
        # mod-script-pipe counts as enabled only with the path and the time stamp Audacity itself
        # would write (local time); without them Audacity leaves a module it finds switched off.
        stamp = datetime.datetime.fromtimestamp (os.path.getmtime (SCRIPT_MODULE)).strftime ("%Y-%m-%dT%H:%M:%S")
        text = "\n".join ([
            "PrefsVersion=1.1.1r1",
            "[Version]", "Major=3", "Minor=2", "Micro=4",
            "[Module]", "mod-script-pipe=1",
            "[ModulePath]", "mod-script-pipe=" + SCRIPT_MODULE,
            "[ModuleDateTime]", "mod-script-pipe=" + stamp,
            "[Directories]", "TempDir=" + self.temp,
            "[GUI]", "ShowSplashScreen=0",
            # WAV exports as 32-bit float (libsndfile's WAV 0x10000, float 0x6): no rounding, no dither.
            "[FileFormats/ExportFormat_SF1_Type]", "WAV_10000=6",
            ""])

        with open (os.path.join (self.config, "audacity.cfg"), "w") as f:
            f.write (text)

    def forget_projects (self):
        """What an ended Audacity leaves behind that the next start would offer to recover."""
        for entry in glob.glob (os.path.join (self.temp, "*")):
            if os.path.isdir (entry):
                shutil.rmtree (entry, ignore_errors=True)
            else:
                os.remove (entry)

        path = os.path.join (self.config, "audacity.cfg")
        kept, skipping = [], False

        with open (path) as f:
            for line in f:
                if line.startswith ("["):
                    skipping = line.strip() == "[ActiveProjects]"
                if not skipping:
                    kept.append (line)

        with open (path, "w") as f:
            f.writelines (kept)

    def plugin_registered (self):
        path = os.path.join (self.config, "pluginregistry.cfg")

        if not os.path.exists (path):
            return False

        with open (path, errors="replace") as f:
            return ("Path=" + self.plugin) in f.read()

    def environment (self, display):
        env = dict (os.environ)
        env.update ({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join (self.home, ".config"),
            "XDG_DATA_HOME": os.path.join (self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join (self.home, ".cache"),
            "DISPLAY": ":%d" % display,
            "VST_PATH": self.vst,   # only our copy is scanned
        })
        return env


class ScriptPipe:
    """Audacity's scripting pipes. The module serves one client at a time and makes new pipes
    when it leaves; a command that comes before Audacity's main window is up is never answered,
    so the first one is tried again on a new connection until Audacity answers."""

    def __init__ (self, seconds):
        uid = os.getuid()
        self.to_path = "/tmp/audacity_script_pipe.to.%d" % uid
        self.from_path = "/tmp/audacity_script_pipe.from.%d" % uid
        self.to_fd = self.from_fd = None
        deadline = time.monotonic() + seconds

        while True:
            self.connect (deadline)

            try:
                self.command ("Message: Text=ready", 10)
                return
            except TrialError:
                if time.monotonic() > deadline:
                    raise TrialError ("Audacity did not answer on its scripting pipe within %d s" % seconds)
                self.close()

    def connect (self, deadline):
        # The module's pipes are made anew for each client: wait for a pair younger than the
        # last one used.
        while True:
            try:
                made = os.stat (self.to_path).st_mtime_ns, os.stat (self.from_path).st_mtime_ns
                if made != getattr (self, "made", None):
                    break
            except FileNotFoundError:
                pass
            if time.monotonic() > deadline:
                raise TrialError ("Audacity made no scripting pipes in time")
            time.sleep (0.2)

        self.made = made
        # Non-blocking opens, so that an Audacity that never reads cannot hold the trial.
        self.to_fd = self.open_when_ready (self.to_path, os.O_WRONLY, deadline)
        self.from_fd = self.open_when_ready (self.from_path, os.O_RDONLY, deadline)
        self.pending = b""

    @staticmethod
    def open_when_ready (path, mode, deadline):
        while True:
            try:
                return os.open (path, mode | os.O_NONBLOCK)
            except OSError:
                if time.monotonic() > deadline:
                    raise TrialError ("Audacity's scripting pipe %s did not open" % path)
                time.sleep (0.2)

    def command (self, text, seconds):
        """Audacity's answer, its lines; raises TrialError on a failure or after `seconds`."""
        try:
            os.write (self.to_fd, (text + "\n").encode())
        except OSError as error:
            raise TrialError ("%s: Audacity's pipe took no command (%s)" % (text, error))

        deadline = time.monotonic() + seconds
        lines = []

        while True:
            while b"\n" in self.pending:
                line, self.pending = self.pending.split (b"\n", 1)
                line = line.decode (errors="replace")

                if line == "" and lines and lines[-1].startswith ("BatchCommand finished:"):
                    if not lines[-1].endswith ("OK"):
                        raise TrialError ("%s: %s" % (text, " / ".join (lines)))
                    return lines[:-1]

                lines.append (line)

            remaining = deadline - time.monotonic()

            if remaining <= 0:
                raise TrialError ("%s: no answer within %d s" % (text, seconds))

            ready, _, _ = select.select ([self.from_fd], [], [], min (remaining, 1.0))

            if ready:
                chunk = os.read (self.from_fd, 65536)

                if not chunk:
                    time.sleep (0.05)   # no writer yet; an answer is still to come
                self.pending += chunk

    def close (self):
        for fd in (self.to_fd, self.from_fd):
            if fd is not None:
                os.close (fd)

        self.to_fd = self.from_fd = None


class Audacity:
    def __init__ (self, world, display, log):
        self.world = world
        self.display = display
        self.log = log
        self.process = None

    def start (self):
        uid = os.getuid()

        for path in ("/tmp/audacity_script_pipe.to.%d" % uid, "/tmp/audacity_script_pipe.from.%d" % uid):
            if os.path.exists (path):
                if subprocess.run (["pgrep", "-u", str (uid), "-x", "audacity"], stdout=subprocess.DEVNULL).returncode == 0:
                    raise TrialError ("another Audacity of this user is running (%s exists): one trial at a time" % path)
                os.remove (path)

        self.process = subprocess.Popen ([AUDACITY], env=self.world.environment (self.display),
                                         stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)

    def stop (self):
        stop_process (self.process)
        self.process = None
        self.world.forget_projects()

        # Its scripting pipes outlive it; the next start would find them.
        for path in glob.glob ("/tmp/audacity_script_pipe.*.%d" % os.getuid()):
            os.remove (path)


def find_plugin_command (pipe):
    lines = pipe.command ("GetInfo: Type=Commands Format=Brief", 60)

    for line in lines:
        fields = [f for f in line.strip().split ('"') if f.strip()]

        if len (fields) >= 2 and fields[1] == PLUGIN_NAME:
            return fields[0]

    return None


# ---------------------------------------------------------------------------------------------
# The comparison

def compare (label, audacity, reference, shifts):
    """How Audacity's output compares with a reference shifted by each of `shifts` samples
    (Audacity removes the latency it is told): the best shift, the largest difference over the
    frames both hold, and how many samples differ at all."""
    best = None

    for shift in shifts:
        frames = min (len (audacity[0]), len (reference[0]) - shift)

        if frames <= 0:
            continue

        largest, differing = 0.0, 0

        for a, r in zip (audacity, reference):
            for i in range (frames):
                d = abs (a[i] - r[i + shift])
                if d > 0.0:
                    differing += 1
                    largest = max (largest, d)

        if best is None or largest < best[1]:
            best = (shift, largest, differing, frames * len (audacity))

    shift, largest, differing, total = best
    db = "-inf" if largest == 0.0 else "%.1f" % (20.0 * math.log10 (largest))
    print ("    against %s: aligned by %d samples, largest difference %.3g (%s dBFS), %d of %d samples differ"
           % (label, shift, largest, db, differing, total))
    return largest == 0.0


# ---------------------------------------------------------------------------------------------

def main():
    here = os.path.dirname (os.path.abspath (__file__))
    root = os.path.dirname (os.path.dirname (here))
    default_host = (glob.glob (os.path.join (root, "build", "*", "tools", "host", "kavor-host")) or [None])[0]

    parser = argparse.ArgumentParser (description=__doc__)
    parser.add_argument ("plugin", help="the VST2 plug-in (.so)")
    parser.add_argument ("--rates", type=int, nargs="+", default=[48000, 96000], help="project rates to try (default 48000 96000)")
    parser.add_argument ("--seconds", type=float, default=2.0, help="length of the tone (default 2)")
    parser.add_argument ("--reference-host", default=os.environ.get ("KAVOR_HOST", default_host), help="kavor-host")
    parser.add_argument ("--workdir", help="work folder (default a new /tmp/kavor-audacity-trial.*, kept)")
    parser.add_argument ("--timeout", type=float, default=120.0, help="seconds any one step may take (default 120)")
    args = parser.parse_args()

    if not os.path.isfile (args.plugin):
        print ("ERROR: no plug-in at " + args.plugin)
        return 2

    if not args.reference_host or not os.access (args.reference_host, os.X_OK):
        print ("ERROR: no kavor-host (build it, or give --reference-host)")
        return 2

    for program in (AUDACITY, SCRIPT_MODULE, shutil.which ("Xvfb") or "/nonexistent"):
        if not os.path.exists (program):
            print ("ERROR: %s is missing (tools/audacity_trial/install-audacity.sh)" % program)
            return 2

    workdir = args.workdir or tempfile.mkdtemp (prefix="kavor-audacity-trial.")
    os.makedirs (workdir, exist_ok=True)
    print ("work folder: " + workdir)
    world = PrivateWorld (workdir, os.path.abspath (args.plugin))
    log = open (os.path.join (workdir, "audacity.log"), "ab")
    display = free_display()
    xvfb = subprocess.Popen (["Xvfb", ":%d" % display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                             stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    audacity = Audacity (world, display, log)
    pipe = None
    results = {}

    try:
        deadline = time.monotonic() + 10

        while not os.path.exists ("/tmp/.X11-unix/X%d" % display):
            if xvfb.poll() is not None or time.monotonic() > deadline:
                raise TrialError ("Xvfb :%d did not start" % display)
            time.sleep (0.1)

        # First start: Audacity scans the new plug-in (in a process of its own) and registers it;
        # its effect list takes it at the next start.
        audacity.start()
        deadline = time.monotonic() + args.timeout

        while not world.plugin_registered():
            if time.monotonic() > deadline:
                raise TrialError ("Audacity did not register %s within %d s" % (world.plugin, args.timeout))
            time.sleep (0.5)

        time.sleep (2)
        audacity.stop()

        audacity.start()
        pipe = ScriptPipe (args.timeout)
        command = find_plugin_command (pipe)

        if command is None:
            raise TrialError ("%s is not among Audacity's commands" % PLUGIN_NAME)

        print ("Audacity applies the plug-in as %s:" % command)

        for rate in args.rates:
            source = os.path.join (workdir, "tone-%d.wav" % rate)
            tone = make_tone (args.seconds, rate)
            write_wav (source, rate, tone)
            exported = os.path.join (workdir, "audacity-%d.wav" % rate)

            pipe.command ('SetProject: Rate=%d' % rate, args.timeout)
            pipe.command ('Import2: Filename="%s"' % source, args.timeout)
            pipe.command ('SelectAll:', args.timeout)
            started = time.monotonic()
            pipe.command ('%s:' % command, args.timeout)
            took = time.monotonic() - started
            pipe.command ('Export2: Filename="%s" NumChannels=2' % exported, args.timeout)
            pipe.command ('SelectAll:', args.timeout)
            pipe.command ('RemoveTracks:', args.timeout)
            results[rate] = (source, exported, took)

        pipe.close()
        pipe = None
        audacity.stop()

    except TrialError as error:
        print ("ERROR: " + str (error))
        shot = os.path.join (workdir, "screen.xwd")
        subprocess.run (["xwd", "-root", "-silent", "-display", ":%d" % display, "-out", shot],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)
        if os.path.exists (shot):
            print ("the screen at that moment: " + shot)
        return 2
    finally:
        if pipe is not None:
            pipe.close()
        audacity.stop()
        stop_process (xvfb)
        log.close()

    # The references: kavor-host on the same copy of the plug-in, at the project's rate, and the
    # same samples labelled 44.1 kHz (what a plug-in that kept Audacity's first rate plays).
    verdicts = []

    for rate, (source, exported, took) in results.items():
        _, tone, _ = read_wav (source)
        as44k1 = os.path.join (workdir, "tone-%d-as-44100.wav" % rate)
        write_wav (as44k1, 44100, tone)
        references = {}

        for label, path in (("the plug-in at %d Hz" % rate, source), ("the plug-in at 44100 Hz", as44k1)):
            out = path.replace (".wav", "-kavor-host.wav")
            run = subprocess.run ([args.reference_host, world.plugin, "--in", path, "--out", out, "--block", str (AUDACITY_BLOCK)],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=args.timeout, text=True)
            if run.returncode != 0:
                print ("ERROR: kavor-host failed:\n" + run.stdout)
                return 2
            latency = [line.split ("latency ")[1].split()[0] for line in run.stdout.splitlines() if "latency " in line]
            references[label] = (read_wav (out)[1], int (latency[-1]) if latency else 0)

        audacity_rate, output, encoding = read_wav (exported)
        print ("%d Hz: Audacity applied the plug-in in %.2f s and exported %d Hz (%s), %d frames"
               % (rate, took, audacity_rate, "32-bit float" if encoding == (3, 32) else "integer %d-bit" % encoding[1],
                  len (output[0])))
        equal_to = []

        for label, (reference, latency) in references.items():
            print ("    %s reports a latency of %d samples" % (label, latency))
            shifts = sorted ({latency} | {l for _, l in references.values()} | {0})
            if compare (label, output, reference, shifts):
                equal_to.append (label)

        verdict = ("PASS" if "the plug-in at %d Hz" % rate in equal_to else
                   "FAIL" if equal_to == ["the plug-in at 44100 Hz"] else "UNCLEAR")
        what = ("equals " + " and ".join (equal_to)) if equal_to else "equals neither reference"
        print ("  %s %d Hz: Audacity's output %s" % (verdict, rate, what))
        verdicts.append (verdict)

    print ("Summary: %d PASS, %d FAIL, %d UNCLEAR" % (verdicts.count ("PASS"), verdicts.count ("FAIL"), verdicts.count ("UNCLEAR")))
    return 0 if all (v == "PASS" for v in verdicts) else 1


if __name__ == "__main__":
    sys.exit (main())
