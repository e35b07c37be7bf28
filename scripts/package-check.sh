#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get (which brings its dependencies),
# starts the installed program from its desktop entry under Xvfb, checks that it keeps
# its data files in ~/.config/cartelio/ and not beside /usr/bin/cartelio, takes a
# screenshot and removes the package again. Needs root; changes the machine only while
# it runs.
#   package-check.sh [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "package-check: run as root (it installs the package)"; exit 1; }
shot=$(realpath -m "${1:-/tmp/cartelio-installed.png}")
build=${CARTELIO_PACKAGE_DIR:-build-deb}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCARTELIO_BUILD_TESTS=OFF -DCARTELIO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null
(cd "$build" && rm -f cartelio_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/cartelio_*.deb)
echo "package-check: built $deb"
dpkg-deb -f "$deb" Depends

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$(realpath "$deb")" >/dev/null
trap 'apt-get remove -y -qq cartelio >/dev/null; echo "package-check: package removed"' EXIT
for tool in xvfb-run xdotool import desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "package-check: $tool is missing"; exit 1; }
done
desktop-file-validate /usr/share/applications/cartelio.desktop

work=$(mktemp -d)
before=$(ls /usr/bin | wc -l)
# The program as the desktop starts it: the Exec line of its entry, without field codes.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/cartelio.desktop | sed 's/ %[fFuU]//g')
cat >"$work/inside.sh" <<INSIDE
set -euo pipefail
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
unset CARTELIO_HOME XDG_CONFIG_HOME
mkdir -p "\$HOME" "\$XDG_RUNTIME_DIR"; chmod 700 "\$XDG_RUNTIME_DIR"
$exec_line >"$work/out.txt" 2>&1 &
pid=\$!
for _ in \$(seq 1 100); do
  xdotool search --onlyvisible --name '^Cartelio\$' >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 1
import -window root "$shot"
kill \$pid
wait \$pid 2>/dev/null || true
INSIDE
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1366x768x24" bash "$work/inside.sh"
[ -d "$work/home/.config/cartelio" ] || { echo "package-check: no ~/.config/cartelio"; cat "$work/out.txt"; exit 1; }
[ "$(ls /usr/bin | wc -l)" -eq "$before" ] || { echo "package-check: files appeared in /usr/bin"; exit 1; }
ls /usr/bin | grep -qi -e '^Configuracion.ini$' -e '^Fiestas.log$' && { echo "package-check: data files in /usr/bin"; exit 1; }
rm -rf "$work"
echo "package-check: started from its desktop entry, data in ~/.config/cartelio/, screenshot $shot"
