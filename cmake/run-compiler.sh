#!/bin/sh
# A compiler launcher: runs the compiler driver named first in place of the
# one that CMake names second, with the rest of CMake's command line.
#   run-compiler.sh <driver> <CMake's compiler> <arguments>...
driver=$1
shift 2
exec "$driver" "$@"
