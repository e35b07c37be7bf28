#!/usr/bin/env bash
# Makes the HEIC, AVIF and JPEG XL test pictures with Debian's encoders (libheif-examples,
# libjxl-tools, ImageMagick) and, beside each, the PNG its Debian decoder gives
# (heif-convert, djxl): what the program's reading must match.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 40x30 gradient:orange-navy -swirl 90 -depth 8 "$tmp/src8.png"
convert -size 40x30 gradient:orange-navy -swirl 90 -depth 16 "$tmp/src16.png"
convert "$tmp/src8.png" \( -size 40x30 gradient:white-none \) -alpha off -compose copy_opacity -composite "$tmp/alpha.png"
heif-enc -q 80 "$tmp/src8.png" -o photo.heic
heif-enc -q 80 -b 10 "$tmp/src16.png" -o deep.heic
heif-enc -A -q 80 "$tmp/src8.png" -o photo.avif
heif-enc -A -q 80 "$tmp/alpha.png" -o alpha.avif
cjxl -d 1 "$tmp/src8.png" photo.jxl
cjxl -d 0 "$tmp/alpha.png" alpha.jxl
for f in photo.heic deep.heic photo.avif alpha.avif; do heif-convert "$f" "${f%.*}-${f##*.}.png"; done
for f in photo.jxl alpha.jxl; do djxl "$f" "${f%.*}-jxl.png"; done
