"""The game's 27 sound effects, synthesised with numpy (additive and FM
tones, filtered noise, envelopes) or rendered from short MIDI phrases with
FluidSynth. Each effect draws from its own generator seeded from its name,
so any one of them can be made alone and still comes out the same."""

import zlib

import numpy as np

import audiolib
from audiolib import RATE
from midi import Song


# ---------------------------------------------------------------- basics

def _t(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def _silence(seconds):
    return np.zeros(int(round(seconds * RATE)))


def _place(out, sound, at):
    """Adds sound into out starting at `at` seconds (out grows if needed)."""
    start = int(round(at * RATE))
    end = start + len(sound)
    if end > len(out):
        out = np.concatenate([out, np.zeros(end - len(out))])
    out[start:end] += sound
    return out


def _env(n, attack, decay):
    """Linear attack of `attack` seconds, then exponential decay with time
    constant `decay` seconds."""
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-6), 0, 1)
    return a * np.exp(-np.maximum(t - attack, 0) / decay)


def _fade(x, fade_in=0.0, fade_out=0.0):
    x = x.copy()
    if fade_in > 0:
        n = min(len(x), int(fade_in * RATE))
        x[:n] *= np.linspace(0, 1, n)
    if fade_out > 0:
        n = min(len(x), int(fade_out * RATE))
        x[-n:] *= np.linspace(1, 0, n)
    return x


def _phase(freq):
    """Phase of a tone whose frequency follows the array `freq` (Hz)."""
    return 2 * np.pi * np.cumsum(freq) / RATE


def _bell(freq, seconds, partials=((1.0, 1.0, 1.0), (2.0, 0.5, 0.6),
                                   (3.0, 0.25, 0.4), (4.16, 0.15, 0.25)),
          decay=0.4, attack=0.002):
    """Additive bell: partials as (ratio, amplitude, decay factor)."""
    t = _t(seconds)
    out = np.zeros(len(t))
    for ratio, amp, dfac in partials:
        f = freq * ratio
        if f >= RATE / 2 * 0.9:
            continue
        out += amp * np.sin(2 * np.pi * f * t) * _env(len(t), attack, decay * dfac)
    return out


def _band(x, low, high, order=2.0):
    """Smooth band-pass in the frequency domain (zero phase)."""
    n = len(x)
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1 / RATE)
    gain = np.ones_like(f)
    if low:
        gain *= 1 / np.sqrt(1 + (low / np.maximum(f, 1e-3)) ** (2 * order))
    if high:
        gain *= 1 / np.sqrt(1 + (f / high) ** (2 * order))
    return np.fft.irfft(spectrum * gain, n)


def _svf(x, cutoff, q=0.7, mode="band"):
    """State-variable filter whose cutoff (Hz) may change per sample."""
    cutoff = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), x.shape)
    g = np.tan(np.pi * np.clip(cutoff, 10, RATE * 0.45) / RATE)
    k = 1.0 / q
    a1 = 1 / (1 + g * (g + k))
    ic1 = ic2 = 0.0
    pick = {"low": 0, "band": 1, "high": 2}[mode]
    xs, gs, as_ = x.tolist(), g.tolist(), a1.tolist()
    out = [0.0] * len(xs)
    for i in range(len(xs)):
        gi = gs[i]
        ai = as_[i]
        xi = xs[i]
        v3 = xi - ic2
        v1 = ai * ic1 + gi * ai * v3
        v2 = ic2 + gi * v1
        ic1 = 2 * v1 - ic1
        ic2 = 2 * v2 - ic2
        out[i] = v2 if pick == 0 else (v1 if pick == 1 else xi - k * v1 - v2)
    return np.array(out)


def _midi_effect(build, bpm, end_beat, gain=0.6):
    """Renders a MIDI phrase made by build(song) and mixes it to mono."""
    import tempfile
    song = Song(bpm)
    build(song)
    song.end_beat = end_beat
    with tempfile.TemporaryDirectory() as tmp:
        stereo = audiolib.render_midi(song.to_bytes(), tmp, gain=gain)
    return stereo.mean(axis=1)


