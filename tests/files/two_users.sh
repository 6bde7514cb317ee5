#!/usr/bin/env bash
# Another local user, created for the test, plants files beside the victim's save state in a
# sticky folder that everybody may write (as /tmp is): journals of every kind, links at the
# journal's and the backup's names, a backup of its own. The victim (root, who may write
# anywhere) then runs the real program's show and set. The victim's file, and files elsewhere,
# must stay as they were; nothing is created where the other user points.
# Usage: two_users.sh TARN PLANT_JOURNAL. Skipped (status 77) where no user can be created.
set -euo pipefail
tarn=$(realpath "$1")
plant=$(realpath "$2")
demo="$(cd "$(dirname "$0")/../.." && pwd)/samples/demo.st1"

if [[ $(id -u) != 0 ]]; then
  echo "two_users: skipped: only root can create the second user (CI runs this as root)"
  exit 77
fi
other="tarnplant$$"
if ! useradd --no-create-home --shell /usr/sbin/nologin "$other" 2>/dev/null; then
  echo "two_users: skipped: useradd could not create a user here"
  exit 77
fi
shared=$(mktemp -d /tmp/tarn-shared.XXXXXX)
elsewhere=$(mktemp -d)
trap 'userdel "$other" 2>/dev/null || true; rm -rf "$shared" "$elsewhere"' EXIT
chmod 1777 "$shared"
chmod 711 "$elsewhere"
as_other() { runuser -u "$other" -- "$@"; }

failures=0
fail() {
  echo "two_users: $1"
  failures=$((failures + 1))
}

state="$shared/game.st1"
fresh_state() {
  rm -rf "$shared"/* "$elsewhere"/*
  cp "$demo" "$state"
  chmod 644 "$state"
  printf 'precious\n' >"$elsewhere/precious"
  chmod 600 "$elsewhere/precious"
}
# STATUS WORDS: the run's exit status, and words its standard error must hold.
expect_run() {
  local what=$1 status=$2 words=$3
  shift 3
  local out
  set +e
  out=$("$tarn" "$@" 2>&1 >/dev/null)
  local got=$?
  set -e
  [[ $got == "$status" ]] || fail "$what: status $got, not $status ($out)"
  [[ $out == *"$words"* ]] || fail "$what: said '$out', not '$words'"
}
unchanged() {  # WHAT: the victim's file and the file elsewhere are as they were
  cmp -s "$state" "$demo" || fail "$1: the victim's file changed"
  [[ $(cat "$elsewhere/precious") == precious ]] || fail "$1: a file elsewhere changed"
}

fresh_state
as_other head -c 40 /dev/urandom >"$shared/game.st1.tarn-journal"
expect_run "a planted 40-byte journal" 0 "kept aside" show "$state"
unchanged "a planted 40-byte journal"
expect_run "the next load" 0 "" show "$state"

fresh_state
as_other "$plant" "$state" 0x1C FFFFFF  # would set the gold to 16777215
expect_run "a planted journal of chosen bytes" 0 "kept aside" show "$state"
unchanged "a planted journal of chosen bytes"

fresh_state
as_other ln -s "$elsewhere/precious" "$shared/game.st1.bak"
expect_run "a backup link to a file elsewhere" 1 "Backup not written" set "$state" gold=5
unchanged "a backup link to a file elsewhere"

fresh_state
as_other ln -s "$elsewhere/made" "$shared/game.st1.bak"
expect_run "a dangling backup link" 1 "Backup not written" set "$state" gold=5
[[ ! -e $elsewhere/made ]] || fail "a dangling backup link: a file was made where it points"
unchanged "a dangling backup link"

fresh_state
as_other ln -s "$elsewhere/made" "$shared/game.st1.tarn-journal"
expect_run "a dangling journal link" 0 "kept aside" set --no-backup "$state" gold=5
[[ ! -e $elsewhere/made ]] || fail "a dangling journal link: a file was made where it points"
cmp -s "$state" "$demo" && fail "a dangling journal link: the save did not go through"

fresh_state
as_other sh -c "umask 0; printf theirs >'$shared/game.st1.bak'"
expect_run "another user's backup" 1 "Backup not written" set "$state" gold=5
[[ $(cat "$shared/game.st1.bak") == theirs ]] || fail "another user's backup was written into"
unchanged "another user's backup"
expect_run "another user's backup, --no-backup" 0 "" set --no-backup "$state" gold=5
[[ $(cat "$shared/game.st1.bak") == theirs ]] || fail "--no-backup touched another user's backup"

echo "two_users: $failures failures"
[[ $failures == 0 ]]
