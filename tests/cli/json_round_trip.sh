#!/bin/bash
# The pipeline of a script: show --json, edited with jq, given back to set --json through a pipe.
# The file must come out as set NAME=VALUE makes it, and its backup as it was; with --base what
# the file changed between show and set stays.
# Usage: json_round_trip.sh TARN DEMO.st1
set -euo pipefail
tarn=$1
demo=$2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

cp "$demo" "$folder/piped.st1"
cp "$demo" "$folder/named.st1"
"$tarn" show --json "$folder/piped.st1" |
  jq '.gold = 5 | .party[1].strength = 50 | .inventory[0] = {"id": 121, "name": "Ribbon"}' |
  "$tarn" set --json "$folder/piped.st1" -
"$tarn" set "$folder/named.st1" gold=5 party.2.strength=50 inventory.1=121

cmp "$folder/piped.st1" "$folder/named.st1"
cmp "$folder/piped.st1.bak" "$demo"
shown=$("$tarn" show --json "$folder/piped.st1" | jq -c '[.gold, .party[1].strength, .inventory[0].name]')
[[ $shown == '[5,50,"Ribbon"]' ]] || { echo "show --json after the pipe gave $shown" >&2; exit 1; }
# Unchanged, the whole output goes back without a save.
"$tarn" show --json "$folder/named.st1" | "$tarn" --no-backup set --json "$folder/named.st1"
cmp "$folder/piped.st1" "$folder/named.st1"
# The safe form: show's object kept as the base, so that what the file changed meanwhile stays.
"$tarn" show --json "$folder/piped.st1" >"$folder/base.json"
"$tarn" --no-backup set "$folder/piped.st1" party.3.mp=7
jq '.gold = 6' "$folder/base.json" |
  "$tarn" --no-backup set --json "$folder/piped.st1" - --base "$folder/base.json"
shown=$("$tarn" show --json "$folder/piped.st1" | jq -c '[.gold, .party[2].mp]')
[[ $shown == '[6,7]' ]] || { echo "set --json --base gave $shown" >&2; exit 1; }
echo "show --json | jq | set --json -: the same file as set NAME=VALUE, and with --base"