def _click(rng, centre, seconds=0.03, decay=0.004, q=6.0):
    n = int(seconds * RATE)
    burst = rng.standard_normal(n) * _env(n, 0.0004, decay)
    return _svf(burst, centre, q=q, mode="band")


# ---------------------------------------------------------------- effects

def sfx_click(rng):
    """Settings choice: a short, soft plastic click."""
    n = int(0.045 * RATE)
    t = np.arange(n) / RATE
    tone = np.sin(2 * np.pi * 2400 * t) * _env(n, 0.0005, 0.006)
    body = np.sin(2 * np.pi * 900 * t) * _env(n, 0.0008, 0.01)
    return 0.5 * _click(rng, 3200, 0.045, 0.003, 3) + 0.35 * tone + 0.3 * body


def sfx_select(rng):
    """Tile tap: a soft, woody 'tok' with a little pitch drop."""
    n = int(0.11 * RATE)
    f = 820 * (1 + 0.25 * np.exp(-np.arange(n) / RATE / 0.01))
    ph = _phase(f)
    tone = (np.sin(ph) + 0.3 * np.sin(2.01 * ph)) * _env(n, 0.001, 0.025)
    return tone + 0.25 * _click(rng, 2500, 0.11, 0.002, 2)


def sfx_tick(rng):
    """Clock tick: bright and short."""
    n = int(0.07 * RATE)
    t = np.arange(n) / RATE
    ring = (np.sin(2 * np.pi * 3150 * t) * _env(n, 0.0003, 0.012)
            + 0.6 * np.sin(2 * np.pi * 5230 * t) * _env(n, 0.0003, 0.007))
    return 0.7 * _click(rng, 4200, 0.07, 0.002, 4) + 0.5 * ring


def sfx_tock(rng):
    """Clock tock: the tick's lower, rounder partner."""
    n = int(0.09 * RATE)
    t = np.arange(n) / RATE
    ring = (np.sin(2 * np.pi * 1250 * t) * _env(n, 0.0005, 0.018)
            + 0.5 * np.sin(2 * np.pi * 1930 * t) * _env(n, 0.0005, 0.01)
            + 0.6 * np.sin(2 * np.pi * 620 * t) * _env(n, 0.001, 0.02))
    return 0.6 * _click(rng, 1800, 0.09, 0.0025, 4) + 0.6 * ring


def sfx_appear(rng):
    """Something pops into view: a quick rising 'bloop' with a sparkle."""
    n = int(0.26 * RATE)
    t = np.arange(n) / RATE
    f = 420 + 900 * (1 - np.exp(-t / 0.035))
    ph = _phase(f)
    body = (np.sin(ph + 0.8 * np.sin(2 * ph))) * _env(n, 0.004, 0.06)
    sparkle = np.sin(2 * np.pi * 2637 * t) * _env(n, 0.03, 0.05) * (t > 0.03)
    return body + 0.25 * sparkle


def sfx_whoosh(rng):
    """Air moving past: noise through a band that sweeps up and back."""
    dur = 0.5
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    shape = np.sin(np.pi * np.clip(t / dur, 0, 1)) ** 1.6
    cutoff = 350 + 2600 * np.sin(np.pi * np.clip(t / dur * 0.9, 0, 1)) ** 2
    noise = rng.standard_normal(n)
    return _svf(noise, cutoff, q=1.4, mode="band") * shape


def sfx_search(rng):
    """A magic hint: a rising, shimmering bell arpeggio."""
    out = _silence(1.1)
    notes = [1046.5, 1318.5, 1568.0, 2093.0, 2637.0]
    for i, f in enumerate(notes):
        out = _place(out, 0.5 * _bell(f, 0.9, decay=0.25), 0.055 * i)
    n = len(out)
    t = np.arange(n) / RATE
    shimmer = _band(rng.standard_normal(n), 5000, 11000) * _env(n, 0.2, 0.18)
    shimmer *= 0.5 + 0.5 * np.sin(2 * np.pi * 23 * t)
    return out + 0.12 * shimmer


