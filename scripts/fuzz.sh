#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs one target, or all of them in turn,
# for MINUTES minutes each.
#
#   bash scripts/fuzz.sh TARGET|all MINUTES [--merge]
#
# TARGET is line_entry, key_script, whole_program, containers or journal. The fuzzer starts from fuzz/corpus/TARGET
# and keeps what it finds in build/fuzz/corpus/TARGET; a crash or a broken invariant stops it and
# leaves the input in build/fuzz/findings/TARGET/. With --merge the inputs that reach new code
# are added to fuzz/corpus/TARGET afterwards. FUZZ_JOBS sets the number of parallel fuzzing
# processes (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(line_entry key_script whole_program containers journal)
usage="usage: scripts/fuzz.sh line_entry|key_script|whole_program|containers|journal|all MINUTES [--merge]"
[[ $# -ge 2 && "$2" =~ ^[0-9]+$ ]] || { echo "$usage" >&2; exit 2; }
case "$1" in
  all) chosen=("${targets[@]}") ;;
  line_entry | key_script | whole_program | containers | journal) chosen=("$1") ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
minutes=$2
merge=false
[[ "${3:-}" == "--merge" ]] && merge=true
jobs=${FUZZ_JOBS:-$(nproc)}

# The longest input of each target: a few hundred keys keep every run short; a state file of the
# test cartridge takes up to 21 KiB (Nestopia's).
declare -A max_len=([line_entry]=400 [key_script]=400 [whole_program]=500 [containers]=32768 [journal]=4096)

bash scripts/setup.sh --clang
cmake --preset fuzz
cmake --build --preset fuzz --target "${chosen[@]/#/fuzz_}"

# The whole-program target saves into temporary files; memory is faster than a disk for that.
[[ -w /dev/shm ]] && export TMPDIR=/dev/shm

for target in "${chosen[@]}"; do
  corpus=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  echo "fuzz: $target for $minutes minutes with $jobs processes" >&2
  build/fuzz/fuzz/fuzz_"$target" "$corpus" "fuzz/corpus/$target" \
    -fork="$jobs" -max_total_time=$((minutes * 60)) -max_len="${max_len[$target]}" \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$findings/" -print_final_stats=1
  if $merge; then
    build/fuzz/fuzz/fuzz_"$target" -merge=1 "fuzz/corpus/$target" "$corpus"
  fi
done
