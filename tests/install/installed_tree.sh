#!/usr/bin/env bash
# The installed tree: the desktop entry and the metainfo validate, the files the desktop looks for
# are in place, the program runs from the prefix, and its manual page and shell completion know
# every option --help lists.
# Arguments: the build folder, the source folder, the version the program should report.
set -euo pipefail
build=$1
source=$2
version=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$root/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
id=org.qov.Organizer
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo does not validate"
for file in share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/{16x16,32x32,48x48,256x256}/apps/$id.png \
    share/man/man1/qov-organizer.1 share/bash-completion/completions/qov-organizer; do
    [ -s "$prefix/$file" ] || fail "$file is not installed"
done
[ "$(ls "$prefix/bin")" = qov-organizer ] || fail "bin/ holds more than the program: $(ls "$prefix/bin")"

# From the prefix, on a sample folder made there.
program=$prefix/bin/qov-organizer
[ "$("$program" --version)" = "Qov Organizer $version" ] || fail "--version says \"$("$program" --version)\""
"$program" --data-dir "$root/sample" --import "$source/tests/exchange/fixtures/full.vcf" \
    "$source/tests/exchange/fixtures/service.ics" >/dev/null || fail "--import into the sample folder failed"
json=$("$program" --data-dir "$root/sample" --export-json) || fail "--export-json ended with status $?"
grep -q '"Anna"' <<<"$json" || fail "--export-json shows no contact: $json"
grep -q '"Choir"' <<<"$json" || fail "--export-json shows no appointment: $json"

# Every option of --help in the manual page and in the completion.
mapfile -t options < <("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
[ "${#options[@]}" -ge 8 ] || fail "--help lists only: ${options[*]}"
page=$(MANWIDTH=100 man --warnings -l "$prefix/share/man/man1/qov-organizer.1" 2>"$root/man.err")
[ ! -s "$root/man.err" ] || fail "the manual page has faults: $(cat "$root/man.err")"
# The completion runs as the shell runs it: without this script's strict settings.
set +euo pipefail
# shellcheck disable=SC1091
. /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1091
. "$prefix/share/bash-completion/completions/qov-organizer"
COMP_WORDS=(qov-organizer --)
COMP_CWORD=1
COMP_LINE="qov-organizer --"
COMP_POINT=${#COMP_LINE}
COMPREPLY=()
_qov_organizer
set -euo pipefail
for option in "${options[@]}"; do
    grep -q -- "$option" <<<"$page" || fail "the manual page does not name $option"
    printf '%s\n' "${COMPREPLY[@]}" | grep -qx -- "$option" || fail "the completion does not offer $option"
done
echo "installed tree: ok (${#options[@]} options)"