def sfx_valentine_kiss(rng):
    """A holiday pair meets: a lip-smack 'mwah' and a sweet two-note twinkle."""
    # A short nasal hum, the smack (a damped, falling resonance) and an 'ah'.
    n = int(0.09 * RATE)
    t = np.arange(n) / RATE
    hum = np.sin(_phase(np.full(n, 230.0))) * np.sin(np.pi * t / t[-1]) ** 2
    hum = _band(hum + 0.3 * np.sin(_phase(np.full(n, 460.0))), 150, 900)
    m = int(0.05 * RATE)
    tt = np.arange(m) / RATE
    smack = np.sin(_phase(1800 * np.exp(-tt / 0.02) + 600)) * _env(m, 0.0005, 0.008)
    smack += 0.5 * _band(rng.standard_normal(m), 1500, 6000) * _env(m, 0.0003, 0.004)
    k = int(0.16 * RATE)
    tk = np.arange(k) / RATE
    f0 = 300 + 60 * np.sin(np.pi * tk / tk[-1])
    ph = _phase(f0)
    vowel = np.zeros(k)
    for h in range(1, 14):
        fh = f0 * h
        weight = (np.exp(-((fh - 750) / 180) ** 2)
                  + 0.5 * np.exp(-((fh - 1250) / 220) ** 2) + 0.15 / h)
        vowel += weight * np.sin(h * ph)
    vowel *= np.sin(np.pi * tk / tk[-1]) ** 1.5
    out = _silence(0.9)
    out = _place(out, 0.35 * hum, 0.0)
    out = _place(out, 0.9 * smack, 0.08)
    out = _place(out, 0.22 * vowel, 0.1)
    out = _place(out, 0.35 * _bell(1568.0, 0.6, decay=0.2), 0.22)
    out = _place(out, 0.35 * _bell(2093.0, 0.6, decay=0.25), 0.33)
    return out


def sfx_start(rng):
    """Level start: a bright brass pickup into a major chord."""
    def build(song):
        brass = song.track("brass", 0, program=61, volume=110, reverb=50)
        bells = song.track("bells", 1, program=9, volume=90, reverb=60)
        for i, p in enumerate([67, 69, 71]):
            brass.note(i / 3, 0.3, p, 100)
        for p in [60, 64, 67, 72]:
            brass.note(1.0, 1.2, p, 115)
        for p in [84, 88, 91, 96]:
            bells.note(1.0, 1.0, p, 100)
    return _midi_effect(build, 150, 4.0)


def sfx_crack(rng):
    """A lock breaks: sharp cracks with a glassy ring over a dull knock."""
    out = _silence(0.5)
    times = np.sort(rng.uniform(0.0, 0.07, 5))
    times[0] = 0.0
    for i, at in enumerate(times):
        crack = _click(rng, rng.uniform(2500, 5500), 0.12, rng.uniform(0.004, 0.012), 3)
        out = _place(out, (1.0 - 0.12 * i) * crack, at)
    n = int(0.25 * RATE)
    t = np.arange(n) / RATE
    knock = np.sin(_phase(180 * np.exp(-t / 0.05) + 90)) * _env(n, 0.001, 0.04)
    ring = sum(np.sin(2 * np.pi * f * t) * _env(n, 0.0005, 0.05)
               for f in (3730, 5120, 6890)) / 3
    out = _place(out, 0.8 * knock, 0.0)
    out = _place(out, 0.25 * ring, 0.01)
    return out


def sfx_right_pair(rng):
    """Pair removed: a bright two-note chime."""
    partials = ((1.0, 1.0, 1.0), (2.0, 0.35, 0.5), (3.0, 0.12, 0.3),
                (5.04, 0.05, 0.2))
    a = _bell(1318.5, 0.8, partials, decay=0.22)
    b = _bell(1975.5, 0.8, partials, decay=0.28)
    out = _silence(0.9)
    out = _place(out, 0.7 * a, 0.0)
    out = _place(out, 0.7 * b, 0.06)
    t = _t(len(out) / RATE)
    out += 0.05 * np.sin(2 * np.pi * 3951 * t) * _env(len(t), 0.06, 0.08) * (t > 0.06)
    return out


