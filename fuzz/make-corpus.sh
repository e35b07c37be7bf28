#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/: a few small
# files that reach each reader's main paths. Needs python3 and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"
# Files already there (reproducers of past findings among them) are kept.
mkdir -p corpus/{fuzz_ini,fuzz_holidays,fuzz_favourites,fuzz_textfile,fuzz_picture,fuzz_workpayload,fuzz_heif,fuzz_jxl}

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
# JPEGs of several rows of MCUs, which the reading decodes in slabs: 4:2:0 with a size that is
# not whole MCUs, and 4:4:0 with a restart marker at each row.
convert -size 37x53 plasma:fractal -seed 7 -strip -sampling-factor 2x2 -quality 85 corpus/fuzz_picture/slabs420.jpg
convert -size 24x40 plasma:fractal -seed 9 -strip -sampling-factor 1x2 -quality 85 \
  -define jpeg:restart-interval=2 corpus/fuzz_picture/slabs440-restarts.jpg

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
# Work payloads (docs/work-payload.md), bare and carried in PNG, JPEG and GIF files: a
# background of rows or of a file with a changed area, and one record of every kind.
convert -size 6x4 gradient:red-blue -strip png:corpus/fuzz_workpayload/.carrier.png
convert -size 6x4 gradient:green-red -strip -quality 90 corpus/fuzz_workpayload/.small.jpg
convert corpus/fuzz_workpayload/.small.jpg -depth 8 rgb:corpus/fuzz_workpayload/.small.rgb
python3 - <<'PY'
import struct, zlib

def crc_rows(pixels):
    return zlib.crc32(b"".join(struct.pack("<I", p | 0xFF000000) for p in pixels))

def rows(pixels):
    return zlib.compress(b"".join(struct.pack("<I", p | 0xFF000000) for p in pixels))

def units(text):
    return text.encode("utf-16-le")

def record(kind, x, y, w, h, blob=0xFFFFFFFF, crc=0, text="", face="", glyph=b"", **f):
    g = lambda name: f.get(name, 0)
    out = struct.pack("<iiiiiiiII", x, y, w, h, g("back"), g("textColour"), kind, blob, crc)
    out += struct.pack("<iiihiiih", g("year"), g("month"), g("border"), g("point"), g("holidays"),
                       g("transparent"), g("framed"), g("alignment"))
    out += struct.pack("<B", len(face)) + units(face) + struct.pack("<i", g("style"))
    out += struct.pack("<H", len(text)) + units(text)
    out += struct.pack("<iiiiiih", g("rotation"), g("rounded"), g("shapeType"), g("fill"), g("pen"),
                       g("penWidth"), g("corner"))
    out += struct.pack("<hiBhhih", 80, 0xFF, 1, 2, 3, 1, 10)
    out += struct.pack("<i", g("bubble")) + struct.pack("<B", len(glyph)) + glyph + struct.pack("<h", g("glyphSize"))
    out += struct.pack("<iii", g("frameFill"), g("frameColour"), g("frameOn"))
    return out

def payload(background, objects, blobs, raw=False, version=1):
    records = background + struct.pack("<I", len(objects)) + b"".join(objects)
    body = struct.pack("<II", len(records), 1 + len(blobs))
    for encoding, data in [(2, records if raw else zlib.compress(records))] + blobs:
        body += struct.pack("<BI", encoding, len(data)) + data
    return b"CARTELIO" + struct.pack("<HHI", version, 0, zlib.crc32(body)) + body

# Version 4 (docs/work-payload.md): after the background's record the page's values (the
# background's orientation, dots per inch across and down in hundredths); each object's
# record ends with its orientation (2) and scaled width and height (3).
def page_values(orientation=1, dpi_x=9600, dpi_y=9600):
    return struct.pack("<Bii", orientation, dpi_x, dpi_y)

def later_fields(orientation=1, scaled_w=0, scaled_h=0):
    return struct.pack("<Bii", orientation, scaled_w, scaled_h)

def write(path, data):
    with open(path, "wb") as f:
        f.write(data)

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

