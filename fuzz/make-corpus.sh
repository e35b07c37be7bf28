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

# Pictures: one small file of each format.
for f in png:png jpg:jpeg gif:gif tif:tiff bmp:bmp; do
  ext=${f%%:*}; name=${f##*:}
  convert -size 6x4 gradient:red-blue -strip "$ext:corpus/fuzz_picture/small.$ext"
done
ls -l corpus/*