def sfx_rocket_launch(rng):
    """A rocket fires: ignition pop, rising roar and a whistle."""
    dur = 1.2
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    noise = rng.standard_normal(n)
    sweep = 250 + 3200 * (t / dur) ** 1.3
    roar = _svf(noise, sweep, q=0.9, mode="band")
    shape = np.clip(t / 0.06, 0, 1) * np.clip((dur - t) / 0.5, 0, 1) ** 1.5
    rumble = _band(rng.standard_normal(n), 40, 260) * _env(n, 0.01, 0.35)
    whistle = np.sin(_phase(700 + 1500 * (t / dur) ** 1.2)) * shape * 0.12
    pop = _click(rng, 900, 0.08, 0.01, 1.5)
    out = 0.9 * roar * shape + 0.6 * rumble + whistle
    return _place(out, 0.8 * pop, 0.0)


def sfx_collect_gift(rng):
    """Reward granted: a sparkling celesta run up to a glockenspiel chord."""
    def build(song):
        cel = song.track("celesta", 0, program=8, volume=110, reverb=70)
        glock = song.track("glock", 1, program=9, volume=95, reverb=70)
        for i, p in enumerate([72, 76, 79, 84, 88]):
            cel.note(i * 0.25, 0.5, p, 105)
        for p in [84, 88, 91]:
            glock.note(1.25, 1.0, p, 100)
    return _midi_effect(build, 240, 6.0)


def sfx_collect_star(rng):
    """A star lands on the counter: a short, bright ping."""
    n = int(0.32 * RATE)
    t = np.arange(n) / RATE
    f = 2093 * (1 + 0.03 * (1 - np.exp(-t / 0.01)))
    ph = _phase(f)
    return ((np.sin(ph) + 0.3 * np.sin(1.5 * ph) + 0.15 * np.sin(3 * ph))
            * _env(n, 0.001, 0.07))


def sfx_shuffle(rng):
    """The board shuffles: tiles rattle against each other over a swish."""
    out = _silence(0.75)
    at = 0.0
    while at < 0.6:
        tone = rng.uniform(1500, 3800)
        out = _place(out, rng.uniform(0.4, 0.9) * _click(rng, tone, 0.05,
                                                          rng.uniform(0.003, 0.008), 5), at)
        at += rng.uniform(0.02, 0.055)
    n = len(out)
    t = np.arange(n) / RATE
    swish = _svf(rng.standard_normal(n), 900 + 1800 * np.sin(np.pi * t / t[-1]),
                 q=0.8, mode="band")
    return out + 0.3 * swish * np.sin(np.pi * t / t[-1]) ** 2


def sfx_fixed(rng):
    """The bomb is defused: a metal clink, then a rising 'fixed' chime."""
    n = int(0.35 * RATE)
    t = np.arange(n) / RATE
    clink = sum(a * np.sin(2 * np.pi * f * t) * _env(n, 0.0003, d)
                for f, a, d in ((2150, 1.0, 0.06), (3420, 0.6, 0.04),
                                (5710, 0.4, 0.025), (7330, 0.2, 0.015)))
    clink += 0.4 * _click(rng, 4000, 0.35, 0.003, 2)
    out = _silence(1.0)
    out = _place(out, 0.6 * clink, 0.0)
    for i, f in enumerate((784.0, 1046.5, 1318.5)):
        out = _place(out, 0.45 * _bell(f, 0.7, decay=0.2), 0.12 + 0.08 * i)
    return out


def sfx_bomb_warning(rng):
    """The bomb is about to go: two urgent beeps."""
    out = _silence(0.5)
    n = int(0.12 * RATE)
    t = np.arange(n) / RATE
    ph = 2 * np.pi * 988 * t
    beep = np.sin(ph) + np.sin(3 * ph) / 6 + np.sin(5 * ph) / 15
    beep *= _env(n, 0.004, 0.05) * np.clip((t[-1] - t) / 0.01, 0, 1)
    out = _place(out, beep, 0.0)
    out = _place(out, beep, 0.22)
    return out


