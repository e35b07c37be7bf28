#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/: a few small
# files that reach each reader's main paths. Needs python3 and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"
# Files already there (reproducers of past findings among them) are kept.
mkdir -p corpus/{fuzz_ini,fuzz_holidays,fuzz_favourites,fuzz_textfile,fuzz_picture}

python3 - <<'PY'
import struct

def write(path, data):
    with open(path, "wb") as f:
        f.write(data)

# Configuracion.ini: the file as the program writes it, a hand-edited one, a damaged one.
write("corpus/fuzz_ini/written.ini",
      b"[Margenes]\nizquierdo= 10\nderecho= 10\nArriba= 10\nAbajo= 10\n[Posicion]\nX= 100\nY= 100\n"
      b"[Graficos]\nFormato= 2009\n[Activar]\nSonido= 1\nMargen_NO= 0\n")
write("corpus/fuzz_ini/edited.ini",
      b"\xef\xbb\xbf; comment\r\n[ posicion ]\r\n x = \"12.6\" \r\ny=-2.5e3\r\n[Graficos\r\nFormato=abc\r\n")
write("corpus/fuzz_ini/numbers.ini",
      b"[Posicion]\nX=99999999999999999999999999\nY=-.5\n[Activar]\nSonido=+0001.49999\n")

# Fiestas.log: 16-byte little-endian records day, month, colour, deleted.
def holiday(day, month, colour, deleted=0):
    return struct.pack("<iiii", day, month, colour, deleted)
write("corpus/fuzz_holidays/three.log", holiday(1, 1, 0x0000FF) + holiday(6, 1, 0x00FF00) + holiday(25, 12, 0xFF0000))
write("corpus/fuzz_holidays/damaged.log", holiday(32, 1, 1) + holiday(3, 13, 2) + holiday(29, 2, 3, 1) + b"\x01\x02\x03")
write("corpus/fuzz_holidays/empty.log", b"")
# One record more than the list holds.
write("corpus/fuzz_holidays/full.log", b"".join(holiday(i % 28 + 1, i % 12 + 1, i) for i in range(402)))

# Mis Colores.log: 24-byte records left, right, top, bottom (int32), column, row (int16), colour.
def cell(row, column, colour):
    return struct.pack("<iiiihhI", column * 25 + 1, (column + 1) * 25 + 1, row * 25 + 1, (row + 1) * 25 + 1,
                       column, row, colour)
write("corpus/fuzz_favourites/full.log", b"".join(cell(r, c, 0xFFFFFF) for r in range(10) for c in range(13)))
write("corpus/fuzz_favourites/few.log", cell(0, 0, 0x123456) + cell(9, 12, 0xABCDEF) +
      struct.pack("<iiiihhI", -5, 9999, 7, 3, 4, 2, 0xFF00FF00) + cell(10, 0, 1) + b"\x01" * 13)

# Text files: LF and CR LF lines, empty lines, Windows-1252 and UTF-8 text.
write("corpus/fuzz_textfile/lines.txt", b"a\nbb\r\n\nccc")
write("corpus/fuzz_textfile/cp1252.txt", b"Espa\xf1a\r\n\x80 \x93ma\xf1ana\x94\r\n")
write("corpus/fuzz_textfile/utf8.txt", b"\xef\xbb\xbfEspa\xc3\xb1a \xe2\x82\xac\n\n\n")
# Past the 9999 code units the text keeps.
write("corpus/fuzz_textfile/long.txt", b"".join(b"linea %04d de prueba\r\n" % i for i in range(500)))
PY

# Pictures: one small file of each format read.
for ext in png jpg gif tif bmp ico webp; do
  convert -size 6x4 gradient:red-blue -strip "$ext:corpus/fuzz_picture/small.$ext"
done
# JPEGs that the lossless turn takes: whole MCUs in 4:2:0 and grey, a progressive one, and a
# 4:4:4 one with restart markers.
convert -size 32x16 gradient:red-blue -strip -sampling-factor 2x2 -quality 90 corpus/fuzz_picture/mcu420.jpg
convert -size 16x8 gradient:white-black -strip -colorspace Gray corpus/fuzz_picture/grey.jpg
convert -size 16x16 gradient:green-blue -strip -interlace JPEG corpus/fuzz_picture/progressive.jpg
convert -size 24x16 gradient:red-yellow -strip -sampling-factor 1x1 -define jpeg:restart-interval=1 \
  corpus/fuzz_picture/restarts.jpg

# PNG in the colour types and bit depths libpng reads, plain and interlaced, with a tRNS
# colour or palette alphas.
python3 - <<'PY'
import struct, zlib

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]

def png(name, w, h, colour_type, depth, interlaced=False, trns=None):
    channels = CHANNELS[colour_type]
    top = (1 << depth) - 1
    def sample(x, y, k):
        return (x * 7919 + y * 104729 + k * 1234 + 17) % (top + 1)
    def row(xs, y):
        bits = "".join(format(sample(x, y, k), "0%db" % depth) for x in xs for k in range(channels))
        bits += "0" * (-len(bits) % 8)
        return b"\0" + int(bits, 2).to_bytes(len(bits) // 8, "big") if bits else b""
    raw = b""
    if interlaced:
        for x0, y0, dx, dy in ADAM7:
            xs = range(x0, w, dx)
            if len(xs):
                raw += b"".join(row(xs, y) for y in range(y0, h, dy))
    else:
        raw = b"".join(row(range(w), y) for y in range(h))
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, int(interlaced)))
    if colour_type == 3:
        data += chunk(b"PLTE", bytes((i * 53 % 256, i * 29 % 256, i * 97 % 256)[j] for i in range(top + 1) for j in range(3)))
    if trns is not None:
        data += chunk(b"tRNS", trns)
    data += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    open("corpus/fuzz_picture/" + name, "wb").write(data)

png("rgb16-key.png", 9, 7, 2, 16, trns=struct.pack(">HHH", 17, 1251, 2485))
png("rgb16-key-interlaced.png", 9, 7, 2, 16, True, trns=struct.pack(">HHH", 17, 1251, 2485))
png("rgba16-interlaced.png", 9, 7, 6, 16, True)
png("gray1.png", 9, 7, 0, 1)
png("gray16-key.png", 9, 7, 0, 16, trns=struct.pack(">H", 17))
png("grayalpha8-interlaced.png", 9, 7, 4, 8, True)
png("palette4-alphas.png", 9, 7, 3, 4, trns=bytes([0, 128, 255]))
png("palette2-interlaced.png", 9, 7, 3, 2, True)
PY
ls -l corpus/*
