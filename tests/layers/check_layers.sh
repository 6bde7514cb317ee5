#!/usr/bin/env bash
# Each folder of the program may include only itself and the folders below it; this fails on the
# first include that runs up or sideways, naming it.
set -euo pipefail
cd "$(dirname "$0")/../.."

declare -A allowed=(
  [text]="text"
  [catalogue]="catalogue"
  [screen]="screen text"
  [model]="model catalogue text"
  [formats]="formats model catalogue text"
  [menus]="menus screen text"
  [editors]="editors menus model catalogue screen text"
  [shell]="shell editors menus formats model catalogue screen text"
  [cli]="cli formats model catalogue text"
  [platform]="platform screen text"
  [app]="app cli shell editors menus formats model catalogue screen platform text"
)

status=0
for folder in "${!allowed[@]}"; do
  [[ -d $folder ]] || continue
  while IFS=: read -r file line include; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$include")
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file:$line: $folder/ must not include $target/"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$folder" || true)
done
# The SDL backend is the only code that may name SDL.
if grep -rlE '#[[:space:]]*include[[:space:]]*[<"]SDL' --include='*.cpp' --include='*.h' \
    text catalogue screen model formats menus editors shell app 2>/dev/null; then
  echo "SDL is named outside platform/sdl/"
  status=1
fi
# Windows headers only in the Win32 window and file calls (and the tests that stand beside them).
if grep -rlE '#[[:space:]]*include[[:space:]]*<windows\.h>' --include='*.cpp' --include='*.h' \
    text catalogue screen model formats menus editors shell app platform 2>/dev/null |
    grep -vE '^(platform/win32/|formats/win32_)'; then
  echo "<windows.h> is included outside platform/win32/ and formats/win32_*"
  status=1
fi
exit $status