def sfx_bomb_timeout(rng):
    """The bomb runs out: an 'uh-oh' drop, then a fuse fizzing faster and
    louder until the explosion 2.5 seconds later."""
    dur = 2.45
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    # The fuse: hiss with crackles whose rate and level grow.
    hiss = _band(rng.standard_normal(n), 2500, 9000)
    grow = 0.25 + 0.75 * (t / dur) ** 1.5
    fuse = hiss * grow * 0.35 * np.clip(t / 0.05, 0, 1)
    out = fuse
    at = 0.05
    while at < dur - 0.02:
        out = _place(out, rng.uniform(0.3, 0.8) * (0.4 + t[int(at * RATE)] / dur)
                      * _click(rng, rng.uniform(3000, 7000), 0.02, 0.002, 3), at)
        at += rng.uniform(0.02, 0.09) * (1.2 - 0.8 * at / dur)
    out = out[:n]
    # 'Uh-oh': two falling tones.
    for i, (f, at) in enumerate(((740.0, 0.0), (554.4, 0.18))):
        m = int(0.16 * RATE)
        tt = np.arange(m) / RATE
        ph = _phase(f * (1 - 0.04 * tt / tt[-1]))
        tone = (np.sin(ph) + 0.3 * np.sin(2 * ph) + 0.15 * np.sin(3 * ph))
        tone *= np.clip(tt / 0.01, 0, 1) * np.clip((tt[-1] - tt) / 0.04, 0, 1)
        out = _place(out, 0.5 * tone, at)
    return _fade(out, 0, 0.02)


def sfx_bomb_explosion(rng):
    """Boom: a blast whose noise darkens as it fades, a deep thump and
    falling debris."""
    dur = 2.2
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    noise = rng.standard_normal(n)
    cutoff = 250 + 3500 * np.exp(-t / 0.12)
    blast = _svf(noise, cutoff, q=0.6, mode="low") * _env(n, 0.002, 0.45)
    thump = np.sin(_phase(38 + 60 * np.exp(-t / 0.08))) * _env(n, 0.003, 0.35)
    crack = _band(rng.standard_normal(n), 1500, 7000) * _env(n, 0.001, 0.03)
    roar = _band(rng.standard_normal(n), 180, 1400) * _env(n, 0.005, 0.35)
    out = 1.2 * blast + 0.45 * thump + 0.5 * crack + 0.6 * roar
    for _ in range(14):
        at = rng.uniform(0.15, 1.3)
        out = _place(out, rng.uniform(0.05, 0.2) * np.exp(-at / 0.6)
                      * _click(rng, rng.uniform(800, 3500), 0.05, 0.006, 3), at)
    return _fade(out[:n], 0, 0.7)


def sfx_alert(rng):
    """Attention: a rising two-tone alert, played twice."""
    out = _silence(0.7)
    for k, base in enumerate((0.0, 0.3)):
        for f, at in ((880.0, 0.0), (1318.5, 0.1)):
            m = int(0.18 * RATE)
            tt = np.arange(m) / RATE
            ph = 2 * np.pi * f * tt
            tone = (np.sin(ph) + 0.4 * np.sin(2 * ph + 0.5 * np.sin(ph)))
            tone *= _env(m, 0.004, 0.06)
            out = _place(out, 0.6 * tone, base + at)
    return out


