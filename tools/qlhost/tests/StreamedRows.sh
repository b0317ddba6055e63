#!/bin/sh
# qlhost reading standard input writes each row as soon as its line is
# read: the row of the first line appears while the input is still open.
#
#   StreamedRows.sh <qlhost> <work folder>
set -eu
qlhost=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
mkfifo "$work/input"

"$qlhost" check < "$work/input" > "$work/output" 2> "$work/errors" &
host=$!
exec 3> "$work/input"
printf 'D100\n' >&3

# Up to 10 seconds for the first row, the input still open.
tries=0
until grep -q '^D100 ' "$work/output"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
        exec 3>&-
        wait "$host" || true
        echo "no row for D100 while the input stayed open; output:" >&2
        cat "$work/output" >&2
        exit 1
    fi
    sleep 0.1
done

printf 'X18\n' >&3
exec 3>&-
status=0
wait "$host" || status=$?
if [ "$status" -ne 1 ] || ! grep -q '^X18 ' "$work/output"; then
    echo "status $status after X18; output:" >&2
    cat "$work/output" "$work/errors" >&2
    exit 1
fi
