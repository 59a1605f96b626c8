"""The game's three background-music tracks, composed here as MIDI
(chord progression, bass line, comping, melody, drums) and rendered with
FluidSynth and the General MIDI sound font FluidR3_GM.

Each track is one loop of whole bars. It is rendered with a few seconds of
tail after the last bar; the tail (notes and reverb still ringing) is added
back onto the start, so the file loops without a seam. The last bar of
every track is a turnaround that leads into the first.
"""

import tempfile
import zlib

import numpy as np

import audiolib
from audiolib import RATE
import midi
from midi import Song

DRUMS = midi.DRUM_CHANNEL
TAIL_SECONDS = 5.0

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

# Chord qualities: intervals above the root.
QUALITIES = {
    "maj7": (0, 4, 7, 11), "maj9": (0, 4, 7, 11, 14), "6": (0, 4, 7, 9),
    "m7": (0, 3, 7, 10), "m9": (0, 3, 7, 10, 14), "m6": (0, 3, 7, 9),
    "7": (0, 4, 7, 10), "9": (0, 4, 7, 10, 14), "13": (0, 4, 10, 14, 21),
    "7b9": (0, 4, 7, 10, 13), "7sus": (0, 5, 7, 10, 14),
    "m": (0, 3, 7), "": (0, 4, 7),
}


def pitch(name):
    """'C4' -> 60, 'F#5' -> 78, 'Bb3' -> 58."""
    letter = name[0]
    rest = name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + NOTE_INDEX[letter] + shift


def chord(symbol):
    """'Bbm7' -> (root pitch class, intervals)."""
    root = NOTE_INDEX[symbol[0]]
    rest = symbol[1:]
    if rest[:1] in ("#", "b") and not rest.startswith("b9"):
        root += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return root % 12, QUALITIES[rest]


def parse_bars(text):
    """Melody text: bars split by '|', notes 'C5:1.5' (pitch:beats), 'r:1'
    a rest. Returns a list of bars, each a list of (start, length, pitch)."""
    bars = []
    for bar in text.split("|"):
        bar = bar.strip()
        if not bar:
            continue
        at = 0.0
        notes = []
        for item in bar.split():
            name, length = item.split(":")
            length = float(length)
            if name != "r":
                notes.append((at, length, pitch(name)))
            at += length
        if abs(at - 4.0) > 1e-9:
            raise ValueError("bar of %.2f beats: %s" % (at, bar))
        bars.append(notes)
    return bars


def parse_changes(text):
    """Chord text: bars split by '|', one or two chords a bar."""
    bars = []
    for bar in text.split("|"):
        names = bar.split()
        if names:
            bars.append(names)
    return bars


class Swing:
    """Moves off-beat eighths later: ratio 2/3 is full triplet swing,
    1/2 is straight."""

    def __init__(self, ratio):
        self.ratio = ratio

    def __call__(self, beat):
        whole = np.floor(beat + 1e-9)
        frac = beat - whole
        if frac <= 0.5:
            frac = frac / 0.5 * self.ratio
        else:
            frac = self.ratio + (frac - 0.5) / 0.5 * (1 - self.ratio)
        return whole + frac


class Band:
    """Writes parts into a song with swing and a light, seeded human touch."""

    def __init__(self, song, swing, seed, loop_beats):
        self.song = song
        self.swing = Swing(swing)
        self.rng = np.random.default_rng(seed)
        self.loop_beats = loop_beats

    def play(self, track, start, length, note, velocity, jitter=0.012,
             vel_jitter=6):
        on = self.swing(start)
        off = self.swing(start + length)
        if start > 0:
            on += self.rng.uniform(-jitter, jitter)
        on = min(max(on, 0.0), self.loop_beats - 0.01)
        velocity += self.rng.uniform(-vel_jitter, vel_jitter)
        track.note(on, max(off - on, 0.05), note, velocity)


