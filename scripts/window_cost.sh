#!/usr/bin/env bash
# The window's cost: the editor's window and a bare SDL window measured side by side under Xvfb
# (idle CPU, exec to first frame, peak RSS, key to present; bench/window_cost.py says how).
# Needs the bench build: cmake --preset bench && cmake --build --preset bench
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench
for program in "$build/tarn" "$build/bench/bare_sdl_window"; do
  if [[ ! -x "$program" ]]; then
    echo "window_cost: $program is missing; run: cmake --preset bench && cmake --build --preset bench" >&2
    exit 2
  fi
done
bash scripts/setup.sh --bench --dev-tools
exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" \
  python3 bench/window_cost.py --tarn "$build/tarn" --bare "$build/bench/bare_sdl_window" \
  --demo samples/demo.st1 "$@"
