# The interface's list of entry points (QLCODEGEN_ENTRY_POINTS), from which
# the function types, the export check, the module's binding table, the
# forwarding libraries and the benchmark are made, agrees with the
# interface's declarations written out by hand in FIXTURE: the same entry
# points, in the same order and at the same positions, each of the same type.
#
# Variables: CXX (the build's C++ compiler), SOURCE_DIR (the project),
# FIXTURE (tests/scripts/DeclaredEntryPoints.cpp).

execute_process(COMMAND "${CXX}" -std=c++17 -Wall -Wextra -Wpedantic -Werror -fsyntax-only
                        "-I${SOURCE_DIR}/include" "${FIXTURE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the list of entry points disagrees with the declarations of "
            "${FIXTURE}:\n${output}")
endif()
message(STATUS "the list of entry points agrees with ${FIXTURE}")