def voice(symbol, low, high, previous=None, drop_root=True):
    """Close voicing of a chord between low and high, led smoothly from the
    previous voicing."""
    root, intervals = chord(symbol)
    tones = [i for i in intervals if not (drop_root and i == 0 and len(intervals) > 4)]
    best = None
    for base in range(low - 12, high + 1):
        if base % 12 != root:
            continue
        notes = sorted(base + i for i in tones)
        # Fold the voicing into the range.
        notes = sorted(n - 12 if n > high else (n + 12 if n < low else n) for n in notes)
        if notes[0] < low or notes[-1] > high:
            continue
        centre = float(np.mean(notes))
        cost = abs(centre - (low + high) / 2) if previous is None else \
            sum(min(abs(n - p) for p in previous) for n in notes)
        if best is None or cost < best[0]:
            best = (cost, notes)
    if best is None:
        return sorted(low + ((root + i - low) % 12) for i in tones)
    return best[1]


def shaped(velocity, note, centre):
    """A melody note rises in strength with its height, as a player leans
    into the top of a phrase."""
    return velocity + 0.8 * (note - centre)


def bass_root(symbol, low=36):
    root, _ = chord(symbol)
    return low + (root - low) % 12


def render_loop(song, loop_beats):
    """Renders the song with its tail, folds the tail onto the start and
    returns exactly one loop."""
    song.end_beat = loop_beats + TAIL_SECONDS * song.bpm / 60.0
    length = int(round(song.seconds(loop_beats) * RATE))
    with tempfile.TemporaryDirectory() as tmp:
        audio = audiolib.render_midi(song.to_bytes(), tmp, gain=0.5)
    # The tail must have died away, or the fold would leave a cut.
    end_level = float(np.max(np.abs(audio[-int(0.1 * RATE):])))
    if end_level > 1e-3 * float(np.max(np.abs(audio))):
        raise RuntimeError("the tail is still ringing after %.1f s" % TAIL_SECONDS)
    tail_end = min(len(audio), 2 * length)
    loop = audio[:length].copy()
    tail = audio[length:tail_end]
    loop[:len(tail)] += tail
    return loop


# ---------------------------------------------------------------- tracks

ROMANTIC_CHANGES = """
Fmaj7 | Dm7 | Gm7 | C7 | Am7 | D7b9 | Gm7 | C7 |
Fmaj7 | F7 | Bbmaj7 | Bbm6 | Am7 | D7 | Gm7 C7 | Fmaj7 |
Cm7 F7 | Bbmaj7 | Ebm7 Ab7 | Dbmaj7 | Gm7 | C7 | Am7 D7 | Gm7 C7 |
"""

ROMANTIC_MELODY = """
A4:1.5 C5:0.5 E5:2 | D5:1 C5:0.5 A4:0.5 F4:2 | r:0.5 G4:0.5 Bb4:0.5 D5:0.5 F5:2 |
E5:1 D5:0.5 C5:0.5 Bb4:1 G4:1 | C5:1.5 E5:0.5 G5:2 | F#5:1 Eb5:1 D5:1 C5:1 |
Bb4:1 D5:1 A4:1 F4:1 | G4:3 r:1 |
A4:1.5 C5:0.5 E5:2 | Eb5:1 C5:0.5 A4:0.5 F4:2 | D5:1.5 F5:0.5 A5:2 |
G5:1 F5:0.5 Db5:0.5 Bb4:2 | C5:1 E5:1 G5:1 E5:1 | F#5:2 A5:1 F#5:1 |
G5:1 F5:1 E5:1 Bb4:1 | A4:4 |
G4:1 Bb4:0.5 C5:0.5 Eb5:1 D5:1 | D5:3 r:1 | Gb4:1 Bb4:0.5 Db5:0.5 C5:1 Bb4:1 |
F5:3 r:0.5 F5:0.5 | F5:1 D5:1 Bb4:1 G4:1 | E5:1.5 D5:0.5 C5:1 Bb4:1 |
C5:1 A4:1 F#4:1 A4:1 | Bb4:1 A4:0.5 G4:0.5 E4:1 G4:1 |
"""


