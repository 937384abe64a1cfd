#!/usr/bin/env python3
"""Writes resources/presets.xml, the factory bank, from the preset table below.

The table is the product's factory bank as designed: 14 presets, the texts of parameters 0 to 40
in index order (MeterSource, MeterSpeed and MasterBypass stay at their defaults). The file uses
CRLF line ends and two-space indentation.
"""
import pathlib
import sys

NAMES = ["Default", "Radiate", "Firm Touch", "Bus Driver", "Siberian Sunset", "Smooth Oppressor", "Opto",
         "Rounded", "More Colors", "Less Colorful", "Vocal", "Kick", "Snare", "Drum Bus"]

# Parameters 0 to 40 in index order; a plain string is the same text in every preset.
COLUMNS = [
    ("InputGain", "0.0"),
    ("SideHP", "120 60 140 80 120 120 40 40 40 40 120 111 68 128"),
    ("SideHPOn", "On"),
    ("SideRotatorOn", "Off Off On Off Off On Off Off Off Off Off Off Off Off"),
    ("Attack", "10 8.1 10 5.0 6.0 6.0 5.0 69 3.5 0.24 1.0 13 9.9 9.6"),
    ("AttackMode", "1.00 0.0 0.00 0.50 0.50 0.30 0.00 0.15 0.00 1.00 0.00 1.00 1.00 1.00"),
    ("Release", "100 340 50 550 70 100 376 665 331 383 186 156 148 111"),
    ("Ratio", "4.0 2.0 2.0 4.0 3.0 4.0 6.0 3.0 4.0 3.3 1.8 5.6 3.6 3.9"),
    ("Threshold", "-20.0 -16.5 -20.0 -20.0 -20.0 -20.0 -20.0 -20.0 -10.0 -15.0 -30.0 -27.3 -21.5 -11.7"),
    ("Knee", "0.50 0.00 0.10 0.20 1.00 0.50 1.00 0.80 1.00 1.00 0.00 1.00 1.00 1.00"),
    ("Makeup", "0.0 0.0 3.0 3.0 1.5 4.0 0.0 0.0 0.0 0.0 6.1 0.5 4.4 0.2"),
    ("DualStage", "Off On On Off On On On Off On On Off Off Off Off"),
    ("SecondaryAttack", "2000 3800 250 507 533 50 630 2000 280 149 2000 2000 2000 2000"),
    ("SecondaryRelease", "2000 600 1000 2000 5000 1038 3318 2000 2139 779 2000 2000 2000 2000"),
    ("SecondaryAttackMix", "0.0 16.5 50.0 0.0 50.0 30.0 12.0 0.0 9.7 0.0 0.0 0.0 0.0 0.0"),
    ("FeedbackMode", "On On Off Off On On On Off On Off Off Off Off Off"),
    ("ReleaseRelax", "On On Off Off On On On On On Off On On On On"),
    ("RatioSpecial", "Off"),
    ("MidEQ", "-12.0 0.0 1.0 1.0 0.0 -4.0 0.0 0.0 0.0 0.0 -1.9 4.0 -2.8 1.6"),
    ("MidEQOn", "Off Off Off Off Off On Off Off Off Off On On On On"),
    ("MidEQMode", "Dynamic Static Dynamic Dynamic Static Dynamic Static Static Static Static Static Dynamic Static Dynamic"),
    ("Limiter", "-1.0 0.0 -2.0 0.0 -1.0 -1.0 -1.0 -1.0 -1.0 -1.0 -12.0 -3.6 -4.1 -3.6"),
    ("LimOn", "Off Off On Off Off Off Off Off Off Off On On On On"),
    ("SatOn", "On Off Off Off On Off On On On On On On On On"),
    ("SatMode", "Static Static Static Dynamic Static Static Static Static Dynamic Static Static Dynamic Dynamic Dynamic"),
    ("SatDrive", "0.0 0.0 0.0 9.0 0.0 4.0 10.3 2.4 18.0 9.2 0.0 0.0 0.0 0.0"),
    ("LoFi", "Off"),
    ("DryMix", "0.0"),
    ("Output", "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 -1.1 0.0 0.0 0.0 0.0"),
    ("StereoLink", "On On On Off On On On On On On On On On On"),
    ("StereoLinkType", "Normal Crossfeed Crossfeed Crossfeed Normal Normal Normal Normal Normal Normal Normal Normal Normal Crossfeed"),
    ("StereoLinkCrossover", "625 250 800 800 625 625 625 625 625 625 625 263 625 263"),
    ("StereoMode", "Stereo"),
    ("Quality", "Precise"),
    ("Bypass", "Off"),
    ("SidechainMode", "Int. SC"),
    ("DeltaMode", "Off"),
    ("WidthThreshold", "0.0"),
    ("WidthMakeup", "0.0"),
    ("MeterRange", "9|9|6|9|4|9|9|9|9|9|9|12|9|12"),
    ("MeterMode", "Relative"),
]


def texts(column):
    key, value = column
    if key == "MeterRange":
        return [v + " dB" for v in value.split("|")]
    parts = value.split(" ")
    if len(parts) == 1 or key in ("SidechainMode",):
        return [value] * len(NAMES)
    assert len(parts) == len(NAMES), key
    return parts


def main():
    assert len(COLUMNS) == 41
    table = [texts(c) for c in COLUMNS]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "", "<presets>"]
    for slot, name in enumerate(NAMES):
        attributes = " ".join(f'{key}="{table[i][slot]}"' for i, (key, _) in enumerate(COLUMNS))
        lines.append(f'  <preset _Name_="{name}">')
        lines.append(f"    <VantrelLabs {attributes}/>")
        lines.append("  </preset>")
    lines.append("</presets>")
    text = "\r\n".join(lines) + "\r\n"
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "resources" / "presets.xml"
    out.write_bytes(text.encode("utf-8"))
    print(f"{out}: {len(text.encode('utf-8'))} bytes")


if __name__ == "__main__":
    main()
