#!/usr/bin/env python3
"""Checks the Windows plug-ins against the Linux ones, through both builds of kavor-host.

    check_deliverables.py LINUX_BUILD WINDOWS_BUILD WORK_FOLDER

The Windows host runs under wine (WINEPREFIX and the rest come from the environment; a wineserver
is expected to be running already, so that no wine process holds our pipes). Every check reads
what the hosts wrote: the printed description, the WAV samples, the state bytes, the PNG pixels.
Ends with the line "N passed, M failed"; exits non-zero on any failure.
"""

import importlib.util
import math
import os
import random
import struct
import subprocess
import sys

TOLERANCE = 1e-7          # of full scale, per sample
RATE = 48000
TIMEOUT = 300             # seconds for one host run

linux_build, windows_build, work = (os.path.abspath(p) for p in sys.argv[1:4])
os.makedirs(work, exist_ok=True)

ARTEFACTS = "product/VNLKavorXQ_artefacts/Release"
LINUX = {
    "host": [os.path.join(linux_build, "tools/host/kavor-host")],
    "vst3": os.path.join(linux_build, ARTEFACTS, "VST3/VNL Kavor XQ.vst3"),
    "vst2": os.path.join(linux_build, ARTEFACTS, "VST/VNL Kavor XQ.so"),
}
WINDOWS = {
    "host": ["wine", os.path.join(windows_build, "tools/host/kavor-host.exe")],
    "vst3": os.path.join(windows_build, ARTEFACTS, "VST3/VNL Kavor XQ.vst3"),
    "vst2": os.path.join(windows_build, ARTEFACTS, "VST/VNL Kavor XQ.dll"),
}

passed = 0
failed = 0


def report(ok, name, detail=""):
    global passed, failed
    if ok:
        passed += 1
        print(f"PASS {name}" + (f": {detail}" if detail else ""))
    else:
        failed += 1
        print(f"FAIL {name}" + (f": {detail}" if detail else ""))
    sys.stdout.flush()


def host_path(platform, path):
    """A path as the platform's host takes it: wine shows the Unix root as drive Z:."""
    return "Z:" + path.replace("/", "\\") if platform is WINDOWS else path


def run_host(platform, name, plugin, *options):
    """Runs one host; stdout and stderr go to files (wine's processes must not hold a pipe).
    Returns (exit code, stdout text)."""
    args = list(platform["host"]) + [host_path(platform, platform[plugin])]
    for option in options:
        args.append(host_path(platform, option) if isinstance(option, Path) else option)
    tag = "win" if platform is WINDOWS else "linux"
    out_name = os.path.join(work, f"{name}.{tag}.stdout")
    err_name = os.path.join(work, f"{name}.{tag}.stderr")
    with open(out_name, "w") as out, open(err_name, "w") as err:
        try:
            code = subprocess.run(args, stdout=out, stderr=err, stdin=subprocess.DEVNULL, timeout=TIMEOUT).returncode
        except subprocess.TimeoutExpired:
            code = -1
    with open(out_name, encoding="utf-8", errors="replace") as out:
        text = out.read().replace("\r\n", "\n")
    if code != 0:
        with open(err_name, encoding="utf-8", errors="replace") as err:
            print(f"  {tag} host exited {code} for {name}: {err.read()[-2000:]}")
    return code, text


class Path(str):
    """An option value that is a file: converted for the Windows host."""


def work_file(name):
    return Path(os.path.join(work, name))


# ---------------------------------------------------------------------------------------------
# WAV files: 24-bit PCM inputs written here, 32-bit float outputs read back.

