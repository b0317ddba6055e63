# The code generator interface states its calling convention, and the check
# of a library's exports sees a library that does not. On 32-bit Windows a
# compiler may default to another convention than cdecl (MSVC's /Gz, /Gr,
# /Gv; g++ -mrtd, which makes it stdcall): compiled that way,
# 1. the reference code generator's exports (each declared QLCODEGEN_CALL)
#    still pass QLCODEGEN_ASSERT_EXPORT_TYPES();
# 2. a library whose exports state no convention fails it, each entry point
#    of the interface's list named (it passes under the default convention,
#    so only the convention is wrong).
#
# Variables: CXX (the build's C++ compiler), SOURCE_DIR (the project),
# FIXTURE (tests/scripts/PlainConventionExports.cpp).

set(default_convention_stdcall -mrtd)

# Compiles <source> with the further flags; sets <result> and <output>.
function(qlcpu_compile result output source)
    execute_process(COMMAND "${CXX}" -std=c++17 ${ARGN} -Wall -Wextra -Wpedantic -Werror
                            -fsyntax-only "-I${SOURCE_DIR}" "-I${SOURCE_DIR}/include"
                            "-I${SOURCE_DIR}/refgen/public" "${source}"
                    RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

set(failures)

qlcpu_compile(result output "${SOURCE_DIR}/refgen/RefCodeGenExports.cpp"
              ${default_convention_stdcall})
if(NOT result EQUAL 0)
    string(APPEND failures "the reference code generator's exports do not compile with "
           "${default_convention_stdcall} (default convention stdcall):\n${output}\n")
endif()

qlcpu_compile(result output "${FIXTURE}")
if(NOT result EQUAL 0)
    string(APPEND failures "${FIXTURE} does not compile under the default convention:\n${output}\n")
endif()

qlcpu_compile(result output "${FIXTURE}" ${default_convention_stdcall})
if(result EQUAL 0)
    string(APPEND failures "${FIXTURE} compiles with ${default_convention_stdcall}: "
           "QLCODEGEN_ASSERT_EXPORT_TYPES() does not see exports of another convention\n")
else()
    # The entry points of the interface's list, X(name, slot, ...).
    file(READ "${SOURCE_DIR}/include/qlcpu_ktr/QLCodeGenerator.h" header)
    string(REGEX MATCHALL "X\\(([A-Za-z]+), -?[0-9]+," entries "${header}")
    string(REGEX REPLACE "X\\(([A-Za-z]+), -?[0-9]+," "\\1" names "${entries}")
    # Every row of the list read: as many names as rows.
    string(REGEX MATCHALL "\n    X\\(" rows "${header}")
    list(LENGTH names count)
    list(LENGTH rows rowCount)
    if(count EQUAL 0 OR NOT count EQUAL rowCount)
        message(FATAL_ERROR "read ${count} entry points of ${rowCount} rows in the list of "
                "QLCodeGenerator.h: ${names}")
    endif()
    foreach(name IN LISTS names)
        if(NOT output MATCHES "${name} has the interface's type")
            string(APPEND failures "with ${default_convention_stdcall}, the check does not refuse "
                   "${name}:\n${output}\n")
        endif()
    endforeach()
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "QLCODEGEN_CALL holds under ${default_convention_stdcall}; exports without it are refused")
