#!/usr/bin/env python3
"""Writes about.wav: the about window's chime, a RIFF WAVE file with PCM
samples, 2 channels, 8000 samples per second, 8 bits (78,584 bytes).

Run from this folder: python3 make_about_wav.py
The output is deterministic, so the committed file can be checked against it.
"""
import math
import struct

RATE = 8000
CHANNELS = 2
FRAMES = 39270  # 78,540 bytes of samples + 44 bytes of header

# A three-note rising chime, each note a decaying sine with one overtone;
# the right channel lags slightly for a little width.
NOTES = [(0.00, 523.25), (0.35, 659.25), (0.70, 783.99), (1.05, 1046.50)]


def sample(t):
    v = 0.0
    for start, freq in NOTES:
        dt = t - start
        if dt < 0:
            continue
        env = math.exp(-dt * 1.6) * min(1.0, dt * 200.0)
        v += env * (math.sin(2 * math.pi * freq * dt) + 0.25 * math.sin(4 * math.pi * freq * dt))
    return v * 0.22


def main():
    data = bytearray()
    for i in range(FRAMES):
        t = i / RATE
        for ch in range(CHANNELS):
            v = sample(t - ch * 0.004)
            v = max(-1.0, min(1.0, v))
            data.append(int(round(128 + v * 127)))  # 8-bit PCM is unsigned
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, CHANNELS, RATE, RATE * CHANNELS, CHANNELS, 8)
    header += b"data" + struct.pack("<I", len(data))
    with open("about.wav", "wb") as f:
        f.write(header + data)


if __name__ == "__main__":
    main()