def romantic_jazz():
    """A slow, swung ballad in F: alto sax over piano, strings, a two-feel
    bass and brushes."""
    changes = parse_changes(ROMANTIC_CHANGES)
    melody = parse_bars(ROMANTIC_MELODY)
    bars = len(changes)
    song = Song(72)
    loop = bars * 4.0
    band = Band(song, 0.64, 101, loop)
    sax = song.track("alto sax", 0, program=65, volume=92, pan=70, reverb=70)
    piano = song.track("piano", 1, program=0, volume=104, pan=52, reverb=60)
    strings = song.track("strings", 2, program=49, volume=58, pan=80, reverb=80)
    bass = song.track("bass", 3, program=32, volume=105, pan=60, reverb=30)
    vibes = song.track("vibes", 4, program=11, volume=100, pan=90, reverb=80)
    drums = song.track("brushes", DRUMS, program=40, volume=125, reverb=50)
    previous = None
    for b, names in enumerate(changes):
        at = b * 4.0
        half = 4.0 / len(names)
        for k, name in enumerate(names):
            start = at + k * half
            chord_notes = voice(name, 53, 70, previous)
            previous = chord_notes
            # Piano: a soft chord and a swung answer.
            for n in chord_notes:
                band.play(piano, start, half - 0.1, n, 58)
            if half == 4.0 and b % 2 == 1:
                for n in chord_notes:
                    band.play(piano, start + 2.5, 1.4, n, 48)
            for n in voice(name, 60, 79, None):
                strings.note(start, half, n, 52)
            root = bass_root(name, 34)
            fifth = root + 7 if root + 7 <= 50 else root - 5
            if half == 4.0:
                band.play(bass, start, 1.9, root, 90)
                band.play(bass, start + 2, 1.4, fifth, 80)
                nxt = changes[(b + 1) % bars][0]
                target = bass_root(nxt, 34)
                band.play(bass, start + 3.5, 0.5, target + (1 if b % 2 else -1), 70)
            else:
                band.play(bass, start, 1.4, root, 88)
                band.play(bass, start + 1.5, 0.5, fifth, 70)
        # Vibraphone fills in the gaps of the melody.
        if b % 4 == 3:
            root, intervals = chord(names[-1])
            for i, iv in enumerate((intervals[1], intervals[2], intervals[3])):
                band.play(vibes, at + 2.0 + 0.5 * i, 0.9, 72 + (root + iv) % 12, 78)
        # Brushes: swirl on every beat, taps on 2 and 4, a light ride.
        for beat in range(4):
            band.play(drums, at + beat, 0.9, 40, 45, vel_jitter=4)
            if beat in (1, 3):
                band.play(drums, at + beat, 0.3, 38, 50)
                band.play(drums, at + beat, 0.3, 44, 40)
            band.play(drums, at + beat, 0.3, 51, 42)
            if beat in (1, 3):
                band.play(drums, at + beat + 0.5, 0.3, 51, 34)
        band.play(drums, at, 0.5, 36, 40)
        if b == bars - 1:
            for i in range(4):
                band.play(drums, at + 2 + 0.5 * i, 0.3, 38, 44 + 6 * i)
    for b, notes in enumerate(melody):
        for start, length, n in notes:
            band.play(sax, b * 4.0 + start, length * 0.95, n, shaped(84, n, 67))
    return render_loop(song, loop)


CATCHY_CHANGES = """
C | G | Am | F | C | G | F | G |
C | G | Am | F | C | G | F | G |
Am | Em | F | C | Dm | G | Em Am | Dm G |
C | G | Am | F | Dm | G | F | G7 |
"""