def write_wav24(path, channels):
    frames = len(channels[0])
    data = bytearray()
    for i in range(frames):
        for ch in channels:
            v = max(-8388608, min(8388607, int(round(ch[i] * 8388607))))
            data += struct.pack("<i", v)[:3]
    fmt = struct.pack("<HHIIHH", 1, len(channels), RATE, RATE * 3 * len(channels), 3 * len(channels), 24)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def read_wav(path):
    """Returns a list of channels of floats from a PCM or float WAV."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:4] != b"RIFF" or blob[8:12] != b"WAVE":
        raise ValueError(f"{path} is no WAV file")
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(blob):
        tag, size = blob[pos:pos + 4], struct.unpack("<I", blob[pos + 4:pos + 8])[0]
        body = blob[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = body
        elif tag == b"data":
            data = body
        pos += 8 + size + (size & 1)
    kind, count, _, _, _, bits = struct.unpack("<HHIIHH", fmt[:16])
    if kind == 0xFFFE:
        kind = struct.unpack("<H", fmt[24:26])[0]
    if kind == 3 and bits == 32:
        samples = struct.unpack(f"<{len(data) // 4}f", data)
    elif kind == 3 and bits == 64:
        samples = struct.unpack(f"<{len(data) // 8}d", data)
    elif kind == 1 and bits == 24:
        samples = [int.from_bytes(data[i:i + 3], "little", signed=True) / 8388608.0 for i in range(0, len(data), 3)]
    else:
        raise ValueError(f"{path}: format {kind}, {bits} bits not read here")
    return [samples[c::count] for c in range(count)]


def compare_renders(name, linux_file, windows_file):
    try:
        a, b = read_wav(linux_file), read_wav(windows_file)
    except (OSError, ValueError) as e:
        report(False, name, str(e))
        return
    if len(a) != len(b) or any(len(x) != len(y) for x, y in zip(a, b)):
        report(False, name, "channel or frame counts differ")
        return
    worst = max(abs(x - y) for ca, cb in zip(a, b) for x, y in zip(ca, cb))
    peak = max(abs(x) for ca in a for x in ca)
    # A render that came out silent would compare equal to another silent one.
    ok = worst <= TOLERANCE and peak > 1e-3
    report(ok, name, f"largest difference {worst:.3g} of full scale, peak {peak:.3f}")


# ---------------------------------------------------------------------------------------------
# PNG files (8-bit RGB or RGBA, no interlace: what JUCE writes), read by the comparison tool's reader.

def read_png(path):
    """8-bit RGB or RGBA PNG as (width, height, channels, rows): tools/compare-png.py's reader."""
    spec = importlib.util.spec_from_file_location(
        "compare_png", os.path.join(os.path.dirname(__file__), "..", "..", "tools", "compare-png.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.read_png(path)


# ---------------------------------------------------------------------------------------------

def make_inputs():
    generator = random.Random(1234)
    frames = RATE * 3 // 2
    main, side = [[], []], [[], []]
    for i in range(frames):
        t = i / RATE
        envelope = 0.2 + 0.7 * (0.5 + 0.5 * math.sin(2 * math.pi * 1.3 * t)) ** 3
        main[0].append(envelope * (0.6 * math.sin(2 * math.pi * 110 * t) + 0.25 * generator.uniform(-1, 1)))
        main[1].append(envelope * (0.6 * math.sin(2 * math.pi * 165 * t + 0.4) + 0.25 * generator.uniform(-1, 1)))
        burst = 0.9 if (i // 4800) % 3 == 0 else 0.05
        side[0].append(burst * math.sin(2 * math.pi * 60 * t))
        side[1].append(burst * math.sin(2 * math.pi * 80 * t))
    write_wav24(work_file("in.wav"), main)
    write_wav24(work_file("sidechain.wav"), side)


def check_info():
    for plugin in ("vst3", "vst2"):
        code_l, linux = run_host(LINUX, f"info-{plugin}", plugin, "--info")
        code_w, windows = run_host(WINDOWS, f"info-{plugin}", plugin, "--info")
        ok = code_l == 0 and code_w == 0 and linux == windows and "] Thresh. = " in linux
        detail = "" if ok else next((f"first difference: {l!r} / {w!r}" for l, w in
                                     zip(linux.splitlines(), windows.splitlines()) if l != w), "exit codes or length")
        report(ok, f"--info {plugin} equal on Linux and Windows", detail)


# name, format, options (a "state" option stands for the state file the Linux host saved first)
RENDER_CASES = [
    ("live-float",          "vst3", ["--param", "Quality=Live"]),
    ("eco-double",          "vst3", ["--double", "--param", "Quality=Eco", "--param", "Thresh.=-30"]),
    ("precise-sidechain",   "vst3", ["--param", "Quality=Precise", "--param", "Sidechain Mode=Ext. SC",
                                     "--sidechain", work_file("sidechain.wav")]),
    ("insane-limiter",      "vst3", ["--double", "--param", "Quality=Insane", "--param", "Lim. Active=On",
                                     "--param", "Limiter=-6"]),
    ("mono-saturation",     "vst3", ["--mono", "--program", "3", "--param", "Saturation=Dynamic"]),
    ("vst2-live-lofi",      "vst2", ["--double", "--param", "Quality=Live", "--param", "LoFi=On"]),
    ("vst2-eco-feedback",   "vst2", ["--param", "Quality=Eco", "--param", "Feedback=On", "--param", "DualStage=On"]),
    ("vst2-precise-sc",     "vst2", ["--double", "--param", "Quality=Precise", "--param", "Sidechain Mode=Ext. SC",
                                     "--sidechain", work_file("sidechain.wav")]),
    ("vst2-insane-float",   "vst2", ["--param", "Quality=Insane", "--param", "Mode=Sum Diff"]),
    ("mideq-state-float",   "vst3", ["state"]),
    ("mideq-state-double",  "vst2", ["--double", "state"]),
]


def check_renders():
    # The mid EQ's dynamic mode draws on a seed of its own per instance; the state carries it, so
    # both hosts start from the same saved state.
    state = work_file("mideq.state")
    code, _ = run_host(LINUX, "mideq-state", "vst3", "--param", "MidEQOn=On", "--param", "MidEQMode=Dynamic",
                       "--param", "MidEQ=6", "--param", "Quality=Eco", "--save-state", state)
    report(code == 0 and os.path.getsize(state) > 0, "the Linux host saved the mid EQ state")

    for name, plugin, options in RENDER_CASES:
        options = [a for o in options for a in (["--load-state", state] if o == "state" else [o])]
        outputs = {}
        for platform, tag in ((LINUX, "linux"), (WINDOWS, "win")):
            out = work_file(f"{name}.{tag}.wav")
            if os.path.exists(out):
                os.remove(out)
            code, _ = run_host(platform, f"render-{name}", plugin, "--in", work_file("in.wav"), "--out", out, *options)
            outputs[tag] = out if code == 0 and os.path.exists(out) else None
        if None in outputs.values():
            report(False, f"render {name}", "a host wrote no output")
        else:
            compare_renders(f"render {name} equal on Linux and Windows", outputs["linux"], outputs["win"])


def check_state_exchange():
    """A state saved on one platform loads on the other and comes back byte for byte."""
    settings = ["--param", "Thresh.=-24", "--param", "Quality=Insane", "--param", "Mode=Mono", "--param", "MidEQOn=On"]
    for source, target, tag in ((LINUX, WINDOWS, "linux-to-windows"), (WINDOWS, LINUX, "windows-to-linux")):
        first, second = work_file(f"{tag}.1.state"), work_file(f"{tag}.2.state")
        for f in (first, second):
            if os.path.exists(f):
                os.remove(f)
        code_a, _ = run_host(source, f"{tag}-save", "vst3", *settings, "--save-state", first)
        code_b, info = run_host(target, f"{tag}-load", "vst3", "--load-state", first, "--info", "--save-state", second)
        ok = code_a == 0 and code_b == 0 and os.path.exists(first) and os.path.exists(second)
        same = ok and open(first, "rb").read() == open(second, "rb").read()
        # The loaded values are the ones saved, as the other platform's host prints them.
        shown = all(f"] {text} " in info for text in ("Quality = Insane", "Mode = Mono", "Thresh. = -24.0 dB"))
        report(same and shown, f"state {tag}", "re-saved byte for byte" if same else "differs or missing")


def check_snapshots():
    sizes = {}
    for scale in ("1", "1.25", "1.5"):
        png = work_file(f"editor-{scale}.png")
        if os.path.exists(png):
            os.remove(png)
        code, _ = run_host(WINDOWS, f"snapshot-{scale}", "vst3", "--editor-snapshot", png, "--scale", scale)
        try:
            width, height, channels, rows = read_png(png) if code == 0 else (0, 0, 0, [])
        except (OSError, ValueError) as e:
            report(False, f"editor snapshot at {scale}", str(e))
            continue
        values = [sum(row[x * channels:x * channels + 3]) / 3 for row in rows[::4] for x in range(0, width, 4)]
        mean = sum(values) / len(values) if values else 0
        variance = sum((v - mean) ** 2 for v in values) / len(values) if values else 0
        colours = len({bytes(row[x * channels:x * channels + 3]) for row in rows[::2] for x in range(0, width, 2)})
        sizes[scale] = (width, height)
        ok = code == 0 and width > 200 and height > 100 and variance > 100 and colours > 50
        report(ok, f"editor snapshot at {scale} not blank",
               f"{width}x{height}, grey variance {variance:.0f}, {colours} colours")
    if len(sizes) == 3:
        base = sizes["1"]
        ok = all(abs(sizes[s][0] - base[0] * float(s)) <= 2 and abs(sizes[s][1] - base[1] * float(s)) <= 2
                 for s in ("1.25", "1.5"))
        report(ok, "editor snapshots scale with the UI scale", str(sizes))


def check_settings_folder():
    """The settings the snapshot's scale went through live in %APPDATA%\\Vantrel Labs."""
    prefix = os.environ["WINEPREFIX"]
    users = os.path.join(prefix, "drive_c/users")
    found = [os.path.join(users, u, "AppData/Roaming/Vantrel Labs/VNL Kavor XQ.conf") for u in os.listdir(users)]
    found = [f for f in found if os.path.exists(f)]
    text = open(found[0], encoding="utf-8", errors="replace").read() if found else ""
    report("<VantrelLabs" in text and 'scale="1.50"' in text, "settings file in %APPDATA%\\Vantrel Labs",
           found[0] if found else "missing")


make_inputs()
check_info()
check_renders()
check_state_exchange()
check_snapshots()
check_settings_folder()
print(f"{passed} passed, {failed} failed")
sys.exit(0 if failed == 0 else 1)
