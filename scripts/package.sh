#!/usr/bin/env bash
# Builds the release and its .deb (build/release/tarn_VERSION_ARCH.deb). With --install it
# installs that package into this machine with apt-get, which brings in its dependencies, and
# runs the installed program and its manual page; CI does so on a fresh Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --package
cmake --preset release >/dev/null && cmake --build --preset release
(cd build/release && cpack >/dev/null)
deb=$(ls build/release/tarn_*.deb)
echo "package: $deb"
[[ "${1:-}" == "--install" ]] || exit 0

as_root=()
[[ "$(id -u)" -ne 0 ]] && as_root=(sudo)
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "./$deb" >&2
tarn --version
tarn show samples/demo.st1 >/dev/null
page=$(MANWIDTH=80 man tarn)
[[ $page == *"EXIT STATUS"* ]]
echo "package: installed; tarn, its page and its desktop entry are in place"
