#!/usr/bin/env bash
# Another local user, created for the test, plants files beside the victim's save state in a
# sticky folder that everybody may write (as /tmp is): journals of every kind, links at the
# journal's and the backup's names, a backup of its own. The victim (root, who may write
# anywhere, and then an ordinary user) runs the real program's show and set. The victim's file,
# and files elsewhere, must stay as they were but for the victim's own save; nothing is created
# where the other user points; nothing the other user holds stops the save.
# Then the users who may write a file: its owner, a member of its group, root. An interrupted
# save of any of them (its journal, planted as that user) is undone by a load of any other; a
# load that cannot write the file (0444, a read-only mount) shows it as before the save.
# Then real access control lists (setfacl): a journal is trusted from whom the kernel lets write
# the file (by named users and groups, the owning group's entry and the mask), and the loads of
# all who may read the file can read it.
# Usage: two_users.sh TARN PLANT_JOURNAL. Skipped (status 77) where no user can be created.
set -euo pipefail
demo="$(cd "$(dirname "$0")/../.." && pwd)/samples/demo.st1"
source "$(dirname "$0")/../crash/kill_at_write.sh"

if [[ $(id -u) != 0 ]]; then
  echo "two_users: skipped: only root can create the second user (CI runs this as root)"
  exit 77
fi
other="tarnplant$$"
owner="tarnowner$$"
member="tarnmember$$"
group="tarngroup$$"
cleanup() {
  for user in "$other" "$owner" "$member"; do userdel "$user" 2>/dev/null || true; done
  groupdel "$group" 2>/dev/null || true
  rm -rf "$shared" "$elsewhere" "$helpers" "$together" "$sticky" "$granted"
}
shared=$(mktemp -d /tmp/tarn-shared.XXXXXX)
elsewhere=$(mktemp -d)
together=$(mktemp -d /tmp/tarn-together.XXXXXX)
sticky=$(mktemp -d /tmp/tarn-sticky.XXXXXX)
granted=$(mktemp -d /tmp/tarn-granted.XXXXXX)
# The test's users run the program and the planter from a folder they may enter (the build tree
# may lie in root's own home).
helpers=$(mktemp -d /tmp/tarn-helpers.XXXXXX)
trap cleanup EXIT
if ! groupadd "$group" 2>/dev/null ||
  ! useradd --no-create-home --shell /usr/sbin/nologin "$other" 2>/dev/null ||
  ! useradd --no-create-home --shell /usr/sbin/nologin -G "$group" "$owner" 2>/dev/null ||
  ! useradd --no-create-home --shell /usr/sbin/nologin -G "$group" "$member" 2>/dev/null; then
  echo "two_users: skipped: useradd could not create the users here"
  exit 77
