"""A small Standard MIDI File writer (format 1, one track per part).

Times are in beats (quarter notes, float); they are rounded to ticks of
PPQ per beat when the file is written, so the same song always gives the
same bytes.
"""

import struct

PPQ = 480
DRUM_CHANNEL = 9


def _varlen(value):
    """MIDI variable-length quantity."""
    value = int(value)
    if value < 0:
        raise ValueError("negative delta time")
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


class Track:
    """Events of one part. On the drum channel the program picks the kit."""

    def __init__(self, name, channel, program=0, bank=0, volume=100, pan=64,
                 reverb=40, chorus=0):
        self.name = name
        self.channel = channel
        self.events = []  # (tick, order, bytes)
        self._seq = 0
        if channel != DRUM_CHANNEL:
            self.control(0.0, 0, bank)      # bank select (MSB)
            self.control(0.0, 32, 0)        # bank select (LSB)
        self._add(0.0, bytes([0xC0 | channel, program & 0x7F]), prio=1)
        self.control(0.0, 7, volume)
        self.control(0.0, 10, pan)
        self.control(0.0, 91, reverb)
        self.control(0.0, 93, chorus)

    def _add(self, beat, data, prio):
        tick = int(round(beat * PPQ))
        self.events.append((tick, prio, self._seq, data))
        self._seq += 1

    def control(self, beat, number, value):
        self._add(beat, bytes([0xB0 | self.channel, number & 0x7F,
                               max(0, min(127, int(value)))]), prio=0)

    def pitch_bend(self, beat, value):
        """value in -1..1 (the default bend range is two semitones)."""
        v = max(0, min(16383, int(round(8192 + value * 8191))))
        self._add(beat, bytes([0xE0 | self.channel, v & 0x7F, v >> 7]), prio=0)

    def note(self, beat, length, pitch, velocity):
        pitch = int(pitch)
        if not 0 <= pitch <= 127:
            return
        velocity = max(1, min(127, int(round(velocity))))
        end = beat + max(length, 1.0 / PPQ)
        # Note-offs sort before note-ons at the same tick so that repeated
        # notes retrigger cleanly.
        self._add(beat, bytes([0x90 | self.channel, pitch, velocity]), prio=3)
        self._add(end, bytes([0x80 | self.channel, pitch, 0]), prio=2)

    def chunk(self):
        body = bytearray()
        name = self.name.encode("ascii")
        body += _varlen(0) + bytes([0xFF, 0x03]) + _varlen(len(name)) + name
        last = 0
        for tick, _prio, _seq, data in sorted(self.events):
            body += _varlen(tick - last) + data
            last = tick
        body += _varlen(0) + bytes([0xFF, 0x2F, 0x00])
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


class Song:
    def __init__(self, bpm, beats_per_bar=4):
        self.bpm = bpm
        self.beats_per_bar = beats_per_bar
        self.tracks = []
        self.end_beat = 0.0

    def track(self, *args, **kwargs):
        t = Track(*args, **kwargs)
        self.tracks.append(t)
        return t

    def seconds(self, beats):
        return beats * 60.0 / self.bpm

    def to_bytes(self):
        tempo = int(round(60_000_000 / self.bpm))
        conductor = bytearray()
        conductor += _varlen(0) + bytes([0xFF, 0x51, 0x03]) + tempo.to_bytes(3, "big")
        conductor += _varlen(0) + bytes([0xFF, 0x58, 0x04, self.beats_per_bar, 2, 24, 8])
        # A last, silent event holds the player open until end_beat, so the
        # renderer keeps going while notes and reverb ring out.
        end_tick = int(round(self.end_beat * PPQ))
        conductor += _varlen(end_tick) + bytes([0xFF, 0x01, 0x03]) + b"end"
        conductor += _varlen(0) + bytes([0xFF, 0x2F, 0x00])
        chunks = [b"MTrk" + struct.pack(">I", len(conductor)) + bytes(conductor)]
        chunks += [t.chunk() for t in self.tracks]
        header = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), PPQ)
        return header + b"".join(chunks)

    def write(self, path):
        with open(path, "wb") as f:
            f.write(self.to_bytes())
