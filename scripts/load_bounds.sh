#!/usr/bin/env bash
# What a load costs on files too long for a save state (4 GiB sparse files, an RZIP that inflates
# to 64 MiB), and set --json on input past its bounds (1e400, 100,000 levels, 2 GB, /dev/zero):
# seconds and peak memory of each run (GNU time); bench/load_bounds.py says how. Needs a built
# tarn (cmake --preset release && cmake --build --preset release) and Debian's time package.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -x /usr/bin/time ]]; then
  echo "load_bounds: needs GNU time: apt-get install time" >&2
  exit 2
fi
exec python3 bench/load_bounds.py "$@"
