#!/usr/bin/env bash
# What `tarn show` costs over a folder of save states: COUNT states (default 2000, copies of the
# demo with their gold made different) read by cat, by one tarn process for them all (text and
# --json), and by one tarn process a file; the best wall time of ROUNDS rounds (default 5) of
# each, and each one call's time against cat's. Usage: many_files_cost.sh [TARN [COUNT [ROUNDS]]]
# (TARN defaults to the release build's).
set -euo pipefail
cd "$(dirname "$0")/.."
tarn=$(realpath "${1:-build/release/tarn}")
count=${2:-2000}
rounds=${3:-5}
[[ -x $tarn ]] || { echo "many_files_cost: no $tarn; build it first" >&2; exit 2; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
for ((i = 0; i < count; i++)); do
  cp samples/demo.st1 "$folder/state$i.st1"
  printf "$(printf '\\x%02x\\x%02x' $((i & 255)) $((i >> 8)))" |
    dd of="$folder/state$i.st1" bs=1 seek=$((0x1C)) conv=notrunc status=none
done
files=("$folder"/*.st1)

# The best of the rounds, in milliseconds, of the shell command given.
best_ms() {
  local best="" start end elapsed
  for ((round = 0; round < rounds; round++)); do
    start=$(date +%s%N)
    eval "$1" >/dev/null
    end=$(date +%s%N)
    elapsed=$(((end - start) / 1000))
    [[ -z $best || $elapsed -lt $best ]] && best=$elapsed
  done
  printf '%d.%03d' $((best / 1000)) $((best % 1000))
}

cat_ms=$(best_ms 'cat "${files[@]}"')
text_ms=$(best_ms '"$tarn" show "${files[@]}"')
json_ms=$(best_ms '"$tarn" show --json "${files[@]}"')
all_rounds=$rounds
rounds=1  # one round of a process a file is long enough
each_ms=$(best_ms 'for file in "${files[@]}"; do "$tarn" show --json "$file"; done')
rounds=$all_rounds
ratio() { awk -v a="$1" -v b="$cat_ms" 'BEGIN { printf "%.1fx", a / b }'; }
echo "$count states of $(stat -c %s "${files[0]}") bytes, best of $rounds rounds (of a process a file, one):"
printf '  %-34s %10s ms\n' "cat" "$cat_ms"
printf '  %-34s %10s ms  %s cat\n' "tarn show, one process" "$text_ms" "$(ratio "$text_ms")"
printf '  %-34s %10s ms  %s cat\n' "tarn show --json, one process" "$json_ms" "$(ratio "$json_ms")"
printf '  %-34s %10s ms  %s cat\n' "tarn show --json, one process each" "$each_ms" \
  "$(ratio "$each_ms")"
