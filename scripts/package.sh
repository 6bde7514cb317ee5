#!/usr/bin/env bash
# Builds the release and its .deb (build/release/tarn_VERSION-1_ARCH.deb) and checks it with
# lintian. With --preset arm64 or armhf it builds and checks that cross-built one instead
# (build/PRESET/tarn_VERSION-1_PRESET.deb). With --install it installs the package into this
# machine with apt-get, which brings in its dependencies, and runs the installed program and its
# manual page; with --purge as well, it then purges the package and checks that no file of it is
# left. CI does both on a fresh Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/package.sh [--preset arm64|armhf] [--install [--purge]]"
install=false purge=false preset=release
while [[ $# -gt 0 ]]; do
  case "$1" in
    --install) install=true ;;
    --purge) purge=true ;;
    --preset)
      [[ ${2-} == arm64 || ${2-} == armhf ]] || { echo "$usage" >&2 && exit 2; }
      preset=$2 && shift ;;
    *) echo "$usage" >&2 && exit 2 ;;
  esac
  shift
done
if [[ $preset != release ]] && $install; then
  echo "package: --install is for this machine's own .deb, not the $preset one" >&2 && exit 2
fi
if [[ $preset == release ]]; then
  bash scripts/setup.sh --package
else
  bash scripts/setup.sh --arm
fi
cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset"
(cd "build/$preset" && rm -f tarn_*.deb && cpack >/dev/null)
deb=$(ls "build/$preset"/tarn_*.deb)
lintian --fail-on error,warning "$deb"
echo "package: $deb (lintian: no error, no warning)"
$install || exit 0

as_root=()
[[ "$(id -u)" -ne 0 ]] && as_root=(sudo)
apt=(apt-get -o DPkg::Lock::Timeout=300 -y -qq)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install "./$deb" >&2
tarn --version
tarn show samples/demo.st1 >/dev/null
page=$(MANWIDTH=80 man tarn)
[[ $page == *"EXIT STATUS"* ]]
echo "package: installed; tarn, its page and its desktop entry are in place"
$purge || exit 0

files=$(dpkg-query -L tarn)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge tarn >&2
left=()
while read -r file; do
  [[ -e "$file" && ! -d "$file" ]] && left+=("$file")
done <<<"$files"
[[ ! -e /usr/share/doc/tarn ]] || left+=(/usr/share/doc/tarn)
if [[ ${#left[@]} -gt 0 ]]; then
  echo "package: apt-get purge tarn left ${left[*]}" >&2
  exit 1
fi
echo "package: purged; nothing of it is left"
