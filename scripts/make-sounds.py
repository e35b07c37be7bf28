#!/usr/bin/env python3
"""Writes the program's two built-in sounds into resources/sounds/.

undo.wav   (resource 150): a soft two-note chime, PCM mono 16-bit 22050 Hz, 66816 data bytes.
insert.wav (resource 151): a short click, PCM mono 8-bit 11127 Hz, 625 data bytes, with an
           18-byte format chunk and no pad byte, 671 bytes in all.
The output is deterministic, so running the script again changes nothing.
"""
import math
import os
import struct
import sys


def riff(format_chunk, data):
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(format_chunk)) + format_chunk
    body += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def pcm_format(rate, bits, extra_size=False):
    block = bits // 8
    chunk = struct.pack("<HHIIHH", 1, 1, rate, rate * block, block, bits)
    if extra_size:
        chunk += struct.pack("<H", 0)  # cbSize: no extra format bytes
    return chunk


def chime():
    rate, count = 22050, 66816 // 2
    samples = []
    notes = [(0.0, 880.0), (0.18, 1318.5)]  # A5 then E6, each decaying softly
    for i in range(count):
        t = i / rate
        value = 0.0
        for start, freq in notes:
            if t >= start:
                u = t - start
                attack = min(1.0, u / 0.01)
                decay = math.exp(-u * 3.2)
                value += 0.28 * attack * decay * (math.sin(2 * math.pi * freq * u)
                                                  + 0.25 * math.sin(4 * math.pi * freq * u))
        fade = min(1.0, (count - i) / 2000.0)  # silent at the very end
        samples.append(int(round(max(-1.0, min(1.0, value * fade)) * 32767)))
    return struct.pack("<%dh" % count, *samples)


def click():
    rate, count = 11127, 625
    data = bytearray()
    for i in range(count):
        t = i / rate
        value = math.exp(-t * 180.0) * math.sin(2 * math.pi * 1900.0 * t)
        value += 0.35 * math.exp(-t * 90.0) * math.sin(2 * math.pi * 620.0 * t)
        data.append(max(0, min(255, 128 + int(round(value * 100)))))
    return bytes(data)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "sounds")
    os.makedirs(root, exist_ok=True)
    files = {
        "undo.wav": riff(pcm_format(22050, 16), chime()),
        "insert.wav": riff(pcm_format(11127, 8, extra_size=True), click()),
    }
    expected = {"undo.wav": 66860, "insert.wav": 671}
    for name, content in files.items():
        if len(content) != expected[name]:
            sys.exit("%s: %d bytes, expected %d" % (name, len(content), expected[name]))
        with open(os.path.join(root, name), "wb") as out:
            out.write(content)


if __name__ == "__main__":
    main()
