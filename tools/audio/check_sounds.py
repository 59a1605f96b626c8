#!/usr/bin/python3
"""Checks the committed sounds in resources/Sounds/: every effect and music
track the game plays exists and decodes; no file clips and every one is peak
normalised; effects start and end without long silence; music tracks last
at least a minute and their end joins their start smoothly.

Prints one line per file (duration, peak) and 'N passed, N failed'.
`--dir FOLDER` checks another folder instead of resources/Sounds/.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402

import audiolib  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
SOUNDS = os.path.join(ROOT, "resources", "Sounds")

# The names the game asks for ("Sounds/sfx_" + name, "Sounds/bgm_" + name).
EFFECTS = [
    "spinning", "spin_end", "click", "search", "appear", "whoosh",
    "valentine_kiss", "start", "select", "crack", "right_pair",
    "rocket_launch", "collect_gift", "collect_star", "shuffle", "fixed",
    "bomb_warning", "bomb_timeout", "bomb_explosion", "tick", "tock", "alert",
    "win", "lose", "point_increase", "clapping", "yayyy",
]
MUSIC = ["romantic_jazz", "catchy_puzzle", "smooth_jazz"]

RATE = audiolib.RATE
MIN_PEAK = 10 ** (-2.5 / 20)      # peak normalised: within 2.5 dB of full scale
MAX_PEAK = 0.995                  # and safely under it
SILENCE = 10 ** (-50 / 20)        # quieter than -50 dBFS counts as silence
MAX_LEAD_SILENCE = 0.010          # seconds
MAX_TAIL_SILENCE = 0.100          # seconds
MAX_EFFECT_SECONDS = 6.0
MIN_MUSIC_SECONDS = 60.0
TOTAL_BYTES = 8 * 1024 * 1024


def level(pcm):
    return np.abs(pcm) if pcm.ndim == 1 else np.max(np.abs(pcm), axis=1)


def check_common(pcm):
    problems = []
    peak = float(np.max(np.abs(pcm)))
    clipped = int(np.count_nonzero(np.abs(pcm) >= 32767 / 32768))
    if clipped:
        problems.append("%d samples at full scale (clipped)" % clipped)
    if peak > MAX_PEAK:
        problems.append("peak %.4f above %.3f" % (peak, MAX_PEAK))
    if peak < MIN_PEAK:
        problems.append("peak %.3f: not peak normalised" % peak)
    return peak, problems


def check_effect(pcm):
    problems = []
    loud = np.nonzero(level(pcm) > SILENCE)[0]
    if len(loud) == 0:
        return ["silent"]
    lead = loud[0] / RATE
    tail = (len(pcm) - 1 - loud[-1]) / RATE
    if lead > MAX_LEAD_SILENCE:
        problems.append("%.3f s of silence at the start" % lead)
    if tail > MAX_TAIL_SILENCE:
        problems.append("%.3f s of silence at the end" % tail)
    if len(pcm) / RATE > MAX_EFFECT_SECONDS:
        problems.append("%.2f s is too long for an effect" % (len(pcm) / RATE))
    return problems


def check_music(pcm, channels):
    problems = []
    if channels != 2:
        problems.append("%d channels, stereo expected" % channels)
    if pcm.ndim == 1:
        pcm = pcm[:, None]
    seconds = len(pcm) / RATE
    if seconds < MIN_MUSIC_SECONDS:
        problems.append("%.1f s, at least %.0f s expected" % (seconds, MIN_MUSIC_SECONDS))
    # Across the loop point the step from the last sample to the first must
    # be no bigger than the ordinary steps inside the track...
    steps = np.abs(np.diff(pcm, axis=0))
    ordinary = float(np.percentile(steps, 99.9))
    seam = float(np.max(np.abs(pcm[0] - pcm[-1])))
    if seam > ordinary:
        problems.append("step of %.4f across the loop point (99.9%% of steps are under %.4f)"
                        % (seam, ordinary))
    # The step must also be no bigger than the steps right around it.
    near = int(0.01 * RATE)
    around = np.concatenate([steps[-near:], steps[:near]])
    if seam > float(np.max(around)):
        problems.append("step of %.4f across the loop point, steps within 10 ms of it are "
                        "at most %.4f" % (seam, float(np.max(around))))
    # ...and the loudness change across it must be no bigger than the
    # ordinary changes inside the track (a downbeat is louder than the end
    # of the bar before it; a drop-out or a burst at the loop point is not
    # ordinary).
    window = int(0.25 * RATE)
    hop = int(0.05 * RATE)
    if len(pcm) < 4 * window:
        problems.append("too short to loop")
        return problems, seam
    power = np.mean(pcm ** 2, axis=1)
    sums = np.concatenate([[0.0], np.cumsum(power)])

    def db(a, b):
        return 10 * np.log10(max((sums[b] - sums[a]) / (b - a), 1e-12))

    changes = [abs(db(p, p + window) - db(p - window, p))
               for p in range(window, len(pcm) - window, hop)]
    wrapped = np.concatenate([pcm[-window:], pcm[:window]])
    wrapped_power = np.mean(wrapped ** 2, axis=1)
    seam_change = abs(10 * np.log10(max(np.mean(wrapped_power[window:]), 1e-12))
                      - 10 * np.log10(max(np.mean(wrapped_power[:window]), 1e-12)))
    usual = max(3.0, float(np.percentile(changes, 99)))
    if seam_change > usual:
        problems.append("loudness changes %.1f dB across the loop point (99%% of changes "
                        "inside the track are under %.1f dB)" % (seam_change, usual))
    return problems, seam


def main():
    global SOUNDS
    if len(sys.argv) == 3 and sys.argv[1] == "--dir":
        SOUNDS = sys.argv[2]
    elif len(sys.argv) != 1:
        print("usage: check_sounds.py [--dir FOLDER]")
        return 2
    passed = failed = 0
    total = 0
    names = [("sfx_" + n, False) for n in EFFECTS] + [("bgm_" + n, True) for n in MUSIC]
    for name, is_music in names:
        path = os.path.join(SOUNDS, name + ".ogg")
        if not os.path.exists(path):
            print("FAIL %s: missing" % name)
            failed += 1
            continue
        total += os.path.getsize(path)
        try:
            pcm, channels = audiolib.decode(path)
        except Exception as error:  # a damaged file is a failure, not a crash
            print("FAIL %s: does not decode (%s)" % (name, error))
            failed += 1
            continue
        if len(pcm) == 0:
            print("FAIL %s: no samples" % name)
            failed += 1
            continue
        peak, problems = check_common(pcm)
        extra = ""
        if is_music:
            more, seam = check_music(pcm, channels)
            problems += more
            extra = "  loop step %.4f" % seam
        else:
            problems += check_effect(pcm)
        status = "ok  " if not problems else "FAIL"
        print("%s %-22s %7.3f s  %d ch  peak %.3f (%.2f dBFS)%s" % (
            status, name, len(pcm) / RATE, channels, peak, 20 * np.log10(peak), extra))
        for p in problems:
            print("       " + p)
        if problems:
            failed += 1
        else:
            passed += 1
    print("total %.2f MB" % (total / 1e6))
    if total > TOTAL_BYTES:
        print("FAIL total size %d bytes is over %d" % (total, TOTAL_BYTES))
        failed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
