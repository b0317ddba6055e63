#!/usr/bin/env bash
# Measures what the README states about disk and time, so that its figures
# can be taken again with one command:
#
#   scripts/measure-footprint.sh            the Debian packages
#   scripts/measure-footprint.sh --tests    also a fresh clone's test run
#
# Packages: what scripts/setup.sh installs on a fresh Debian machine, found
# by apt itself without installing anything. A base system is simulated
# (every package of the archive with priority required or important, with
# their dependencies, as debootstrap installs it), then the installation of
# setup.sh's packages on top of it (recommended packages included, apt's
# default, and the i386 part that setup.sh enables). The figures are the sums
# over the packages apt would install: Installed-Size (what dpkg reports as
# the size on disk) and Size (the .deb files' download size). The archive is
# the one in this machine's package lists (apt-get update refreshes them).
#
# --tests: clones HEAD into a fresh folder ($TMPDIR or /tmp, then
# qlcpu-footprint: a short path, as the tests of an unpacked archive need
# one), runs scripts/test-all.sh there and prints its duration, then the
# size of the clone's build trees (`du` of its build/, and of each
# preset's tree and its Wine prefix), and removes the clone. The run
# installs nothing (setup.sh finds everything) and uses `nproc` build jobs
# (OMP_NUM_THREADS=N makes nproc say N). Its output is kept in build/footprint/test-all.log.
set -euo pipefail
cd "$(dirname "$0")/.."

tests=0
case "${1:-}" in
    "") ;;
    --tests) tests=1 ;;
    *)
        echo "usage: $0 [--tests]" >&2
        exit 2
        ;;
esac

if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "measure-footprint: dpkg has no i386 architecture; scripts/setup.sh adds it" >&2
    exit 1
fi

work=build/footprint
mkdir -p "$work"
sim=$(mktemp -d)
trap 'rm -rf "$sim"' EXIT

apt-cache dumpavail >"$sim/available"

# A dpkg status file: the stanzas of the available list marked installed,
# those of priority required or important (--base) or those named as
# "name architecture version" arguments.
status_file() {
    python3 - "$sim/available" "$@" <<'EOF'
import re, sys
keep = sys.argv[2:]
out = []
for stanza in open(sys.argv[1], encoding="utf-8").read().split("\n\n"):
    fields = dict(re.findall(r"^([A-Za-z-]+): ?(.*)$", stanza, re.M))
    if not fields:
        continue
    key = (fields["Package"], fields["Architecture"], fields["Version"])
    wanted = (fields.get("Priority") in ("required", "important")
              and fields["Architecture"] in ("amd64", "all")) if keep == ["--base"] \
        else "%s %s %s" % key in keep
    if wanted:
        lines = stanza.strip("\n").split("\n")
        lines.insert(1, "Status: install ok installed")
        out.append("\n".join(lines))
print("\n\n".join(out) + "\n")
EOF
}

# Simulates `apt-get install` against the status file $1; prints the
# packages apt would install, one "name architecture version" a line.
simulate() {
    local status=$1
    shift
    : >"$sim/extended_states"
    apt-get -s -q -o "Dir::State::status=$status" \
        -o "Dir::State::extended_states=$sim/extended_states" install "$@" >"$sim/apt.log" 2>&1 || {
        cat "$sim/apt.log" >&2
        exit 1
    }
    sed -n 's/^Inst \([^ ]*\) \(\[[^]]*\] \)\{0,1\}(\([^ ]*\) .* \[\([^]]*\)\]).*$/\1 \4 \3/p' \
        "$sim/apt.log" | sed 's/^\([^ :]*\):[^ ]* /\1 /' >"$sim/inst"
    if [ "$(wc -l <"$sim/inst")" -ne "$(grep -c '^Inst ' "$sim/apt.log")" ]; then
        echo "measure-footprint: an Inst line of apt-get -s was not understood:" >&2
        grep '^Inst ' "$sim/apt.log" >&2
        exit 1
    fi
    cat "$sim/inst"
}

# 1. The base system: required and important, with what they depend on.
status_file --base >"$sim/priorities"
mapfile -t base_names < <(sed -n 's/^Package: //p' "$sim/priorities" | sort -u)
: >"$sim/empty"
mapfile -t base < <(simulate "$sim/empty" -o APT::Install-Recommends=false "${base_names[@]}")
status_file "${base[@]}" >"$sim/base"

# 2. setup.sh's packages on top of it.
mapfile -t packages < <(scripts/setup.sh --list)
mapfile -t installed < <(simulate "$sim/base" -o APT::Install-Recommends=true "${packages[@]}")

# Installed-Size (KiB) and Size (bytes) of each, from the available list.
python3 - "$sim/available" "${installed[@]}" <<'EOF'
import re, sys
wanted = set(sys.argv[2:])
installed_kib = download = 0
found = set()
for stanza in open(sys.argv[1], encoding="utf-8").read().split("\n\n"):
    fields = dict(re.findall(r"^([A-Za-z-]+): ?(.*)$", stanza, re.M))
    if not fields:
        continue
    key = "%s %s %s" % (fields["Package"], fields["Architecture"], fields["Version"])
    if key in wanted and key not in found:
        found.add(key)
        installed_kib += int(fields.get("Installed-Size", 0))
        download += int(fields.get("Size", 0))
missing = wanted - found
if missing:
    sys.exit("measure-footprint: not in the available list: " + ", ".join(sorted(missing)))
print("packages: %d installed on top of the base system's required and important ones"
      % len(found))
print("  Installed-Size: %.2f GiB (%d KiB)" % (installed_kib / 2**20, installed_kib))
print("  download (.deb Size): %.0f MB (%d bytes)" % (download / 1e6, download))
EOF

[ "$tests" -eq 1 ] || exit 0

# 3. A fresh clone's test run and its build trees.
clone=${TMPDIR:-/tmp}/qlcpu-footprint
rm -rf "$clone"
git clone -q "$PWD" "$clone"
git -C "$clone" checkout -q "$(git rev-parse HEAD)"
echo "tests: scripts/test-all.sh in $clone ($(git rev-parse --short HEAD), nproc $(nproc))"
start=$(date +%s)
if ! (cd "$clone" && scripts/test-all.sh) >"$work/test-all.log" 2>&1; then
    echo "measure-footprint: scripts/test-all.sh failed; see $work/test-all.log" >&2
    exit 1
fi
end=$(date +%s)
seconds=$((end - start))
printf '  duration: %d min %02d s\n' $((seconds / 60)) $((seconds % 60))
size() { du -sb "$1" | awk '{printf "%.2f GB", $1 / 1e9}'; }
echo "  build trees: $(size "$clone/build") (du -sb build), of it:"
for tree in linux linux-asan win32 win64 coverage; do
    [ -d "$clone/build/$tree" ] || continue
    line="    $tree $(size "$clone/build/$tree")"
    if [ -d "$clone/build/$tree/wineprefix" ]; then
        line="$line, its Wine prefix $(size "$clone/build/$tree/wineprefix")"
    fi
    echo "$line"
done
rm -rf "$clone"