def sfx_win(rng):
    """Victory: a trumpet fanfare over strings and timpani."""
    def build(song):
        tpt = song.track("trumpets", 0, program=56, volume=115, reverb=50)
        brass = song.track("brass", 1, program=61, volume=100, reverb=50)
        strings = song.track("strings", 2, program=48, volume=90, reverb=60)
        timp = song.track("timpani", 3, program=47, volume=110, reverb=40)
        glock = song.track("glock", 4, program=9, volume=80, reverb=70)
        # ta-ta-ta taaa, ta-ta taaaa
        for beat, length, p in ((0, 0.3, 67), (1 / 3, 0.3, 67), (2 / 3, 0.3, 67),
                                (1, 0.9, 72), (2, 0.45, 67), (2.5, 0.45, 72),
                                (3, 2.5, 76)):
            tpt.note(beat, length, p, 112)
        for p in (48, 55, 60, 64):
            brass.note(1, 0.9, p, 100)
        for p in (53, 57, 60, 65):
            brass.note(2, 0.9, p, 95)
        for p in (48, 55, 60, 64, 67):
            brass.note(3, 2.5, p, 105)
            strings.note(3, 2.7, p + 12, 95)
        for beat in (0, 1, 2, 3):
            timp.note(beat, 0.5, 43 if beat != 2 else 41, 100)
        for i in range(8):
            timp.note(3 + i * 0.125, 0.12, 43, 60 + 6 * i)
        for i, p in enumerate((84, 88, 91, 96)):
            glock.note(3 + i * 0.25, 0.8, p, 95)
    return _midi_effect(build, 130, 10.0)


def sfx_lose(rng):
    """Defeat: a muted 'wah wah wah waaah' on the trombone."""
    def build(song):
        tb = song.track("trombone", 0, program=57, volume=115, reverb=45)
        tb.control(0, 101, 0)
        tb.control(0, 100, 0)
        tb.control(0, 6, 2)  # two-semitone bend range
        for i, p in enumerate((58, 57, 56)):
            tb.note(i * 1.0, 0.85, p, 100)
        tb.note(3.0, 3.0, 55, 105)
        # A slow, widening wobble on the last note.
        steps = 120
        for k in range(steps):
            beat = 3.0 + 3.0 * k / steps
            depth = 0.06 + 0.14 * k / steps
            tb.pitch_bend(beat, -depth * (0.5 + 0.5 * np.sin(2 * np.pi * 2.5 * (beat - 3.0))))
        tb.pitch_bend(6.2, 0.0)
    return _midi_effect(build, 100, 9.0)


def sfx_point_increase(rng):
    """The result counts stars: quick blips that climb steadily (the popup
    stops it when the count is done)."""
    dur = 5.0
    out = _silence(dur)
    at = 0.0
    k = 0
    while at < dur - 0.06:
        f = 660 * 2 ** (at / dur * 1.5)
        m = int(0.05 * RATE)
        tt = np.arange(m) / RATE
        ph = 2 * np.pi * f * tt
        blip = (np.sin(ph) + 0.25 * np.sin(2 * ph) + 0.1 * np.sin(3 * ph))
        blip *= _env(m, 0.002, 0.014)
        out = _place(out, (0.8 if k % 2 == 0 else 0.6) * blip, at)
        at += 0.065
        k += 1
    return out[:int(dur * RATE)]


def sfx_clapping(rng):
    """Applause: many hands clapping out of step, swelling and dying away."""
    dur = 3.6
    n = int(dur * RATE)
    out = np.zeros(n + RATE)
    for _ in range(28):
        rate = rng.uniform(3.2, 5.5)
        at = rng.uniform(0.0, 0.25)
        tone = rng.uniform(700, 2600)
        level = rng.uniform(0.4, 1.0)
        while at < dur:
            m = int(0.03 * RATE)
            clap = rng.standard_normal(m) * _env(m, 0.0006, rng.uniform(0.004, 0.009))
            clap = _band(clap, tone * 0.55, tone * 1.8)
            start = int(at * RATE)
            out[start:start + m] += level * clap
            at += 1 / rate * rng.uniform(0.85, 1.15)
    out = out[:n]
    t = np.arange(n) / RATE
    swell = np.clip(t / 0.3, 0, 1) * np.clip((dur - t) / 1.4, 0, 1) ** 1.5
    return out * swell


