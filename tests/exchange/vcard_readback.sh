#!/usr/bin/env bash
# Our .vcf, read back by an independent reader, holds the same fields as the card we imported.
# $1: the program, $2: this folder.
set -euo pipefail
program=$1
here=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" --data-dir "$work/data" --import "$here/fixtures/full.vcf" >/dev/null
"$program" --data-dir "$work/data" --export-vcf "$work/out.vcf"
# The reader is the distribution's package, for the distribution's interpreter.
/usr/bin/python3 "$here/vcard_readback.py" "$work/out.vcf" >"$work/fields.txt"
diff -u "$here/fixtures/full.fields.txt" "$work/fields.txt"
