#!/usr/bin/env bash
# The Windows download as the windows preset packs it, read on the build machine: the zip holds
# one folder with tarn.exe, FCEUX's script for --live, the README for players and the licence
# (both with Windows' line ends; the licence credits what tarn.exe holds) and nothing of the Linux package; tarn.exe carries its icon (up
# to 256 x 256), its version information and a manifest that makes it DPI-aware and long-path
# aware.
#
# usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "windows package_test: $*" >&2; exit 1; }

(cd "$build" && cpack -G ZIP -B "$work/package" >/dev/null)
folder=tarn-$version-windows-x64
zip="$work/package/$folder.zip"
[[ -f "$zip" ]] || fail "cpack made no $folder.zip"
listing=$(cmake -E tar tf "$zip" | sort)
expected=$(printf "$folder/%s\n" LICENSE.txt README.txt live_fceux.lua tarn.exe | sort)
[[ "$listing" == "$expected" ]] || fail "the zip holds: $(echo $listing)"

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
for text in README.txt LICENSE.txt; do
  file="$work/unpacked/$folder/$text"
  [[ $(grep -c $'\r$' "$file") -eq $(wc -l <"$file") ]] || fail "$text has lines without CR LF"
done
grep -q "Drag a save state onto tarn.exe" "$work/unpacked/$folder/README.txt" ||
  fail "the README does not say how to open a save state"
grep -q "MIT License" "$work/unpacked/$folder/LICENSE.txt" || fail "LICENSE.txt is not the licence"
# It credits what tarn.exe holds besides tarn's code: the glyphs, zlib, the PNG writer, the JSON
# library and the runtime linked in, with the glyphs' licence in full.
for credit in "VileR" "Attribution-ShareAlike 4.0 International" "Creative Commons may be contacted" \
  "Jean-loup Gailly and Mark Adler" "Sean Barrett" "Niels Lohmann" "Lockless Inc." "winpthreads"; do
  grep -q "$credit" "$work/unpacked/$folder/LICENSE.txt" || fail "LICENSE.txt does not credit $credit"
done

exe="$work/unpacked/$folder/tarn.exe"
resources=$(wrestool -l "$exe")
for type in 14 16 24; do  # the icon's group, the version information, the manifest
  grep -q -- "--type=$type " <<<"$resources" || fail "tarn.exe has no resource of type $type"
done
wrestool -x --type=14 -o "$work/tarn.ico" "$exe"
icotool -l "$work/tarn.ico" | grep -q -- "--width=256 --height=256 --bit-depth=32" ||
  fail "tarn.exe's icon has no 256 x 256 image"
manifest=$(wrestool -x --raw --type=24 "$exe")
for setting in \
  '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
  '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2' \
  '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>'; do
  grep -qF "$setting" <<<"$manifest" || fail "the manifest lacks $setting"
done
strings=$(wrestool -x --raw --type=16 "$exe" | tr -d '\0')
for field in "FileVersion$version" "ProductVersion$version" "OriginalFilenametarn.exe"; do
  grep -qaF "$field" <<<"$strings" || fail "the version information lacks $field"
done
echo "windows package_test: $folder.zip and tarn.exe's resources are complete"
