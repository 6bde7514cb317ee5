#!/usr/bin/env bash
# Each folder of the program may include only itself and the folders below it (cmake/layers.txt,
# whole folder paths: formats/containers is not formats); this fails on every include that runs up
# or sideways, naming it. Usage: check_layers.sh [ROOT], ROOT being the source tree (default: this
# one).
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

declare -A allowed=()
while IFS=: read -r folder seen; do
  [[ $folder =~ ^[a-z0-9_/]+$ ]] || continue
  allowed[$folder]=" $folder $seen "
done < cmake/layers.txt

# The deepest folder of the table that holds `file`.
layer_of() {
  local folder
  folder=$(dirname "$1")
  while [[ $folder != . && -z ${allowed[$folder]+set} ]]; do
    folder=$(dirname "$folder")
  done
  echo "$folder"
}

status=0
while IFS=: read -r file line include; do
  folder=$(layer_of "$file")
  [[ $folder != . ]] || continue
  quoted=$([[ $include =~ include[[:space:]]*\" ]] && echo yes || true)
  target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](.*)\/[^/">]+[">].*/\1/' <<<"$include")
  # <...> names the program's folders as "..." does; other <...> are the system's (<nlohmann/...>).
  if [[ -z $quoted && -z ${allowed[$target]+set} && -z ${allowed[$(layer_of "$target/x")]+set} ]]; then
    continue
  fi
  if [[ ${allowed[$folder]} != *" $target "* ]]; then
    echo "$file:$line: $folder/ must not include $target/"
    status=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"]+/[^/"]+"|<[^>]+/[^/>]+>)' \
  --include="*.cpp" --include="*.h" "${!allowed[@]}" 2>/dev/null | sort -u || true)
# The SDL backend is the only code that may name SDL.
if grep -rlE '#[[:space:]]*include[[:space:]]*[<"]SDL' --include='*.cpp' --include='*.h' \
    text catalogue screen model files formats live menus editors shell app 2>/dev/null; then
  echo "SDL is named outside platform/sdl/"
  status=1
fi
# Windows headers only in the Win32 window and file calls (and the tests that stand beside them).
if grep -rlE '#[[:space:]]*include[[:space:]]*<windows\.h>' --include='*.cpp' --include='*.h' \
    text catalogue screen model files formats live menus editors shell app platform 2>/dev/null |
    grep -vE '^(platform/win32/|files/win32_)'; then
  echo "<windows.h> is included outside platform/win32/ and files/win32_*"
  status=1
fi
exit $status
