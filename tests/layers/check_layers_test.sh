#!/usr/bin/env bash
# The layer check on a small tree of its own: an include one folder may make passes, and an
# include between two folders that share a parent folder fails, named; in either form ("..." or
# <...>), where <...> of a folder that is not the program's (the system's) passes.
set -euo pipefail
check=$(dirname "$0")/check_layers.sh
table=$(dirname "$0")/../../cmake/layers.txt
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# FILE INCLUDED EXPECTED: INCLUDED is a path ("..." form) or <path>; EXPECTED is "pass" or the
# message the check must print.
cases=(
  "formats/load.cpp formats/containers/containers.h pass"
  "formats/load.cpp <formats/containers/containers.h> pass"
  "platform/sdl/backend.cpp platform/window/window_picture.h pass"
  "model/layout.h <nlohmann/json.hpp> pass"
  "formats/containers/codec.cpp formats/load_save_state.h formats/containers/ must not include formats/"
  "platform/sdl/backend.cpp platform/win32/win32_keys.h platform/sdl/ must not include platform/win32/"
  "files/journal.cpp model/layout.h files/ must not include model/"
  "model/layout.h <screen/frame.h> model/ must not include screen/"
  "formats/containers/codec.h <formats/known_file.h> formats/containers/ must not include formats/"
  "cli/batch.h <platform/sdl/sdl_keys.h> cli/ must not include platform/sdl/"
)
failures=0
for entry in "${cases[@]}"; do
  read -r file included expected <<<"$entry"
  rm -rf "${tree:?}"/*
  mkdir -p "$tree/cmake" "$tree/$(dirname "$file")"
  cp "$table" "$tree/cmake/layers.txt"
  if [[ $included == \<* ]]; then
    printf '#include %s\n' "$included" >"$tree/$file"
  else
    printf '#include "%s"\n' "$included" >"$tree/$file"
  fi
  if output=$(bash "$check" "$tree" 2>&1); then
    outcome=pass
  else
    outcome=$output
  fi
  if [[ $expected == pass && $outcome != pass ]] ||
      [[ $expected != pass && $outcome != *"$file:1: $expected"* ]]; then
    echo "$file including $included: expected '$expected', got '$outcome'"
    failures=1
  fi
done
exit $failures
