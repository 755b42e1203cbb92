#!/usr/bin/env bash
# The package as a site gets it, on this machine: builds it
# (scripts/package.sh), checks it (lintian errors, the menu entry, the
# AppStream file, the manual pages), installs it with apt, makes a demo in a
# temporary folder with the installed sorvane-demo, scans the demo's sample
# barcodes with the installed sorvane-scan and compares the verdicts with
# the demo's table, runs the installed sorvane-tool on the demo, then removes
# the package and checks that nothing of it is left outside /var/lib/sorvane.
# It installs into the system (root or sudo): for CI and machines that
# allow it. Exit status 0 when everything holds.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

step() { printf '\n=== %s\n' "$*"; }
fail() {
    echo "package-test: FAILED: $*" >&2
    exit 1
}

# The checkers are this test's own needs, not the program's.
checkers=(lintian desktop-file-utils appstream man-db)
missing=()
for p in "${checkers[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if dpkg-query -W -f='${Status}' sorvane 2>/dev/null | grep -q 'ok installed'; then
    fail "sorvane is already installed here; remove it first (apt-get remove sorvane)"
fi

step "build"
deb=$(scripts/package.sh | tail -n 1)
deb=$(realpath "$deb")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step "package $(basename "$deb")"
echo "size: $(du -k "$deb" | cut -f1) KiB, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -c "$deb" | awk '{print $6}'

step "lintian"
lintian --fail-on error "$deb"

step "menu entry, AppStream file, manual pages"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work"/root/usr/share/applications/*.desktop
appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.metainfo.xml
for page in "$work"/root/usr/share/man/man1/*.1.gz; do
    # a page groff warns about fails here
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    echo "$(basename "$page"): $(zcat "$page" | grep -c '^\.SH') sections"
done

step "install"
$sudo apt-get install -y -qq "$deb" >/dev/null
dpkg-query -L sorvane | sort >"$work/files"
getent group sorvane >/dev/null || fail "no sorvane group"
[ "$(stat -c '%a %U %G' /var/lib/sorvane)" = "2770 root sorvane" ] ||
    fail "/var/lib/sorvane is $(stat -c '%a %U %G' /var/lib/sorvane)"
for program in sorvane sorvane-scan sorvane-tool sorvane-demo; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not in /usr/bin"
done

step "demo in $work/demo"
sorvane-demo "$work/demo" >"$work/demo.txt"
cat "$work/demo.txt"

step "sorvane-scan on the demo's sample barcodes"
# The table's columns start where its header's words do.
python3 - "$work/demo.txt" "$work/table.tsv" <<'PY'
import sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
header = lines.index(next(l for l in lines if l.startswith("Barcode")))
verdict_at, box_at = lines[header].index("Verdict"), lines[header].index("  Box") + 2
with open(sys.argv[2], "w", encoding="utf-8") as out:
    for line in lines[header + 1:]:
        if line.strip():
            out.write(line[:verdict_at].strip() + "\t" + line[verdict_at:box_at].strip() + "\n")
PY
cut -f1 "$work/table.tsv" | SORVANE_HOME="$work/demo" sorvane-scan >"$work/scans.jsonl" 2>"$work/scan.err" ||
    fail "sorvane-scan: $(cat "$work/scan.err")"
python3 - "$work/table.tsv" "$work/scans.jsonl" <<'PY'
import json, sys
table = [l.split("\t") for l in open(sys.argv[1], encoding="utf-8").read().splitlines()]
scans = [json.loads(l) for l in open(sys.argv[2], encoding="utf-8").read().splitlines()]
if len(scans) != len(table):
    sys.exit("%d barcodes, %d scans" % (len(table), len(scans)))
wrong = 0
for (barcode, promised), scan in zip(table, scans):
    verdicts = [e["text"] for e in scan["events"] if e["type"] in ("erro", "sucesso")]
    if promised.startswith("(no new verdict"):
        ok = not verdicts
        got = "no new verdict" if ok else verdicts[-1]
    else:
        got = scan["verdict"]["text"]
        ok = got == promised
    print("%-4s %-14s %s" % ("ok" if ok else "FAIL", barcode, got))
    wrong += not ok
sys.exit("%d verdicts differ from the demo's table" % wrong if wrong else 0)
PY

step "sorvane-tool"
SORVANE_HOME="$work/demo" sorvane-tool journal >"$work/journal.jsonl"
scanned=$(grep -c '"type": "scan"' "$work/journal.jsonl" || true)
echo "sorvane-tool journal: $scanned readings"
[ "$scanned" -eq "$(wc -l <"$work/table.tsv")" ] || fail "the journal holds $scanned readings"

step "the installed programs' own folder is /var/lib/sorvane"
if (cd "$work" && env -u SORVANE_HOME sorvane-scan </dev/null >/dev/null 2>"$work/home.err"); then
    fail "sorvane-scan started without an installation"
fi
grep -q "/var/lib/sorvane/Parametros.ini" "$work/home.err" || fail "$(cat "$work/home.err")"
head -n 3 "$work/home.err"

step "remove"
$sudo apt-get remove -y -qq sorvane >/dev/null
left=()
while read -r path; do
    case "$path" in /var/lib/sorvane | /var/lib/sorvane/*) continue ;; esac
    if [ -d "$path" ]; then
        # a folder stays when another package, or something else, has files in it
        [ -n "$(ls -A "$path")" ] || dpkg-query -S "$path" >/dev/null 2>&1 || left+=("$path")
    elif [ -e "$path" ] || [ -L "$path" ]; then
        left+=("$path")
    fi
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "left after removal: ${left[*]}"
[ -d /var/lib/sorvane ] || fail "the removal took /var/lib/sorvane"
echo "nothing left outside /var/lib/sorvane"
$sudo apt-get purge -y -qq sorvane >/dev/null
status=$(dpkg-query -W -f='${Status}' sorvane 2>/dev/null || true)
case "$status" in "" | *not-installed) ;; *) fail "after the purge sorvane is: $status" ;; esac
echo "package-test: passed"
