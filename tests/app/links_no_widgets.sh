#!/usr/bin/env bash
# Fails when the program given loads a Qt widget library; it must load Qt Core, so that a
# program ldd could not read does not pass.
set -euo pipefail
libraries=$(ldd "$1")
grep -q 'libQt6Core\.so' <<<"$libraries" || { echo "ldd shows no Qt Core for $1:"; echo "$libraries"; exit 1; }
if grep -E 'libQt6(Widgets|PrintSupport)\.so' <<<"$libraries"; then
    echo "$1 loads widget libraries"
    exit 1
fi
echo "no widget library in $1"
