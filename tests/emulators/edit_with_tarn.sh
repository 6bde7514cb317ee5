#!/usr/bin/env bash
# edit_with_tarn.sh TARN edit|rewrite STATE: tarn, driven through its menus by a headless key
# script as a user would drive it, loads STATE, and either sets the gold to 1,234,567, inventory
# slot 1 to item 3, Maria's strength to 50 and Frionel's first spell to level 77, or changes
# nothing; then saves and quits.
set -euo pipefail
tarn=$1 mode=$2 state=$3
keys=$(mktemp)
trap 'rm -f "$keys"' EXIT
# The path is typed on the file-name line, which takes any character but "{" as itself.
[[ "$state" != *"{"* ]] || { echo "edit_with_tarn: a path with a brace cannot be typed" >&2; exit 2; }
case "$mode" in
  edit)
    edits='21'"1234567"'{Enter} 2{Enter}{Down*2}{Enter}{Esc}32{Down*2}{Enter}50{Enter}{Esc}'
    edits+='412{Enter}77{Enter}{Esc}5' ;;
  rewrite) edits='' ;;
  *) echo "edit_with_tarn: edit or rewrite" >&2; exit 2 ;;
esac
printf '%s' "{Enter}1${state}{Enter} ${edits}3 4" >"$keys"
"$tarn" --headless --keys "$keys" --text "$keys.txt" || {
  status=$?
  cat "$keys.txt" >&2
  rm -f "$keys.txt"
  echo "edit_with_tarn: tarn ended with status $status" >&2
  exit 1
}
rm -f "$keys.txt"
