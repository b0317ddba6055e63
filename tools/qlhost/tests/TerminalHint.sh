#!/bin/sh
# qlhost waiting on a terminal for its items says so on standard error, and
# says nothing of it when standard input is a file or a pipe. The terminal
# is the pseudo-terminal of util-linux's script, which ends the input.
#
#   TerminalHint.sh <qlhost>
set -eu
qlhost=$1
hint='reading items from standard input'

on_terminal=$(script -qec "'$qlhost' check" /dev/null < /dev/null 2>&1 || true)
case "$on_terminal" in
*"$hint"*"Ctrl-D"*) ;;
*) echo "no hint on a terminal; got: $on_terminal" >&2; exit 1 ;;
esac

from_pipe=$(printf 'D100\n' | "$qlhost" check 2>&1 || true)
case "$from_pipe" in
*"$hint"*) echo "a hint with a pipe for input: $from_pipe" >&2; exit 1 ;;
esac
