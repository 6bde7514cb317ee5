#!/usr/bin/env bash
# Puts zlib's C sources, from Debian's source package, into the folder $1 (its .c and .h files at
# the top). The web build compiles them itself: emscripten's own zlib would be downloaded from
# its project, which Debian's emscripten does not allow. apt works here in a folder of its own
# (a private deb-src list, package lists and cache), leaving the machine's apt set-up alone.
set -euo pipefail
target=$1
[[ -f "$target/zlib.h" ]] && exit 0
work="$target.apt"
rm -rf "$work" && mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
echo "deb-src http://deb.debian.org/debian $codename main" >"$work/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/nonexistent
  -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o Debug::NoLocking=1
  -o APT::Sandbox::User=root -qq)
[[ $(id -u) -eq 0 ]] || apt_options=("${apt_options[@]/APT::Sandbox::User=root/APT::Sandbox::User=$(id -un)}")
apt-get "${apt_options[@]}" update
(cd "$work" && apt-get "${apt_options[@]}" source --download-only zlib)
rm -rf "$target.unpacked" && mkdir -p "$target.unpacked"
tar -xf "$work"/zlib_*.orig.tar.* -C "$target.unpacked" --strip-components=1
rm -rf "$target" && mv "$target.unpacked" "$target" && rm -rf "$work"
