#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs: the program,
# a valid desktop entry with its Spanish name and the picture types, the icon in the
# hicolor theme (scalable and every PNG size, each of its own size) and valid AppStream
# metainfo.
#   install.sh <build folder>
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/cartelio" ] || fail "no bin/cartelio"

entry="$prefix/share/applications/cartelio.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop entry not valid"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Name)" = Cartelio ] || fail "Name is '$(key Name)'"
[ "$(key Comment)" = "Decora y anota una imagen" ] || fail "Comment is '$(key Comment)'"
[ "$(key Icon)" = cartelio ] || fail "Icon is '$(key Icon)'"
[ "$(key Exec)" = "cartelio %f" ] || fail "Exec is '$(key Exec)'"
for category in Graphics 2DGraphics RasterGraphics; do
  [[ ";$(key Categories)" == *";$category;"* ]] || fail "category $category missing"
done
for type in image/jpeg image/png image/gif image/bmp image/tiff; do
  [[ ";$(key MimeType)" == *";$type;"* ]] || fail "MIME type $type missing"
done

icons="$prefix/share/icons/hicolor"
[ -f "$icons/scalable/apps/cartelio.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  png="$icons/${size}x${size}/apps/cartelio.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  read -r width height < <(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$png")
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "${size}x${size} icon is ${width}x${height}"
done

metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null || { appstreamcli validate --no-net "$metainfo"; fail "metainfo not valid"; }
grep -q '<launchable type="desktop-id">cartelio.desktop</launchable>' "$metainfo" || fail "metainfo does not name the desktop entry"
echo "install: program, desktop entry, icons and metainfo in place and valid"
