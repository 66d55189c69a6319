#!/usr/bin/env bash
# Loads every RTF document of the corpus with the note editor's reader, each under a time and memory
# limit, and compares its plain text with the reference rendering loosely: whitespace, list bullets
# and numbers, and the breaks between table cells do not count.
# Usage: scripts/check-rtf-corpus.sh [BUILD_DIR] [CORPUS_DIR]
#   BUILD_DIR holds tests/richtext/rtf_to_text (default build-test; a build without sanitizers gets
#   the memory limit too); CORPUS_DIR holds rtf/ and rtf-expected/ (default: the shared corpus beside
#   the checkout, ../shared/corpus or ../../shared/corpus).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
corpus=${2:-}
if [ -z "$corpus" ]; then
    for candidate in ../shared/corpus ../../shared/corpus; do
        [ -d "$candidate/rtf" ] && corpus=$candidate && break
    done
fi
[ -d "$corpus/rtf" ] || { echo "skipped: no RTF corpus found"; exit 0; }
cmake --build "$build" --target rtf_to_text >/dev/null
exec python3 - "$build/tests/richtext/rtf_to_text" "$corpus" <<'PYTHON'
import os, re, resource, signal, subprocess, sys, time, unicodedata

tool, corpus = sys.argv[1], sys.argv[2]
seconds, megabytes = 10, 512
sanitized = b"libasan" in subprocess.run(["ldd", tool], capture_output=True).stdout

def limit():
    if not sanitized:  # the sanitizers reserve far more address space than they use
        resource.setrlimit(resource.RLIMIT_AS, (2 * megabytes << 20, 2 * megabytes << 20))

MARKER = re.compile(r"^\s*(?:[\u2022\u00b7\u25e6\u25aa\u25ab\u25a0\u25a1\u25cf\u25cb\u2023\u2043\u2013\-*o\u00a7\uf0b7\uf0a7]"
                    r"|\(?[0-9]{1,3}(?:\.[0-9]{1,3})*[.)]|\(?[a-zA-Z][.)]|\(?[ivxlcIVXLC]{1,5}[.)])(?=\s)")
INVISIBLE = dict.fromkeys(map(ord, "\ufffc\u200b\u200c\u200d\u00ad\ufeff\u200e\u200f"), None)

def loose(text):
    lines = unicodedata.normalize("NFC", text.translate(INVISIBLE)).splitlines()
    return "".join("".join(MARKER.sub("", line, count=1).split()) for line in lines)

def first_difference(a, b):
    i = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    return i, a[max(0, i - 20):i + 30], b[max(0, i - 20):i + 30]

agree, usable, failures = 0, 0, []
for name in sorted(os.listdir(os.path.join(corpus, "rtf"))):
    path = os.path.join(corpus, "rtf", name)
    reference = os.path.join(corpus, "rtf-expected", os.path.splitext(name)[0] + ".txt")
    start = time.monotonic()
    child = subprocess.Popen([tool, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=limit)
    try:
        out, err = child.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        child.kill()
        child.communicate()
        failures.append((name, "did not finish within %d s" % seconds))
        continue
    elapsed = time.monotonic() - start
    status = child.returncode
    if status != 0:
        failures.append((name, "ended with status %d: %s" % (status, err.decode(errors="replace")[-300:])))
        continue
    if not os.path.exists(reference):
        print("%-55s loaded in %.2f s, no reference" % (name, elapsed))
        continue
    expected = open(reference, encoding="utf-8", errors="replace").read()
    if not loose(expected):
        print("%-55s loaded in %.2f s, reference empty" % (name, elapsed))
        continue
    usable += 1
    ours = loose(out.decode("utf-8", errors="replace"))
    theirs = loose(expected)
    if ours == theirs:
        agree += 1
        continue
    at, mine, ref = first_difference(ours, theirs)
    failures.append((name, "differs at %d (ours %d chars, reference %d): ours %r, reference %r"
                     % (at, len(ours), len(theirs), mine, ref)))

for name, reason in failures:
    print("DIFFERS %-50s %s" % (name, reason))
print("agreement: %d of %d files with a usable reference (%.1f%%)" % (agree, usable, 100.0 * agree / max(usable, 1)))
sys.exit(0 if usable and agree * 100 >= 95 * usable else 1)
PYTHON
