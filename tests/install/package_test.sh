#!/usr/bin/env bash
# The installation and the .deb, without touching the machine: `cmake --install` into a
# temporary root, the installed program run from there (its window module found beside it), the
# manual page rendered, then the .deb made by CPack, its control data and files checked, and its
# content unpacked into another root and run again.
#
# usage: package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }

expected_files=(
  usr/bin/tarn
  "usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/tarn/tarn-window.so"
  usr/share/man/man1/tarn.1.gz
  usr/share/tarn/live_fceux.lua
  usr/share/applications/tarn.desktop
  usr/share/icons/hicolor/48x48/apps/tarn.png
  usr/share/icons/hicolor/512x512/apps/tarn.png
  usr/share/icons/hicolor/scalable/apps/tarn.svg
  usr/share/metainfo/invalid.example.tarn.metainfo.xml
  usr/share/bash-completion/completions/tarn
  usr/share/zsh/vendor-completions/_tarn
  usr/share/fish/vendor_completions.d/tarn.fish
  usr/share/doc/tarn/copyright
  usr/share/doc/tarn/changelog.Debian.gz
)

# Runs the program installed under root $1 as a user would: its version, a show of the demo.
check_program() {
  local root=$1
  [[ "$("$root/usr/bin/tarn" --version)" == "tarn $version" ]] || fail "$root: wrong --version"
  local shown
  shown=$("$root/usr/bin/tarn" show --json "$source/samples/demo.st1") || fail "$root: show failed"
  [[ $shown == *'"format": "raw"'* ]] || fail "$root: show --json of the demo shows no format"
  # The window module is found from the installed program: without a display it says so.
  local error
  error=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$root/usr/bin/tarn" 2>&1 || true)
  [[ $error == *--headless* && $error != *"window module"* ]] || fail "$root: window: $error"
}

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
for file in "${expected_files[@]}"; do
  [[ -f "$work/root/$file" ]] || fail "cmake --install did not install $file"
done
check_program "$work/root"
file "$work/root/usr/share/icons/hicolor/48x48/apps/tarn.png" | grep -q "PNG image data, 48 x 48" ||
  fail "the icon is not a 48 x 48 PNG"
file "$work/root/usr/share/icons/hicolor/512x512/apps/tarn.png" | grep -q "PNG image data, 512 x 512" ||
  fail "the largest icon is not a 512 x 512 PNG"
grep -q "<svg " "$work/root/usr/share/icons/hicolor/scalable/apps/tarn.svg" || fail "no SVG icon"
grep -qx "Exec=tarn %f" "$work/root/usr/share/applications/tarn.desktop" || fail "desktop entry"
desktop-file-validate "$work/root/usr/share/applications/tarn.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/invalid.example.tarn.metainfo.xml" \
  >/dev/null || fail "appstreamcli does not validate the metainfo"
# bash loads the completion as bash-completion would, and it completes the commands' options.
completion=$work/root/usr/share/bash-completion/completions/tarn
[[ "$(bash -c "source '$completion'; complete -p tarn")" == "complete -o filenames -F _tarn tarn" ]] ||
  fail "bash does not load the completion"
show_options=" $(bash -c "source '$completion'; COMP_WORDS=(tarn show --); COMP_CWORD=2; _tarn
  echo \"\${COMPREPLY[*]}\"") "
[[ $show_options == *" --json "* && $show_options != *" --scale "* ]] ||
  fail "bash completes show's options as:$show_options"
# zsh and fish read theirs, and fish completes --live's emulators from it.
zsh -n "$work/root/usr/share/zsh/vendor-completions/_tarn" || fail "zsh cannot read its completion"
fish_completion=$work/root/usr/share/fish/vendor_completions.d/tarn.fish
[[ "$(fish -c "source '$fish_completion'; complete -C 'tarn --live '" | sort | tr '\n' ' ')" == \
  "fceux retroarch " ]] || fail "fish does not complete --live's emulators"
cmp -s <(zcat "$work/root/usr/share/doc/tarn/changelog.Debian.gz" | head -n1) \
  <(echo "tarn ($version-1) unstable; urgency=medium") || fail "the changelog names another version"
# man renders the page from its path, as `man ./tarn.1.gz` does.
page=$(cd "$work/root/usr/share/man/man1" && MANWIDTH=80 man ./tarn.1.gz 2>/dev/null)
[[ $page == *"tarn set [--no-backup] SAVESTATE... NAME=VALUE..."* ]] || fail "man did not render the page"
for section in KEYS ENVIRONMENT FORMATS "EXIT STATUS" FILES BUGS EXAMPLES "SEE ALSO"; do
  grep -qx "$section" <<<"$page" || fail "the page has no $section"
done
# Words and options stay whole at the ends of lines (groff marks a break inside a word with
# U+2010), and none of scdoc's marks shows.
broken=$(grep -E $'\u2010$|--[a-z]+-$' <<<"$page" || true)
[[ -z "$broken" ]] || fail "the page breaks words: $broken"
! grep -qE '(^|[^A-Za-z_])_[A-Za-z]+_([^A-Za-z_]|$)|\*_' <<<"$page" ||
  fail "scdoc's marks show in the page"
grep -q "SAVESTATE.tarn-journal" <<<"$page" || fail "FILES does not name the journal"
# The page is dated by the release (SOURCE_DATE_EPOCH, else the last commit), not by the build.
released=$(date -u -d "@${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct)}" +%F)
zcat "$work/root/usr/share/man/man1/tarn.1.gz" | grep -q "^\.TH \"tarn\" \"1\" \"$released\"" ||
  fail "the page is not dated $released"
# The Windows page, whose text tarn.exe --help is: man reads it without a warning, and it names
# Windows' places, not Linux's.
windows_page=$build/doc/windows/tarn.1
warnings=$(MANWIDTH=80 man --warnings -l "$windows_page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man warns of the Windows page: $warnings"
windows_text=$(MANWIDTH=80 man -l "$windows_page" 2>/dev/null)
[[ $windows_text == *"%LOCALAPPDATA%"* && $windows_text != *"/usr/share"* &&
  $windows_text != *"XDG_RUNTIME_DIR/"* ]] || fail "the Windows page names Linux's places"

(cd "$build" && cpack -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/tarn_"$version"-*_*.deb)
# Debian's own checks of a package: not one error or warning.
lintian --fail-on error,warning "$deb" >&2 || fail "lintian finds faults in $(basename "$deb")"
info=$(dpkg -I "$deb")
for field in "Package: tarn" "Version: $version" "Depends: .*libsdl2-2.0-0" "Depends: .*zlib1g" \
  "Suggests: retroarch, libretro-nestopia, fceux, lua-socket"; do
  grep -q "$field" <<<"$info" || fail "dpkg -I shows no $field"
done
listing=$(dpkg-deb -c "$deb")
for file in "${expected_files[@]}"; do
  grep -q " \./$file\$" <<<"$listing" || fail "the .deb does not hold $file"
done
dpkg-deb -x "$deb" "$work/unpacked"
check_program "$work/unpacked"
echo "package_test: the installation and $(basename "$deb") are complete"
