#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing tarn need.
# Installs only what is missing; uses sudo when not run as root.
# With --dev-tools it also installs what the window checks and the formatter use; with --windows,
# what the cross-build of tarn.exe and its runs under Wine need; with --web, what the web page's
# build (emscripten; GoogleTest's sources for its tests under node) and its checks in Chromium
# need (scripts/web_test.sh installs the checks' pinned npm packages).
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libsdl2-dev libfreetype-dev fonts-pc libstb-dev zlib1g-dev strace
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev cc65 fceux mednafen nestopia xvfb xdotool
  retroarch libretro-nestopia lua-socket dbus
  nlohmann-json3-dev scdoc man-db dpkg-dev file
)
for option in "$@"; do
  case "$option" in
    --dev-tools) packages+=(xauth imagemagick clang-format-16) ;;
    --windows) packages+=(g++-mingw-w64-x86-64 libz-mingw-w64-dev googletest wine64) ;;
    --web)
      packages+=(emscripten googletest nodejs chromium)
      command -v npm >/dev/null || packages+=(npm) ;;
    *) echo "setup: unknown option $option" >&2 && exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
[[ "$(id -u)" -ne 0 ]] && as_root=(sudo)
echo "setup: installing ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
