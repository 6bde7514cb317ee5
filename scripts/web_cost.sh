#!/usr/bin/env bash
# The page's cost and the native build's side by side, in one run: the native window's first
# frame and key latency from window_cost.sh, then the page's figures with the sizes and the keys
# per second of both (bench/web_cost.mjs says how). Needs the bench and web builds:
#   cmake --preset bench && cmake --build --preset bench && cmake --workflow --preset web
set -euo pipefail
cd "$(dirname "$0")/.."
for needed in build/bench/tarn build/web/page/tarn.wasm; do
  if [[ ! -f $needed ]]; then
    echo "web_cost: $needed is missing; build the bench and web presets first" >&2
    exit 2
  fi
done
# The window's goals are window_cost.sh's to judge; its figures stand beside the page's either way.
bash scripts/window_cost.sh --launches 7 --keys 100 || echo "web_cost: the window missed a goal (above)"
modules=tests/web/node_modules
[[ -d $modules ]] || (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node bench/web_cost.mjs --page build/web/page --native build/bench/tarn "$@"
