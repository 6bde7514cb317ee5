#!/usr/bin/env bash
# Installs the Debian packages that a command of the project needs, only those missing.
#
#   bash scripts/setup.sh [--tests] [--bench] [--clang] [--package] [--dev-tools] [--windows]
#                         [--web] [--arm]
#
# Without an option: what building and running the editor needs (the release preset). Each
# option adds what one more command needs:
#   --tests      the test suite (cmake --workflow --preset test, and the sanitize workflow)
#   --bench      the benchmarks (preset bench)
#   --clang      the clang preset and the fuzz targets (scripts/fuzz.sh)
#   --package    the .deb and its checks (scripts/package.sh)
#   --dev-tools  the window checks by hand and the formatter (scripts/format.sh)
#   --windows    the cross-build of tarn.exe, its zip and its runs under Wine
#   --web        the web page's build (emscripten; GoogleTest's sources for its tests under
#                node) and its checks in Chromium (scripts/web_test.sh installs the checks'
#                pinned npm packages)
#   --arm        the cross-builds of the .debs for arm64 and armhf (presets arm64 and armhf),
#                their tests under qemu-user and their checks (scripts/package.sh --preset);
#                adds the two architectures to dpkg for their libraries (multiarch)
# Uses sudo when not run as root; without sudo it says what to run as root instead.
set -euo pipefail

run_packages=(
  cmake ninja-build g++ pkg-config libsdl2-dev libfreetype-dev fonts-pc libstb-dev zlib1g-dev
  nlohmann-json3-dev scdoc
)
# The emulator checks give each emulator a fontconfig naming only fonts-dejavu-core's font, and
# build RetroArch's FCEUmm and QuickNES cores with their own makefiles.
tests_packages=(
  libgtest-dev libgmock-dev cc65 fceux mednafen nestopia xvfb xdotool fonts-dejavu-core strace
  retroarch libretro-nestopia lua-socket dbus dpkg-dev file man-db jq lintian x11-utils tmux
  ncurses-term make appstream desktop-file-utils libx11-dev zsh fish
  libfuse3-dev fuse3 acl
)
bench_packages=(libbenchmark-dev)
clang_packages=(clang libclang-rt-14-dev)
package_packages=(dpkg-dev file man-db lintian appstream desktop-file-utils)
dev_tools_packages=(xvfb xauth xdotool imagemagick clang-format-16)
windows_packages=(g++-mingw-w64-x86-64 libz-mingw-w64-dev googletest wine64 icoutils xvfb)
web_packages=(emscripten googletest nodejs chromium)
arm_architectures=(arm64 armhf)
arm_packages=(crossbuild-essential-arm64 crossbuild-essential-armhf qemu-user googletest tmux
  "${package_packages[@]}")
for architecture in "${arm_architectures[@]}"; do
  arm_packages+=("libsdl2-dev:$architecture" "zlib1g-dev:$architecture")
done

packages=("${run_packages[@]}")
architectures=()
for option in "$@"; do
  case "$option" in
    --tests) packages+=("${tests_packages[@]}") ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    --clang) packages+=("${clang_packages[@]}") ;;
    --package) packages+=("${package_packages[@]}") ;;
    --dev-tools) packages+=("${dev_tools_packages[@]}") ;;
    --windows) packages+=("${windows_packages[@]}") ;;
    --web)
      packages+=("${web_packages[@]}")
      command -v npm >/dev/null || packages+=(npm) ;;
    --arm)
      packages+=("${arm_packages[@]}")
      architectures+=("${arm_architectures[@]}") ;;
    *) echo "setup: unknown option $option (see the head of scripts/setup.sh)" >&2 && exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" &&
    [[ " ${missing[*]-} " != *" $package "* ]]; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

# Another apt run (an update in the background) holds the lock for a while: wait for it.
apt=(apt-get -o DPkg::Lock::Timeout=300)
install=("${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}")
# Another architecture's libraries come from dpkg's list of architectures, before the update.
foreign=$(dpkg --print-foreign-architectures)
add_architectures=()
for architecture in "${architectures[@]}"; do
  grep -qx "$architecture" <<<"$foreign" || add_architectures+=("$architecture")
done
as_root=()
if [[ "$(id -u)" -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    first=""
    for architecture in "${add_architectures[@]}"; do
      first+="dpkg --add-architecture $architecture && "
    done
    echo "setup: missing ${missing[*]}; run as root: su -c '$first${apt[*]} update && ${install[*]}'" >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "setup: installing ${missing[*]}" >&2
for architecture in "${add_architectures[@]}"; do
  "${as_root[@]}" dpkg --add-architecture "$architecture"
done
"${as_root[@]}" "${apt[@]}" update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}" >&2
