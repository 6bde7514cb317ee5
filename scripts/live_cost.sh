#!/usr/bin/env bash
# The live path's costs: RetroArch runs the live test cartridge under its own Xvfb; tarn_live_cost
# reads the game, saves two fields into it, and loads and saves the same fields in files (the
# RetroArch .state that RetroArch writes, and a copy of the raw demo state), medians of ROUNDS
# rounds (default 200). Needs the bench build: cmake --preset bench && cmake --build --preset bench
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench
command=$build/tests/emulators/udp_command
for program in "$build/bench/tarn_live_cost" "$command" "$build/tests/emulators/live_party.nes"; do
  if [[ ! -e "$program" ]]; then
    echo "live_cost: $program is missing; run: cmake --preset bench && cmake --build --preset bench" >&2
    exit 2
  fi
done
rounds=${1:-200}
# Debian's Nestopia core, as the live checks start RetroArch with it.
keep="" emulator=retroarch core=/usr/lib/x86_64-linux-gnu/libretro/nestopia_libretro.so
source tests/emulators/live_run.sh
cp "$build/tests/emulators/live_party.nes" "$work/game.nes"
ra_start "$work/game.nes"
wait_bytes 0x101C "39 30 00" || broken "the cartridge did not start"
"$command" "$port" SAVE_STATE --no-reply
# Until the state is there with a size that holds still, 10 s at most.
size=-1
for _ in $(seq 100); do
  [[ -s "$work/states/game.state" && "$(stat -c %s "$work/states/game.state")" == "$size" ]] && break
  [[ -e "$work/states/game.state" ]] && size=$(stat -c %s "$work/states/game.state")
  sleep 0.1
done
cp samples/demo.st1 "$work/demo.st1"
"$build/bench/tarn_live_cost" "$port" "$work/states/game.state" "$rounds"
"$build/bench/tarn_live_cost" "$port" "$work/demo.st1" "$rounds" | tail -n2
ra_quit
