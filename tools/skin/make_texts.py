#!/usr/bin/env python3
"""Writes the editor's texts into resources/: the help texts (help.json, defaultHelp.json, help.xml,
defaultHelp.xml) and the Russian captions (ru_labels_utf8.txt, one caption a line, CR LF line ends, a
vertical bar where a caption breaks its line)."""

import collections
import json
import pathlib

P = collections.OrderedDict
RESOURCES = pathlib.Path(__file__).resolve().parents[2] / "resources"

# Russian captions in the editor's caption order (threshold first, the Hilbert caption last).
RUSSIAN_CAPTIONS = [
    "ПОРОГ", "Ш ПОРОГ", "ВЫХ.УРОВЕНЬ", "Ш ВЫХ.УРОВЕНЬ", "ВХОД", "ВЫХОД", "ПЕРЕХОД", "СТЕПЕНЬ", "АТАКА",
    "ВОССТАНОВЛ.", "ДВ.АТАКА", "МИКС АТАКИ", "ДВ.ВОССТ.", "ПРЯМ.СИГНАЛ", "ОТКЛЮЧЕНИЕ|ПРИ РАВНОЙ|ГРОМКОСТИ",
    "УРОВЕНЬ|РАВНОЙ|ГРОМКОСТИ", "ДЕЛЬТА", "ФИЛЬТР", "БОК.ЦЕПЬ φ", "ФИЛЬТР СЧ", "ДИНАМИЧ.", "ОГРАНИЧ.",
    "НАСЫЩЕН.", "ДИНАМИЧ.", "ДВУХФАЗНЫЙ", "РЕЖИМЫ", "ОБР.СВЯЗЬ", "СПОКОЙНО", "НИЗКОКАЧ.", "ИНВЕРСИЯ",
    "СТЕРЕО-СВЯЗЬ", "СВЯЗАННО", "КРОССОВЕР", "ОГР", "КНИ", "дБ", "КОМПРЕССИЯ", "ИЗМЕНЕНИЕ УРОВНЯ", "ГИЛБЕРТ",
]

