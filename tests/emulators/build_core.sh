#!/usr/bin/env bash
# Builds one libretro core from its source tarball for the RetroArch checks, once per build tree:
# unpacks TARBALL into a fresh folder beside OUTPUT, runs the core's own makefile with the system
# compiler and copies the core to OUTPUT. Nothing is fetched; the build's own compiler flags
# (sanitizers among them) stay out, since RetroArch loads the core.
#
# build_core.sh TARBALL MAKEFILE CORE_FILE OUTPUT
#
# MAKEFILE is the core's makefile (Makefile.libretro, Makefile), CORE_FILE what it builds.
set -euo pipefail

tarball="$1" makefile="$2" core_file="$3" output="$4"
source_dir="$output.src"
rm -rf "$source_dir"
mkdir -p "$source_dir"
tar -xzf "$tarball" -C "$source_dir" --strip-components=1
# Four jobs, as the machines that run the checks share their cores.
env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS -u MAKEFLAGS \
  make -C "$source_dir" -f "$makefile" -j4 >"$output.log" 2>&1 ||
  { tail -n 20 "$output.log" >&2; echo "build_core: $core_file did not build" >&2; exit 1; }
cp "$source_dir/$core_file" "$output"
rm -rf "$source_dir"