CATCHY_MELODY = """
E5:0.5 G5:0.5 C6:0.5 G5:0.5 E5:1 D5:0.5 C5:0.5 | D5:0.5 G5:0.5 B5:0.5 G5:0.5 D5:1 r:1 |
C5:0.5 E5:0.5 A5:0.5 E5:0.5 C5:1 B4:0.5 A4:0.5 | A4:1 C5:0.5 F5:1.5 E5:0.5 D5:0.5 |
E5:0.5 G5:0.5 C6:0.5 G5:0.5 E5:1 D5:0.5 C5:0.5 | D5:0.5 G5:0.5 B5:0.5 D6:0.5 C6:0.5 B5:0.5 A5:0.5 G5:0.5 |
A5:1 G5:0.5 F5:0.5 E5:1 D5:1 | D5:1.5 E5:0.5 D5:0.5 B4:0.5 G4:1 |
E5:0.5 G5:0.5 C6:0.5 G5:0.5 E5:1 D5:0.5 C5:0.5 | D5:0.5 G5:0.5 B5:0.5 G5:0.5 D5:1 r:1 |
C5:0.5 E5:0.5 A5:0.5 E5:0.5 C5:1 B4:0.5 A4:0.5 | A4:1 C5:0.5 F5:1.5 E5:0.5 D5:0.5 |
E5:0.5 G5:0.5 C6:0.5 G5:0.5 E5:1 D5:0.5 C5:0.5 | D5:0.5 G5:0.5 B5:0.5 D6:0.5 C6:0.5 B5:0.5 A5:0.5 G5:0.5 |
A5:1 G5:0.5 F5:0.5 E5:0.5 F5:0.5 G5:1 | B5:1 A5:0.5 B5:0.5 D6:2 |
E5:1.5 A4:0.5 C5:1 E5:1 | G5:1.5 E5:0.5 B4:2 | A4:0.5 C5:0.5 F5:0.5 A5:0.5 G5:1 F5:1 |
E5:3 r:1 | F5:1.5 D5:0.5 A4:1 D5:1 | B4:0.5 D5:0.5 G5:0.5 B5:0.5 A5:1 G5:1 |
G5:1 E5:1 A5:1 C6:1 | B5:1 A5:0.5 G5:0.5 F5:1 D5:1 |
E5:0.5 G5:0.5 C6:0.5 G5:0.5 E5:1 D5:0.5 C5:0.5 | D5:0.5 G5:0.5 B5:0.5 G5:0.5 D5:1 r:1 |
C5:0.5 E5:0.5 A5:0.5 E5:0.5 C5:1 B4:0.5 A4:0.5 | A4:1 C5:0.5 F5:1.5 E5:0.5 D5:0.5 |
F5:0.5 A5:0.5 D6:0.5 A5:0.5 F5:1 E5:0.5 D5:0.5 | D5:0.5 G5:0.5 B5:0.5 D6:0.5 C6:0.5 B5:0.5 A5:0.5 G5:0.5 |
A5:1 G5:0.5 F5:0.5 E5:1 D5:1 | G5:0.5 F5:0.5 D5:0.5 B4:0.5 G4:0.5 B4:0.5 D5:0.5 F5:0.5 |
"""


