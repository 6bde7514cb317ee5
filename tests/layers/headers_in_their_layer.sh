#!/usr/bin/env bash
# Every header of every folder in cmake/layers.txt is compiled alone in its own layer by the build
# (cmake/layers.cmake: FOLDER_headers), so that a header only a higher layer includes is held to
# its own. Usage: headers_in_their_layer.sh BUILD_DIR [SOURCE_DIR] (a Ninja build, as the presets
# make).
set -euo pipefail
build=$1
cd "${2:-$(dirname "$0")/../..}"
status=0
while IFS=: read -r folder _; do
  [[ $folder =~ ^[a-z0-9_/]+$ ]] || continue
  for header in "$folder"/*.h; do
    [[ -e $header ]] || continue
    unit=$build/layers/headers/$header.cpp
    if [[ $(cat "$unit" 2>/dev/null) != "#include \"$header\"" ]]; then
      echo "$header is not compiled alone in its layer (no $unit)"
      status=1
    elif ! grep -qF "layers/headers/$header.cpp.o:" "$build/build.ninja"; then
      echo "$header's unit $unit is not in the build"
      status=1
    fi
  done
done < cmake/layers.txt
exit $status