fi
cp "$1" "$helpers/tarn"
cp "$2" "$helpers/plant_journal"
chmod 755 "$helpers" "$helpers/tarn" "$helpers/plant_journal"
tarn="$helpers/tarn"
plant="$helpers/plant_journal"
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
# WHAT STATUS WORDS ARGS: the run's exit status, and words its standard error must hold.
expect_run() { expect_run_as root "$@"; }
expect_run_as() {
  local user=$1 what=$2 status=$3 words=$4
  shift 4
  local out
  set +e
  out=$(runuser -u "$user" -- "$tarn" "$@" 2>&1 >/dev/null)
  local got=$?
  set -e
  [[ $got == "$status" ]] || fail "$what: status $got, not $status ($out)"
  [[ $out == *"$words"* ]] || fail "$what: said '$out', not '$words'"
}
gold_of() { gold_as root "$1"; }
gold_as() { runuser -u "$1" -- "$tarn" show "$2" 2>/dev/null | sed -n 's/^gold[^0-9]*\([0-9]*\).*/\1/p'; }
# A backup beside the state at a name of this save's own, holding the file as it was.
backup_kept_beside() {
  local kept
  kept=$(find "$shared" -maxdepth 1 -name 'game.st1.bak-??????' | head -n 1)
  [[ -n $kept ]] && cmp -s "$kept" "$demo"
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
expect_run "a backup link to a file elsewhere" 0 "" set "$state" gold=5
[[ $(cat "$elsewhere/precious") == precious ]] || fail "a backup link: a file elsewhere changed"
backup_kept_beside || fail "a backup link to a file elsewhere: no backup of its own"
[[ $(gold_of "$state") == 5 ]] || fail "a backup link to a file elsewhere: not saved"

fresh_state
as_other ln -s "$elsewhere/made" "$shared/game.st1.bak"
expect_run "a dangling backup link" 0 "" set "$state" gold=5
[[ ! -e $elsewhere/made ]] || fail "a dangling backup link: a file was made where it points"
backup_kept_beside || fail "a dangling backup link: no backup of its own"

fresh_state
as_other ln -s "$elsewhere/made" "$shared/game.st1.tarn-journal"
expect_run "a dangling journal link" 0 "kept aside" set --no-backup "$state" gold=5
[[ ! -e $elsewhere/made ]] || fail "a dangling journal link: a file was made where it points"
cmp -s "$state" "$demo" && fail "a dangling journal link: the save did not go through"

fresh_state
as_other sh -c "umask 0; printf theirs >'$shared/game.st1.bak'"
expect_run "another user's backup" 0 "" set "$state" gold=5
[[ $(cat "$shared/game.st1.bak") == theirs ]] || fail "another user's backup was written into"
backup_kept_beside || fail "another user's backup: no backup of its own"
expect_run "another user's backup, --no-backup" 0 "" set --no-backup "$state" gold=6
[[ $(cat "$shared/game.st1.bak") == theirs ]] || fail "--no-backup touched another user's backup"
[[ $(gold_of "$state") == 6 ]] || fail "another user's backup, --no-backup: not saved"

# An ordinary user's file in the sticky folder, a journal planted beside it by another: the
# owner's saves go on, again and again, the planted journal reported and left alone.
fresh_state
chown "$owner" "$state"
as_other "$plant" "$state" 0x1C FFFFFF
expect_run_as "$owner" "the owner's save beside a planted journal" 0 "not applied" \
  set --no-backup "$state" gold=5
expect_run_as "$owner" "the owner's next save beside it" 0 "not applied" \
  set --no-backup "$state" gold=7
[[ -e $shared/game.st1.tarn-journal ]] || fail "the planted journal was removed by the owner"
[[ $(gold_of "$state") == 7 ]] || fail "a planted journal stopped the owner's saves"
[[ -z $(find "$shared" -name 'game.st1.tarn-journal-??????') ]] ||
  fail "the owner's saves left a journal behind"

# The owner's file in a folder of their group; the save of each user who may write it is
# interrupted (their journal puts the gold back to 16777215) and a load by another undoes it.
chown root:"$group" "$together"
chmod 2775 "$together"
state="$together/game.st1"
interrupted() {  # WHO: the user whose save was interrupted
  cp "$demo" "$state"
  chown "$owner:$group" "$state"
  chmod 664 "$state"
  runuser -u "$1" -- "$plant" "$state" 0x1C FFFFFF
}
for case in "$member:$owner" "root:$owner" "$owner:$member"; do
  saver=${case%%:*} loader=${case##*:}
  interrupted "$saver"
  expect_run_as "$loader" "$loader's load after $saver's interrupted save" 0 \
    "Last save was interrupted, undone" show "$state"
  [[ $(gold_of "$state") == 16777215 ]] || fail "$loader did not undo $saver's interrupted save"
  [[ ! -e $state.tarn-journal ]] || fail "$loader left $saver's journal"
done

# The same in a sticky folder, where the loader may not remove the saver's journal: the save is
# undone once and said once; the journal, which stays, is never applied again, not even after a
# save that puts back the very bytes it holds as new; the loader's saves go on.
chmod 1777 "$sticky"
state="$sticky/game.st1"
demo_gold=$(gold_of "$demo")
for case in "$member:$owner" "$owner:$member"; do
  saver=${case%%:*} loader=${case##*:}
  rm -f "$sticky"/*
  interrupted "$saver"
  expect_run_as "$loader" "$loader's load beside $saver's journal in a sticky folder" 0 \
    "Last save was interrupted, undone" show "$state"
  [[ $(gold_as "$loader" "$state") == 16777215 ]] || fail "$loader did not undo $saver's journal (sticky)"
  for gold in 5 "$demo_gold"; do
    expect_run_as "$loader" "$loader's save of $gold beside $saver's undone journal" 0 "" \
      set --no-backup "$state" gold="$gold"
  done
  said=$(runuser -u "$loader" -- "$tarn" show "$state" 2>&1 >/dev/null)
  [[ -z $said ]] || fail "$loader's load after the saves said '$said'"
  [[ $(gold_as "$loader" "$state") == "$demo_gold" ]] || fail "$saver's undone journal was applied again"
  [[ -e $state.tarn-journal ]] || fail "$saver's journal is gone from the sticky folder"
  [[ $(gold_as "$saver" "$state") == "$demo_gold" ]] || fail "$saver's load applied its undone journal"
  [[ $(gold_of "$state") == "$demo_gold" ]] || fail "root's load applied $saver's undone journal"
  [[ -z $(find "$sticky" -name 'game.st1.tarn-*') ]] || fail "left in the sticky folder: $(ls "$sticky")"
done
state="$together/game.st1"

# A load that cannot write the file shows it as before the save and writes nothing.
interrupted "$owner"
chmod 444 "$state"
out=$(runuser -u "$owner" -- "$tarn" show "$state" 2>"$helpers/said")
[[ $out == *16777215* ]] || fail "a 0444 file: not shown as before the interrupted save"
grep -q "shown as it was before (the file cannot be written here)" "$helpers/said" ||
  fail "a 0444 file: the load said '$(cat "$helpers/said")'"
[[ -e $state.tarn-journal ]] || fail "a 0444 file: its journal was removed"
cmp -s "$state" "$demo" || fail "a 0444 file: it was written"
chmod 664 "$state"
if unshare --mount true 2>/dev/null; then
  interrupted "$owner"
  out=$(unshare --mount sh -c "mount --bind -o ro '$together' '$together' &&
    '$tarn' show '$state' 2>'$helpers/said'") || fail "a read-only mount: the load failed"
  [[ $out == *16777215* ]] || fail "a read-only mount: not shown as before the interrupted save"
  grep -q "the file cannot be written here" "$helpers/said" ||
    fail "a read-only mount: the load said '$(cat "$helpers/said")'"
  cmp -s "$state" "$demo" || fail "a read-only mount: the file was written"
else
  echo "two_users: the read-only mount skipped: unshare cannot make a mount namespace here"
fi

# Real access control lists, a case a line: what it is | the file's list (over mode 0644, the
# file the owner's and in the test's group) | the folder's default list | a list put on the
# journal | the saver | the loader | whether the kernel lets the saver write the file | what the
# loader's load says. A save to be undone is the saver's own, killed before its second write into
# the file; where the journal is to be kept aside, the saver plants one that would set the gold.
# Either way the file must then be as before the save.
chmod 777 "$granted"
if setfacl -m "u:$other:r--" "$granted" 2>/dev/null; then
  theirs=$(id -gn "$other")
  undone="Last save was interrupted, undone"
  state="$granted/game.st1"
  while IFS='|' read -r what file_list folder_list journal_list saver loader may words; do
    rm -rf "${granted:?}"/*
    setfacl -b "$granted"
    [[ $folder_list == - ]] || setfacl -d -m "$folder_list" "$granted"
    cp "$demo" "$state"
    chown "$owner:$group" "$state"
    chmod 644 "$state"
    setfacl -b "$state"
    [[ $file_list == - ]] || setfacl -m "$file_list" "$state"
    got=no
    runuser -u "$saver" -- test -w "$state" && got=yes
    [[ $got == "$may" ]] || fail "$what: the kernel's word on $saver's writing is $got"
    if [[ $words == *undone ]]; then
      kill_at_write 4 -u "$saver" "$tarn" set --no-backup "$state" party.1.strength=9 gold=5 ||
        fail "$what: $saver's save ended before its second write into the file"
      cmp -s "$state" "$demo" && fail "$what: the killed save had not written into the file"
    else
      runuser -u "$saver" -- "$plant" "$state" 0x1C FFFFFF
      [[ $journal_list == - ]] ||
        runuser -u "$saver" -- setfacl -m "$journal_list" "$state.tarn-journal"
    fi
    expect_run_as "$loader" "$what: $loader's load" 0 "$words" show "$state"
    cmp -s "$state" "$demo" || fail "$what: the file is not as before the save"
  done <<EOF
named user with write|u:$other:rw-|-|-|$other|$owner|yes|$undone
named user whose write the mask takes|u:$other:rw-,m::r--|-|-|$other|$owner|no|kept aside
named group with write|g:$theirs:rw-|-|-|$other|$owner|yes|$undone
owning group without write, mode bits with|g::r--,u:$other:rw-|-|-|$member|$owner|no|kept aside
named user without write, the others with|o::rw-,u:$other:r--|-|-|$other|$owner|no|kept aside
named group without write, the others with|o::rw-,g:$theirs:r--|-|-|$other|$owner|no|kept aside
the others with write, which no mask takes|o::rw-,u:$member:r--|-|-|$other|$owner|yes|$undone
folder's default naming another user|-|u:$other:rwx|-|$owner|$owner|yes|$undone
journal that another may write|g::rw-|-|u:$other:rw-|$member|$owner|yes|kept aside
named user's save, owner reading alone|u:$other:rw-,g::-,o::-|-|-|$other|$owner|yes|$undone
owner's save, named user reading|u:$other:rw-,o::-|-|-|$owner|$other|yes|$undone
owner's save, named group reading|g:$theirs:rw-,g::-,o::-|-|-|$owner|$other|yes|$undone
owner's save, group member reading|g::rw-,o::-|-|-|$owner|$member|yes|$undone
group member's save, owner reading|g::rw-,o::-|-|-|$member|$owner|yes|$undone
EOF
else
  echo "two_users: the access control lists skipped: the file system of $granted has none"
fi

echo "two_users: $failures failures"
[[ $failures == 0 ]]