grey = [0x808080] * 24
picture = [0x102030 * (i % 5) for i in range(6)]
objects = [
    record(4, 10, 10, 12, 20, text="Hola", face="DejaVu Sans", point=12, textColour=0xFF, back=-2, rotation=450),
    record(9, 5, 5, 12, 20, text="uno\r\ndos\r\n", face="DejaVu Serif", point=10, alignment=133, back=-2),
    record(3, 2, 2, 40, 20, text="Un texto", face="DejaVu Sans", point=8, alignment=134, frameOn=1, frameFill=0xFF00),
    record(5, 1, 1, 5, 3, rounded=1, shapeType=7001, fill=3, penWidth=2, border=0xFF0000, back=0xFF, corner=20),
    record(6, 0, 0, 10, 10),
    record(7, 0, 0, 50, 50, glyph=b"a", glyphSize=20, bubble=0xFFFF),
    record(2, 0, 0, 60, 40, year=2026, month=2, point=8, framed=1, alignment=2, border=0xFF, back=0xFFFFFF),
    record(1, 1, 1, 3, 2, blob=1, crc=crc_rows(picture)),
    record(8, 2, 1, 3, 2, blob=3, crc=crc_rows(picture)),
    record(10, 0, 0, 3, 2, blob=4, crc=crc_rows(picture), rotation=90),
    record(11, 0, 0, 3, 2, blob=5, crc=crc_rows(picture), rotation=-4),
]
rows_background = struct.pack("<iiIII", 6, 4, crc_rows(grey), 2, 0)
# Each picture its own rows: a rows blob is named once.
every_blob = [(1, rows(picture)), (1, rows(grey))] + [(1, rows(picture))] * 3
bare = payload(rows_background, objects, every_blob)
write("corpus/fuzz_workpayload/every-kind.bin", bare)
# The same with the records uninflated: the target deflates them (fuzz/WorkPayloadFuzz.cpp).
write("corpus/fuzz_workpayload/every-kind-raw-records.bin", payload(rows_background, objects, every_blob, raw=True))
write("corpus/fuzz_workpayload/empty-page.bin", payload(rows_background, [], [(1, rows(picture)), (1, rows(grey))]))

# A background from a file (a 6 x 4 BMP) with one changed area, XOR the file's pixels.
pixels = [(x * 40) | (y * 60) << 8 | 0x30 << 16 for y in range(4) for x in range(6)]
bmp_rows = b"".join(b"".join(struct.pack("<I", pixels[y * 6 + x])[:3] for x in range(6)) + b"\0\0"
                   for y in reversed(range(4)))
source = b"BM" + struct.pack("<IHHI", 54 + len(bmp_rows), 0, 0, 54) + \
    struct.pack("<iiiHHIIiiII", 40, 6, 4, 1, 24, 0, len(bmp_rows), 2835, 2835, 0, 0) + bmp_rows
changed = list(pixels)
area = [0x0F0F0F] * 4
for i, (x, y) in enumerate([(1, 1), (2, 1), (1, 2), (2, 2)]):
    changed[y * 6 + x] ^= area[i]
patched = struct.pack("<iiIII", 6, 4, crc_rows(changed), 1, 1) + struct.pack("<iiiiI", 1, 1, 2, 2, 2)
write("corpus/fuzz_workpayload/file-and-area.bin",
      payload(patched, objects[:2], [(0, source), (1, rows(area))]))

# A background drawn on, as its rows deflated in pieces that are joined into one stream (each
# piece ends with an empty stored block), as the writer makes them on all cores.
wide = [(x * 9 + y * 70) & 0xFFFFFF for y in range(4) for x in range(6)]
packer = zlib.compressobj()
pieced = b""
for y in range(4):
    pieced += packer.compress(b"".join(struct.pack("<I", p | 0xFF000000) for p in wide[y * 6:y * 6 + 6]))
    pieced += packer.flush(zlib.Z_FULL_FLUSH if y < 3 else zlib.Z_FINISH)
write("corpus/fuzz_workpayload/rows-in-pieces.bin",
      payload(struct.pack("<iiIII", 6, 4, crc_rows(wide), 1, 0), objects[:3], [(1, pieced)]))

# Backgrounds and pictures as their files stripped to what the pixels need: a PNG of IHDR,
# sRGB, IDAT and IEND, and a JPEG of JFIF (no thumbnail), tables, frame and scan.
def png_file(w, h, pixels):
    raw = b"".join(b"\0" + b"".join(struct.pack(">I", p)[1:] for p in pixels[y * w:(y + 1) * w]) for y in range(h))
    return b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + \
        png_chunk(b"sRGB", b"\0") + png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b"")
with open("corpus/fuzz_workpayload/.small.jpg", "rb") as f:
    small_jpeg = f.read()
with open("corpus/fuzz_workpayload/.small.rgb", "rb") as f:
    decoded = f.read()
