#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Cartelio need, when
# they are missing. As root it installs them; otherwise it prints the apt-get line.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-image-formats-plugins
  qt6-translations-l10n qt6-qpa-plugins libgl-dev
  libgif-dev libjpeg-dev libpng-dev libdeflate-dev libturbojpeg0-dev liblcms2-dev zlib1g-dev libseccomp-dev
  libheif-dev libjxl-dev
  fonts-liberation fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils imagemagick xdotool poppler-utils
  python3 python3-pyatspi gir1.2-atspi-2.0 at-spi2-core dbus-x11 python3-pil
  desktop-file-utils appstream
)
# The fuzz targets and the full check of scripts/test.sh build with clang and libFuzzer.
if [ "${CARTELIO_DEPS_FUZZ:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi
if [ "${CARTELIO_DEPS_EXTRA:-}" != "" ]; then
  read -r -a extra <<<"$CARTELIO_DEPS_EXTRA"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Install them with:"
  echo "  sudo apt-get install ${missing[*]}"
  exit 1
fi
