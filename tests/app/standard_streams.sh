#!/bin/bash
# tarn and its standard streams, as a script meets them: an input without end, or of gigabytes,
# is refused once 1 MiB is read; an output that cannot be written fails the command with one
# line; a path that names a stream (/dev/stdin with a save state as standard input) is never
# saved into, nor anything put beside it. Each command runs with a bound on its time.
# Usage: standard_streams.sh TARN DEMO.st1
set -uo pipefail
tarn=$1
demo=$2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
file=$folder/party.st1
cp "$demo" "$file"
printf '{Enter}' >"$folder/welcome.keys"
printf '{Enter} 3' >"$folder/save.keys"
stray_before=$(ls /dev | grep -c '^std')

failures=0
# check STATUS LINE COMMAND: COMMAND (shell text, run with "$tarn" as tarn) must end with STATUS
# and print LINE alone on stderr ("" for nothing), and leave the save state as it was.
check() {
  local status=$1 line=$2 command=$3
  local got
  (tarn() { timeout 60 "$tarn" "$@"; } && eval "$command") 2>"$folder/stderr"
  got=$?
  local printed
  printed=$(cat "$folder/stderr")
  if [[ $got != "$status" ]]; then
    echo "$command: status $got, expected $status ($printed)"
    failures=1
  elif [[ -n $line && $printed != "$line" ]] || [[ -z $line && -n $printed ]]; then
    echo "$command: printed '$printed', expected '$line'"
    failures=1
  fi
  if ! cmp -s "$file" "$demo"; then
    echo "$command: the save state changed"
    failures=1
    cp "$demo" "$file"
  fi
}

# Inputs: at most 1 MiB is read, whatever stands behind it.
check 2 "tarn: set --json: standard input is larger than 1 MiB" \
  'tarn set --json "$file" - </dev/zero'
check 2 "tarn: set --json: standard input is larger than 1 MiB" \
  'head -c 2G /dev/zero | tarn set --json "$file" -'
# Outputs: a full disk or a closed descriptor fails the command.
check 1 "tarn: cannot write standard output (No space left on device)" \
  'tarn show "$file" >/dev/full'
check 1 "tarn: cannot write standard output (Bad file descriptor)" \
  'tarn show --json "$file" >&-'
check 1 "tarn: cannot write standard output (No space left on device)" 'tarn --help >/dev/full'
check 1 "tarn: cannot write the text dump /dev/full: No space left on device" \
  'tarn --headless --keys "$folder/welcome.keys" --text /dev/full'
check 1 "tarn: cannot write the text dump -: Bad file descriptor" \
  'tarn --headless --keys "$folder/welcome.keys" --text - >&-'
check 1 "tarn: cannot write the screenshot /dev/full: No space left on device" \
  'tarn --headless --keys "$folder/welcome.keys" --screenshot /dev/full'
# A pipe closed by its reader may end the program by its signal, as it ends cat, but quietly.
check 0 "" 'tarn show --json "$file" | true; [[ ${PIPESTATUS[0]} == @(0|141) ]]'
# A stream is not a file to save into: set and the editor's save refuse it before writing.
check 1 "tarn: /dev/stdin: Path/File access error (is a stream or a device)" 'tarn set /dev/stdin gold=5 <"$file"'
check 3 "" 'tarn --headless --keys "$folder/save.keys" --text "$folder/screen.txt" /dev/stdin \
  <"$file"; status=$?; grep -q "Path/File access error" "$folder/screen.txt" && exit $status'
if [[ $(ls /dev | grep -c '^std') != "$stray_before" ]]; then
  echo "a file was made beside /dev/stdin: $(ls /dev | grep '^std')"
  failures=1
fi
exit $failures
