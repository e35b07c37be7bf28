#!/usr/bin/env bash
# Renders resources/icons/cartelio.svg into the PNG sizes the program embeds (ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
for size in 16 24 32 48 64 128 256; do
  convert -background none -density 384 cartelio.svg -resize "${size}x${size}" -strip "cartelio-$size.png"
done