def sfx_yayyy(rng):
    """A cheer: a small crowd of formant-synthesised voices singing 'yaaay'."""
    dur = 1.7
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    out = np.zeros(n + RATE)
    # Vowel path y -> a -> e -> i: formant frequencies over the word.
    path_t = np.array([0.0, 0.12, 0.55, 1.0])
    f1 = np.array([300, 820, 560, 360])
    f2 = np.array([2250, 1300, 1850, 2250])
    f3 = np.array([3000, 2650, 2600, 2950])
    for v in range(11):
        length = rng.uniform(1.1, 1.45)
        start = rng.uniform(0.0, 0.12)
        m = int(length * RATE)
        tv = np.arange(m) / RATE
        u = tv / length
        base = rng.uniform(240, 430)
        contour = base * (1 + 0.35 * np.sin(np.pi * np.clip(u * 1.6, 0, 1)) ** 0.7
                          - 0.2 * np.clip(u - 0.6, 0, 1))
        vib = 1 + 0.02 * np.sin(2 * np.pi * rng.uniform(5, 6.5) * tv) * np.clip(u * 3, 0, 1)
        f0 = contour * vib
        ph = _phase(f0)
        F1 = np.interp(u, path_t, f1) * rng.uniform(0.95, 1.08)
        F2 = np.interp(u, path_t, f2) * rng.uniform(0.95, 1.08)
        F3 = np.interp(u, path_t, f3)
        voice = np.zeros(m)
        for h in range(1, 24):
            fh = f0 * h
            amp = (np.exp(-((fh - F1) / 110) ** 2) + 0.7 * np.exp(-((fh - F2) / 160) ** 2)
                   + 0.3 * np.exp(-((fh - F3) / 220) ** 2) + 0.04) / h ** 0.6
            amp *= fh < 8000
            voice += amp * np.sin(h * ph)
        breath = _band(rng.standard_normal(m), 1500, 5000) * 0.05
        shape = np.clip(u / 0.05, 0, 1) * np.clip((1 - u) / 0.35, 0, 1) ** 1.3
        s = int(start * RATE)
        out[s:s + m] += (voice + breath) * shape * rng.uniform(0.6, 1.0)
    return out[:n]


def sfx_spinning(rng):
    """The lucky wheel spins: the flapper clicks on every peg, fast at first
    and slowing to a stop over five seconds (the wheel's own motion)."""
    dur = 5.0
    fine = np.arange(int(dur * 1000) + 1) / 1000.0
    wheel_turn = 35.5 * 45.0 * (1 - (1 - fine / dur) ** 3)
    parent_turn = 720.0 * np.clip(fine / 3.0, 0, 1)
    angle = wheel_turn + parent_turn
    pegs = np.floor(angle / 22.5)
    hits = fine[1:][np.diff(pegs) > 0]
    out = _silence(dur + 0.2)
    for at in hits:
        speed = np.interp(at, fine[1:], np.diff(angle) * 1000)
        level = 0.5 + 0.5 * min(1.0, 400 / max(speed, 1))
        tick = _click(rng, rng.uniform(2600, 3100), 0.04, 0.004, 5)
        tick += 0.4 * _click(rng, 1200, 0.04, 0.006, 3)
        out = _place(out, level * tick, at)
    return out


def sfx_spin_end(rng):
    """The wheel stops on a prize: a last click and a bright 'ding-ding'."""
    out = _silence(1.4)
    out = _place(out, 0.6 * _click(rng, 2800, 0.04, 0.004, 5), 0.0)
    handbell = ((1.0, 1.0, 1.0), (2.0, 0.45, 0.55), (2.76, 0.3, 0.45),
                (4.0, 0.15, 0.3), (5.4, 0.1, 0.2))
    out = _place(out, 0.6 * _bell(1568.0, 1.2, handbell, decay=0.45), 0.03)
    out = _place(out, 0.6 * _bell(2093.0, 1.2, handbell, decay=0.5), 0.17)
    return out


EFFECTS = {name[4:]: fn for name, fn in sorted(globals().items())
           if name.startswith("sfx_") and callable(fn)}


def make(name):
    """The finished samples of one effect: trimmed and peak normalised."""
    rng = np.random.default_rng(zlib.crc32(name.encode("ascii")))
    x = EFFECTS[name](rng)
    return audiolib.normalise(audiolib.trim(audiolib.normalise(x), -46.0, 0.05))