# Help ids of the product's controls, their titles and descriptions, in the order of the help file.
product = [
("thresholdSlider","Threshold","Sets the level where the input signal must pass for the compression to begin. Lower values compress more of the signal; the ring around the knob shows the level the detector sees."),
("widthThresholdSlider","Width Threshold","Sum Diff configuration only: offsets the threshold of the side (difference) channel against the mid channel. Raise it to leave the stereo width alone, lower it to hold wide elements back harder than the centre."),
("limiterSlider","Limiter Threshold","Sets the ceiling of the built-in limiter that follows the compressor. Peaks above this level are caught before the output stage; the ring shows how far the limiter is working."),
("makeupSlider","Makeup Gain","Adds gain after compression to bring the level back up. Together with Input and Output it sets the overall gain that the meter shows in its Total Gain mode."),
("widthMakeupSlider","Width Makeup","Sum Diff configuration only: makeup gain for the side (difference) channel. Positive values widen the compressed signal, negative values narrow it."),
("driveSlider","Input Gain","Gain applied before the compressor. Driving the input harder pushes more of the signal over the threshold and into the saturation and limiter stages."),
("outputSlider","Output Gain","Final gain after all processing. Use it to match the level of the processed signal to the rest of the mix; it does not change how hard the compressor works."),
("satDriveSlider","Saturation Drive","Sets how hard the saturation stage is driven. Higher values add more harmonics and soft peak rounding; the THD read-out on the meter shows the resulting distortion."),
("kneeSlider","Compression Knee","Shapes the transition around the threshold. At 0 the compressor switches in abruptly (hard knee); towards 1 it eases in gradually over a wider range for a gentler, more transparent action."),
("ratioSlider","Compression Ratio","Sets how strongly the level above the threshold is reduced: at 4:1 a signal 4 dB over the threshold comes out 1 dB over. Low ratios suit buses and vocals, high ratios catch peaks."),
("vuMeterBackground","Compression Meter","Shows the gain reduction, or in Absolute mode the total gain change, as a needle with a peak-hold arc. Right-click it to choose the mode, the source (the compressor's own gain, or the effective gain including the dry mix), the range and the speed; the range also widens by itself when the reduction exceeds it. The red read-outs show the saturation distortion (THD) and the limiter's gain reduction."),
("attackSlider","Attack Time","How quickly the compressor reacts once the signal exceeds the threshold. Short times catch transients; longer times let the attack of drums and plucked notes through before the gain comes down."),
("releaseSlider","Release Time","How quickly the gain recovers after the signal falls back below the threshold. Short times sound loud and dense, long times smooth and even; very short times can add distortion on low notes."),
("secAttackSlider","Secondary Attack Time","Dual Stage only: the attack time of the slow second envelope stage, which follows the average level and adds gentle, program-dependent gain riding beneath the main stage."),
("secAttackMixSlider","Secondary Attack Mix","Dual Stage only: how much of the slow secondary attack stage is blended into the detector. At 0 % only the main attack acts; higher values make the compressor settle in more gradually."),
("secReleaseSlider","Secondary Release Time","Dual Stage only: the release time of the slow second envelope stage. Long values keep the gain reduction steady across phrases and avoid pumping on sustained material."),
("scoopSlider","Mid EQ","Boosts or cuts a broad band in the middle of the spectrum. Each instance varies the left and right bands slightly, like the two channels of an analogue unit; double-click the logo to draw a new variation. The MID EQ button switches the band in."),
("dryMixSlider","Dry Mix","Blends the unprocessed signal back in after compression (parallel compression). At 0 % only the compressed signal is heard; raising it restores transients while keeping the density of the compressed sound."),
("scHPSlider","Sidechain Highpass Frequency","Cut-off frequency of the high-pass filter in the detector path. Raising it keeps bass notes and kick drums from triggering the compressor; the audio path itself is not filtered."),
("alphaSigmaSlider","α – σ (Alpha-Sigma) Weighting","Blends the shape of the attack between two detector behaviours: α (alpha) reacts with a sharp, peak-like attack, σ (sigma) with a smoother, rounder one. The glow above the knob shows the current position."),
("stereoLinkCrossFeedSlider","Stereo Link Crossfeed","Crossover frequency of the crossfeed link: below it the two channels' detectors are linked, above it they work more independently, so bass keeps the image steady while the highs can breathe."),
("stereoTypeCombo","Stereo Configuration","Chooses which channels are compressed and how: Mono, Left, Right, Sum (mid), Diff (side), Sum Diff (mid and side separately, with the width controls) or Stereo."),
("scCombo","Sidechain Input","Chooses the detector's source: the plug-in's own input, or the external sidechain input that the host routes to the plug-in."),
("bypassButton","Equal Loudness Bypass","Bypasses the processing while matching the loudness of the dry signal to the processed one, so you can judge the effect without being fooled by level differences."),
("deltaButton","Delta Monitoring","Plays only the difference between the input and the processed signal: what the compressor removes or adds. Useful for hearing exactly what attack and release do."),
("trimButton","Equal Loudness Trim","Click to trim the output gain by the loudness difference between the processed and the dry signal that the plug-in measures, so that switching the equal loudness bypass no longer changes the level."),
("scHPButton","Sidechain Highpass","Switches the high-pass filter in the detector path on or off. With it on, low frequencies drive the compressor less."),
("scRotateButton","Sidechain φ (SC Phase Rotator)","Passes the detector signal through a phase rotator, so that asymmetric waveforms such as voice and brass trigger the compressor more evenly. Alt-click for the Hilbert setting (SC HILBERT), which detects the level through a Hilbert pair for an even smoother, phase-independent response; a plain click leaves it."),
("scoopButton","Mid EQ On/Off","Switches the mid-band EQ on or off. While it is off, the Mid EQ knob has no effect."),
("scoopDynamicButton","Dynamic Mode On/Off","Makes the mid EQ follow the gain reduction: the band is applied in proportion to how hard the compressor works, instead of statically."),
("dualStageButton","Dual Stage Timing","Adds a slow second envelope stage to the detector, set by the secondary attack, mix and release controls, for smooth, program-dependent compression."),
("saturateButton","Saturation On/Off","Switches the saturation stage on or off; the knob below sets how hard it is driven."),
("saturateDynamicButton","Dynamic Saturation","Makes the saturation follow the compressor: the drive rises with the gain reduction, so loud passages get more colour than quiet ones."),
("feedbackButton","Feedback Compression","Switches from feed-forward to feedback detection: the detector listens to the compressor's output, like many classic hardware units, for a smoother, more forgiving response."),
("relaxedButton","Relaxed Compression","Gives the compressor a relaxed behaviour: the gain recovers more gently and the response is softer, for a more natural sound with less pumping."),
("lofiButton","LoFi Compression","Quantises the compressor's gain changes into coarse steps, for a deliberately gritty, lo-fi character. Use it as an effect."),
("limiterButton","Limiter On/Off","Switches the output limiter on or off; the knob below sets its threshold."),
("specialButton","> Infinity Ratio","Exchanges the compressor's static curves so that high ratios go beyond infinity: signals far over the threshold come out quieter than signals just over it, for special effects and extreme control."),
("stereoLinkButton","Stereo Link","Links the detectors of the left and right channels so that both are compressed by the same amount and the stereo image stays stable."),
("stereoCrossfeedButton","Stereo Link Crossfeed","Links the channels only below the crossover frequency set by the crossfeed control; above it each channel is compressed on its own."),
("qualityCombo","Processing Quality","Sets the oversampling: Live for the lowest latency and CPU use, Eco, Precise and Insane for increasingly clean processing at higher CPU cost. Offline rendering can use the highest quality automatically (see the preferences)."),
]
assert len(product) == 41
# Help ids of the framework's own controls and features.
default = [
("abStates","A/B States","Keeps two complete settings of the plug-in. Switch between A and B to compare them, and copy one to the other with the arrow buttons."),
("help","Inline Help Tooltips","While this button is on, resting the mouse on a control shows what it does. Click the button again to leave the help mode."),
("presetManagement","Preset management","Choose factory and user presets from the list, step through them with the arrows, save the current settings as a new preset, rename, revert or delete presets from the menu."),
("settings","Preferences","Opens the preferences: mouse behaviour, interface scale, frame rate, processing quality for offline rendering, local data, updates and information about the plug-in."),
("undoRedo","Undo/Redo","Steps backward and forward through your changes of parameters, presets and A/B states. The tooltips of the buttons name the step that will be undone or redone."),
("xqEdition","Product Page","Opens the product page of VNL Kavor XQ in your web browser, with news, updates and the user manual."),
]
# The XML help names two of them differently; the JSON titles win where both exist.
xmlTitles = {"help": "Dynamic help mode", "settings": "Settings"}
def js(entries):
    return json.dumps({"help": P((i, P([("title", t), ("description", d)])) for i, t, d in entries)}, ensure_ascii=False, indent=2) + "\n"
open(RESOURCES / "help.json", "w", encoding="utf-8", newline="\n").write(js(product))
open(RESOURCES / "defaultHelp.json", "w", encoding="utf-8", newline="\n").write(js(default))
def xa(s): return s.replace("&","&amp;").replace('"',"&quot;").replace("<","&lt;")
x = '<?xml version="1.0" encoding="UTF-8"?>\r\n<helpResources>\r\n'
for i, t, d in default:
    x += '  <%s title="%s"><![CDATA[%s]]></%s>\r\n' % (i, xa(xmlTitles.get(i, t)), d, i)
x += '</helpResources>\r\n'
open(RESOURCES / "defaultHelp.xml", "w", encoding="utf-8", newline="").write(x)
open(RESOURCES / "help.xml", "w", encoding="utf-8", newline="").write('<?xml version="1.0" encoding="UTF-8"?>\r\n<helpResources>\r\n</helpResources>')
assert len(RUSSIAN_CAPTIONS) == 39
(RESOURCES / "ru_labels_utf8.txt").write_bytes("".join(c + "\r\n" for c in RUSSIAN_CAPTIONS).encode("utf-8"))
