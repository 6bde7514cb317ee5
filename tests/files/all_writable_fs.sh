#!/usr/bin/env bash
# The real program on a file system that shows every file as writable by all and has no locks
# (all_writable_fs, a FUSE stand-in for vfat, ntfs-3g, cifs and NFS without lockd): tarn's own
# journal is still trusted, so a save killed at each of its writes ends old or new after the next
# load; a lock file stands in for the locks, said once; of 50 runs of set at the same time each
# lands or fails with a line, and every run that exited 0 has its value in the final file.
# Usage: all_writable_fs.sh TARN ALL_WRITABLE_FS. Skipped (status 77) where FUSE cannot mount.
set -euo pipefail
tarn=$(realpath "$1")
fs=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
demo="$here/../../samples/demo.st1"
source "$here/../emulators/wait_for.sh"

if [[ ! -c /dev/fuse ]] || ! command -v fusermount3 >/dev/null; then
  echo "all_writable_fs: skipped: no /dev/fuse or fusermount3 on this machine"
  exit 77
fi
backing=$(mktemp -d)
mount=$(mktemp -d)
"$fs" "$backing" "$mount" -f 2>"$backing.log" &
fs_pid=$!
trap 'fusermount3 -u "$mount" 2>/dev/null || true; wait "$fs_pid" 2>/dev/null || true
  rm -rf "$backing" "$backing.log" "$mount"' EXIT
if ! wait_for 10 mountpoint -q "$mount"; then
  echo "all_writable_fs: skipped: FUSE cannot mount here ($(head -c 200 "$backing.log"))"
  exit 77
fi

failures=0
fail() {
  echo "all_writable_fs: $1"
  failures=$((failures + 1))
}

state="$mount/game.st1"
cp "$demo" "$state"
[[ $(stat -c %a "$state") == 777 ]] || fail "the file system does not show the file as 0777"
said=$("$tarn" set --no-backup "$state" gold=1 2>&1 >/dev/null)
[[ $(grep -c "a lock file beside the file stands in" <<<"$said") == 1 ]] ||
  fail "the lock file was not told once: '$said'"
[[ ! -e $state.tarn-lock ]] || fail "the lock file stayed after the run"

bash "$here/../crash/kill_at_each_write.sh" "$tarn" --in "$mount" >"$backing.kills" ||
  fail "a killed save left a mixed file: $(tail -n 1 "$backing.kills")"

# Each run sets one field of its own: an inventory slot (1..32) or a member's stat.
cp "$demo" "$state"
assignments=()
for slot in $(seq 1 32); do assignments+=("inventory.$slot=$((slot % 2 ? 16 : 23))"); done
for member in 1 2 3 4; do
  for stat in strength agility vitality intelligence; do
    [[ ${#assignments[@]} -lt 50 ]] && assignments+=("party.$member.$stat=$((40 + member))")
  done
done
for member in 1 2; do assignments+=("party.$member.soul=$((60 + member))"); done
pids=()
for index in "${!assignments[@]}"; do
  "$tarn" set --no-backup "$state" "${assignments[$index]}" >"$backing.out$index" 2>&1 &
  pids+=($!)
done
landed=0
for index in "${!assignments[@]}"; do
  if wait "${pids[$index]}"; then
    landed=$((landed + 1))
    echo "${assignments[$index]}" >>"$backing.landed"
  elif [[ ! -s $backing.out$index ]]; then
    fail "run $index (${assignments[$index]}) failed without a word"
  fi
done
json=$("$tarn" show --json "$state" 2>/dev/null)
while read -r assignment; do
  name=${assignment%%=*} value=${assignment##*=}
  case $name in
    inventory.*) got=$(jq ".inventory[$((${name#inventory.} - 1))].id" <<<"$json") ;;
    party.*)
      member=${name#party.}
      got=$(jq ".party[$((${member%%.*} - 1))].${member#*.}" <<<"$json")
      ;;
  esac
  [[ $got == "$value" ]] || fail "$assignment exited 0 but the file holds $got"
done < <(cat "$backing.landed" 2>/dev/null)
echo "all_writable_fs: $landed of ${#assignments[@]} runs at once landed"
[[ $landed -gt 0 ]] || fail "no run of set landed"
rm -f "$backing".out* "$backing.landed" "$backing.kills"

echo "all_writable_fs: $failures failures"
[[ $failures == 0 ]]