jpeg_pixels = [int.from_bytes(decoded[i:i + 3], "big") for i in range(0, len(decoded), 3)]
stripped = payload(struct.pack("<iiIII", 6, 4, crc_rows(jpeg_pixels), 1, 0),
                   [record(1, 1, 1, 6, 4, blob=2, crc=crc_rows(wide)), record(8, 0, 0, 6, 4, blob=1, crc=crc_rows(jpeg_pixels))],
                   [(0, small_jpeg), (0, png_file(6, 4, wide))])
write("corpus/fuzz_workpayload/stripped-files.bin", stripped)

# What costs much and holds little: areas over the whole background naming the same rows,
# and a picture whose file declares far more than its data holds (a 6 x 4 JPEG said to be
# 15000 x 15000), both with raw records so that mutations keep the checksum and the stream.
overlapping = struct.pack("<iiIII", 6, 4, crc_rows(changed), 1, 50) + struct.pack("<iiiiI", 0, 0, 6, 4, 2) * 50
write("corpus/fuzz_workpayload/overlapping-areas-raw-records.bin",
      payload(overlapping, objects[:1], [(0, source), (1, rows([0] * 24))], raw=True))
sof = small_jpeg.index(b"\xff\xc0")
declaring = small_jpeg[:sof + 5] + struct.pack(">HH", 15000, 15000) + small_jpeg[sof + 9:]
write("corpus/fuzz_workpayload/declaring-much-raw-records.bin",
      payload(struct.pack("<iiIII", 6, 4, crc_rows(grey), 2, 0),
              [record(1, 0, 0, 15000, 15000, blob=1, crc=0)], [(0, declaring), (1, rows(grey))], raw=True))

# Version 4, raw records: every kind with its later fields, pictures drawn scaled (one far
# larger than the page), the page at 300 x 150 dpi; and a background stored sideways (the
# 6 x 4 JPEG given orientation 6, so read upright as 4 x 6).
scaled = [later_fields()] * 7 + [later_fields(1, 9, 6), later_fields(1, 2, 1), later_fields(1, 3, 2),
                                  later_fields(1, 4000, 4000)]
write("corpus/fuzz_workpayload/every-kind-v4-raw-records.bin",
      payload(rows_background[:20] + page_values(1, 30000, 15000), [o + f for o, f in zip(objects, scaled)],
              every_blob, raw=True, version=4))
upright = [jpeg_pixels[(3 - x) * 6 + y] for y in range(6) for x in range(4)]
write("corpus/fuzz_workpayload/sideways-background-v4-raw-records.bin",
      payload(struct.pack("<iiIII", 4, 6, crc_rows(upright), 1, 0) + page_values(6),
              [objects[0] + later_fields()], [(0, small_jpeg)], raw=True, version=4))

# Carried: a PNG chunk, JPEG segments, a GIF extension.
with open("corpus/fuzz_workpayload/.carrier.png", "rb") as f:
    carrier = f.read()
iend = carrier.rindex(b"IEND") - 4
write("corpus/fuzz_workpayload/carried.png", carrier[:iend] + png_chunk(b"caRT", bare) + carrier[iend:])
parts = [bare[i:i + 400] for i in range(0, len(bare), 400)]
segments = b"".join(b"\xff\xef" + struct.pack(">H", 2 + 13 + len(p)) + b"CARTELIO\0" +
                    struct.pack(">HH", n + 1, len(parts)) + p for n, p in enumerate(parts))
jfif = b"\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
write("corpus/fuzz_workpayload/carried.jpg", b"\xff\xd8" + jfif + segments + b"\xff\xda\x00\x02\xff\xd9")
blocks = b"".join(bytes([len(bare[i:i + 255])]) + bare[i:i + 255] for i in range(0, len(bare), 255))
gif = b"GIF89a" + struct.pack("<HHBBB", 1, 1, 0x80, 0, 0) + b"\x00\x00\x00\xff\xff\xff"
gif += b"\x21\xff\x0bCARTELIO1.0" + blocks + b"\x00"
gif += b"\x2c" + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00\x3b"
write("corpus/fuzz_workpayload/carried.gif", gif)
PY
rm -f corpus/fuzz_workpayload/.carrier.png corpus/fuzz_workpayload/.small.jpg corpus/fuzz_workpayload/.small.rgb

ls -l corpus/*

# HEIC, AVIF and JPEG XL: the test pictures made by Debian's encoders (tests/data/heif-jxl/make.sh).
cp ../tests/data/heif-jxl/*.heic ../tests/data/heif-jxl/*.avif corpus/fuzz_heif/
cp ../tests/data/heif-jxl/*.jxl corpus/fuzz_jxl/
cp ../tests/data/heif-jxl/photo.heic ../tests/data/heif-jxl/photo.jxl corpus/fuzz_picture/
