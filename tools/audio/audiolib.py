"""Shared helpers of the sound tools: rendering MIDI with FluidSynth,
peak normalising, trimming, Ogg Vorbis encoding and decoding.

Every step is deterministic: the same input gives the same bytes.
"""

import os
import struct
import subprocess
import tempfile
import wave
import zlib

import numpy as np

RATE = 44100
SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
QUALITY = "4"
# Peak of every file before encoding: -1 dBFS leaves room for the small
# overshoot of the lossy coder.
TARGET_PEAK = 10 ** (-1.0 / 20)
# Highest peak allowed after decoding; above it the gain is lowered and the
# file is encoded again.
MAX_DECODED_PEAK = 0.985


def serial_for(name):
    """Fixed Ogg stream serial number of a file, from its name."""
    return zlib.crc32(name.encode("ascii")) & 0x7FFFFFFF


def render_midi(midi_bytes, workdir, gain=0.5):
    """Renders a MIDI file with FluidSynth; returns float64 stereo (n, 2)."""
    mid = os.path.join(workdir, "song.mid")
    raw = os.path.join(workdir, "song.raw")
    with open(mid, "wb") as f:
        f.write(midi_bytes)
    subprocess.run(
        ["fluidsynth", "-n", "-i", "-q", "-r", str(RATE), "-g", str(gain),
         "-o", "synth.cpu-cores=1", "-o", "synth.polyphony=256",
         "-T", "raw", "-O", "float", "-E", "little", "-F", raw,
         SOUND_FONT, mid],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    data = np.fromfile(raw, dtype="<f4").astype(np.float64)
    return data.reshape(-1, 2)


def normalise(x, peak=TARGET_PEAK):
    m = float(np.max(np.abs(x)))
    if m <= 0:
        raise ValueError("silent sound")
    return x * (peak / m)


def trim(x, threshold_db=-60.0, fade_out=0.012):
    """Cuts silence off both ends (below threshold_db under the peak) and
    fades the last few milliseconds so the cut makes no click."""
    mono = np.abs(x) if x.ndim == 1 else np.max(np.abs(x), axis=1)
    limit = float(np.max(mono)) * 10 ** (threshold_db / 20)
    loud = np.nonzero(mono > limit)[0]
    x = x[loud[0]:loud[-1] + 1].copy()
    n = min(len(x), int(fade_out * RATE))
    ramp = np.linspace(1.0, 0.0, n) ** 2
    if x.ndim == 1:
        x[-n:] *= ramp
    else:
        x[-n:] *= ramp[:, None]
    return x


def to_pcm16(x):
    return np.clip(np.round(x * 32767.0), -32767, 32767).astype("<i2")


def write_wav(path, x):
    channels = 1 if x.ndim == 1 else x.shape[1]
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(to_pcm16(x).tobytes())


def ogg_channels(path):
    """Channel count from the Vorbis identification header."""
    with open(path, "rb") as f:
        head = f.read(256)
    if head[:4] != b"OggS":
        raise ValueError(path + ": not an Ogg file")
    segments = head[26]
    packet = head[27 + segments:]
    if packet[:7] != b"\x01vorbis":
        raise ValueError(path + ": not Vorbis")
    return packet[11]


def decode(path):
    """Decodes an Ogg Vorbis file; returns float64 samples in -1..1,
    shape (n,) for mono and (n, channels) otherwise, and the channel count."""
    raw = subprocess.run(["oggdec", "-Q", "-R", "-o", "-", path],
                         check=True, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL).stdout
    channels = ogg_channels(path)
    pcm = np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0
    if channels > 1:
        pcm = pcm.reshape(-1, channels)
    return pcm, channels


def encode(x, out_path, name):
    """Encodes at quality 4 with a fixed serial and returns the decoded
    peak. The lossy coder moves the peak a little, so the gain is corrected
    a few times; of the gains tried, the one whose decoded peak is nearest
    the target without coming close to full scale is kept. The file is
    therefore peak normalised and never clips."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")

        def attempt(gain):
            write_wav(wav, x * gain)
            subprocess.run(["oggenc", "-Q", "-q", QUALITY,
                            "-s", str(serial_for(name)), "-o", out_path, wav],
                           check=True)
            pcm, _ = decode(out_path)
            return float(np.max(np.abs(pcm)))

        tried = []
        gain = 1.0
        for _ in range(4):
            peak = attempt(gain)
            tried.append((gain, peak))
            if peak <= MAX_DECODED_PEAK and abs(peak / TARGET_PEAK - 1) < 0.035:
                return peak
            gain *= TARGET_PEAK / peak
        fitting = [(abs(p / TARGET_PEAK - 1), g, p) for g, p in tried if p <= MAX_DECODED_PEAK]
        if not fitting:
            # Fall back to a clearly lower level.
            gain = min(g for g, _ in tried) * 0.9
            peak = attempt(gain)
            if peak > MAX_DECODED_PEAK:
                raise RuntimeError(name + ": cannot keep the peak under full scale")
            return peak
        _, gain, peak = min(fitting)
        if (gain, peak) != tried[-1]:
            peak = attempt(gain)
        return peak