def catchy_puzzle():
    """A bright, bouncy theme in C: marimba and flute over offbeat piano,
    pizzicato arpeggios, a busy bass and a pop beat."""
    changes = parse_changes(CATCHY_CHANGES)
    melody = parse_bars(CATCHY_MELODY)
    bars = len(changes)
    song = Song(120)
    loop = bars * 4.0
    band = Band(song, 0.5, 202, loop)
    lead = song.track("marimba", 0, program=12, volume=110, pan=58, reverb=35)
    flute = song.track("flute", 1, program=73, volume=70, pan=76, reverb=45)
    piano = song.track("piano", 2, program=0, volume=80, pan=44, reverb=30)
    pizz = song.track("pizzicato", 3, program=45, volume=78, pan=88, reverb=40)
    bass = song.track("bass", 4, program=33, volume=94, pan=64, reverb=15)
    glock = song.track("glockenspiel", 5, program=9, volume=60, pan=30, reverb=50)
    drums = song.track("drums", DRUMS, program=0, volume=95, reverb=25)
    previous = None
    for b, names in enumerate(changes):
        at = b * 4.0
        half = 4.0 / len(names)
        section = b // 8
        for k, name in enumerate(names):
            start = at + k * half
            chord_notes = voice(name, 55, 72, previous, drop_root=False)
            previous = chord_notes
            steps = int(half / 0.5)
            for s in range(steps):
                if s % 2 == 1:
                    for n in chord_notes:
                        band.play(piano, start + 0.5 * s, 0.3, n, 66, jitter=0.004)
            # Pizzicato: chord tones up and down in eighths.
            arp = chord_notes + [chord_notes[0] + 12]
            order = [0, 1, 2, 3, 2, 1, 0, 1]
            for s in range(steps):
                n = arp[order[s % len(order)] % len(arp)] + 12
                band.play(pizz, start + 0.5 * s, 0.3, n, 60 if s % 2 else 72,
                          jitter=0.004)
            root = bass_root(name, 36)
            fifth = root + 7
            pattern = ((0, root, 100), (0.5, root, 70), (1.0, root + 12, 88),
                       (1.5, root, 70), (2.0, fifth, 92), (2.5, root, 70),
                       (3.0, root + 12, 86), (3.5, fifth, 72))
            for off, n, vel in pattern:
                if off < half:
                    band.play(bass, start + off, 0.4, n, vel, jitter=0.004)
        # Drums: four-on-the-floor lite, backbeat, eighth hats, claps in B.
        for beat in range(4):
            band.play(drums, at + beat, 0.2, 42, 70 if beat % 2 == 0 else 60, jitter=0.003)
            band.play(drums, at + beat + 0.5, 0.2, 42, 50, jitter=0.003)
            if beat in (0, 2):
                band.play(drums, at + beat, 0.2, 36, 100, jitter=0.002)
            if beat in (1, 3):
                band.play(drums, at + beat, 0.2, 38, 92, jitter=0.002)
                if section == 2:
                    band.play(drums, at + beat, 0.2, 39, 80, jitter=0.002)
        band.play(drums, at + 2.5, 0.2, 36, 80, jitter=0.002)
        if b % 8 == 0:
            band.play(drums, at, 1.0, 49, 90, jitter=0.0)
        if b % 8 == 7:
            # A fill leading into the next section (and, at the end, back
            # into the start of the loop).
            toms = (50, 48, 47, 45)
            for i in range(8):
                band.play(drums, at + 2 + 0.25 * i, 0.2, 38 if i % 2 else toms[i // 2],
                          70 + 5 * i, jitter=0.0)
        if b % 4 == 3:
            for i, n in enumerate((84, 88, 91, 96)):
                band.play(glock, at + 2 + 0.25 * i, 0.4, n, 60 + 4 * i, jitter=0.0)
    for b, notes in enumerate(melody):
        section = b // 8
        for start, length, n in notes:
            band.play(lead, b * 4.0 + start, length * 0.9, n, shaped(98, n, 74), jitter=0.004)
            if section in (1, 3):
                band.play(flute, b * 4.0 + start, length * 0.9, n, 80, jitter=0.004)
            elif section == 2:
                band.play(flute, b * 4.0 + start, length * 0.9, n - 12, 72, jitter=0.004)
    return render_loop(song, loop)


SMOOTH_CHANGES = """
Dmaj9 | Bm9 | Em9 | A13 | Dmaj9 | Bm9 | Gmaj9 | A13 |
Gmaj9 | F#m7 | Em9 | A13 | Gmaj9 | F#m7 B7 | Em9 | A13 |
Bm9 | Gmaj9 | Em9 | F#m7 | Gmaj9 | F#m7 | Em9 | A7sus A13 |
"""

SMOOTH_MELODY = """
r:1 F#5:0.5 A5:0.5 E5:1.5 C#5:0.5 | D5:1 C#5:0.5 B4:0.5 r:1 F#4:0.5 A4:0.5 |
B4:1.5 D5:0.5 F#5:1 E5:1 | F#5:0.5 E5:0.5 C#5:0.5 A4:0.5 B4:2 |
r:1 F#5:0.5 A5:0.5 C#6:1.5 B5:0.5 | A5:1 F#5:1 D5:0.5 E5:0.5 F#5:1 |
B5:1.5 A5:0.5 F#5:1 D5:1 | E5:3 r:1 |
r:0.5 D5:0.5 F#5:0.5 A5:0.5 B5:1 A5:1 | A5:1.5 E5:0.5 C#5:2 |
r:0.5 B4:0.5 D5:0.5 F#5:0.5 G5:1 F#5:1 | E5:1 C#5:1 A4:2 |
B4:0.5 D5:0.5 F#5:0.5 A5:0.5 B5:1.5 A5:0.5 | A5:1 F#5:1 D#5:1 F#5:1 |
G5:1.5 F#5:0.5 E5:1 B4:1 | C#5:1 E5:1 G5:1 F#5:1 |
F#5:2 D5:0.5 C#5:0.5 B4:1 | A4:1 B4:0.5 D5:0.5 F#5:2 | G5:1 F#5:0.5 E5:0.5 D5:1 B4:1 |
C#5:3 r:1 | r:0.5 B4:0.5 D5:0.5 F#5:0.5 A5:1.5 G5:0.5 | F#5:1 E5:1 C#5:1 A4:1 |
B4:1.5 D5:0.5 E5:1 G5:1 | F#5:1 E5:1 C#5:1 E5:1 |
"""


def smooth_jazz():
    """A mellow, lightly swung groove in D: soprano sax over electric piano,
    fretless bass, a warm pad and brushed-up drums."""
    changes = parse_changes(SMOOTH_CHANGES)
    melody = parse_bars(SMOOTH_MELODY)
    bars = len(changes)
    song = Song(90)
    loop = bars * 4.0
    band = Band(song, 0.6, 303, loop)
    sax = song.track("soprano sax", 0, program=64, volume=100, pan=70, reverb=65, chorus=20)
    keys = song.track("electric piano", 1, program=4, volume=66, pan=50, reverb=55, chorus=50)
    pad = song.track("pad", 2, program=89, volume=52, pan=64, reverb=80)
    bass = song.track("fretless", 3, program=35, volume=94, pan=62, reverb=25)
    guitar = song.track("guitar", 4, program=26, volume=62, pan=92, reverb=50)
    drums = song.track("drums", DRUMS, program=8, volume=104, reverb=35)
    previous = None
    for b, names in enumerate(changes):
        at = b * 4.0
        half = 4.0 / len(names)
        for k, name in enumerate(names):
            start = at + k * half
            chord_notes = voice(name, 54, 72, previous)
            previous = chord_notes
            if half == 4.0:
                hits = ((0, 1.4, 70), (1.5, 0.4, 58), (2.5, 1.4, 64)) if b % 2 == 0 \
                    else ((0, 0.9, 66), (1.0, 0.4, 54), (2.0, 0.4, 60), (2.5, 1.2, 62))
            else:
                hits = ((0, 1.4, 68), (1.5, 0.4, 56))
            for off, length, vel in hits:
                for n in chord_notes:
                    band.play(keys, start + off, length, n, vel, jitter=0.01)
            for n in voice(name, 60, 76, None):
                pad.note(start, half, n, 50)
            root = bass_root(name, 33)
            fifth = root + 7
            nxt = changes[(b + 1) % bars][0] if k == len(names) - 1 else names[k + 1]
            target = bass_root(nxt, 33)
            approach = target - 1 if target - 1 != root else target + 2
            line = ((0, 1.4, root, 96), (1.5, 0.5, root + 12, 70), (2.0, 0.9, fifth, 84),
                    (3.0, 0.4, root + 10, 70), (3.5, 0.5, approach, 76)) if half == 4.0 \
                else ((0, 1.4, root, 94), (1.5, 0.5, approach, 72))
            for off, length, n, vel in line:
                band.play(bass, start + off, length, n, vel)
            # Guitar: a light muted stab on the 'and' of four.
            if half == 4.0 and b % 2 == 0:
                for n in chord_notes[-3:]:
                    band.play(guitar, start + 3.5, 0.2, n + 12, 55)
        # Drums: swung hats, kick on one and the 'and' of two, side stick
        # on two and four, an open hat now and then.
        for beat in range(4):
            band.play(drums, at + beat, 0.2, 42, 64, vel_jitter=5)
            band.play(drums, at + beat + 0.5, 0.2, 42, 44, vel_jitter=5)
            if beat in (1, 3):
                band.play(drums, at + beat, 0.2, 37, 72)
        band.play(drums, at, 0.3, 36, 88)
        band.play(drums, at + 1.5, 0.3, 36, 62)
        band.play(drums, at + 2.5, 0.3, 36, 74)
        if b % 4 == 3:
            band.play(drums, at + 3.5, 0.4, 46, 52)
        if b % 8 == 0:
            band.play(drums, at, 1.0, 57, 62, jitter=0.0)
        if b == bars - 1:
            for i, n in enumerate((50, 48, 47, 45, 43, 41)):
                band.play(drums, at + 2.5 + 0.25 * i, 0.2, n, 58 + 4 * i, jitter=0.0)
    for b, notes in enumerate(melody):
        for start, length, n in notes:
            band.play(sax, b * 4.0 + start, length * 0.95, n, shaped(82, n, 74))
    return render_loop(song, loop)


TRACKS = {
    "romantic_jazz": romantic_jazz,
    "catchy_puzzle": catchy_puzzle,
    "smooth_jazz": smooth_jazz,
}


def make(name):
    """One finished loop: stereo, peak normalised."""
    return audiolib.normalise(TRACKS[name]())
