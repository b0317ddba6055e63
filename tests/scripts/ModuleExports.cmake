# The module's binary surface: exactly the exported functions of the export
# list under their plain names, and (on Windows) imports from system DLLs
# only, in a DLL of the build's architecture.
#
# Variables: MODULE (the built module), EXPORT_LIST (cpu/QLCPU_PLC_KTR.exports),
# OBJDUMP (the toolchain's objdump, may be empty on Linux), WIN32_BUILD (true
# for the Windows DLL), PE_FORMAT (Windows: objdump's name of the format,
# pei-i386 or pei-x86-64).

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ExportList.cmake)
qlcpu_read_export_list(expected_exports "${EXPORT_LIST}")
list(LENGTH expected_exports export_count)
set(system_dlls kernel32.dll advapi32.dll ole32.dll msvcrt.dll)

if(NOT EXISTS "${MODULE}")
    message(FATAL_ERROR "module not found: ${MODULE}")
endif()

function(run_tool output)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE errors
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed (${result}): ${errors}")
    endif()
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

# Fails unless the two lists hold the same names, telling which differ.
function(expect_same_names what actual)
    set(expected ${expected_exports})
    list(SORT actual)
    list(SORT expected)
    if(NOT actual STREQUAL expected)
        set(missing ${expected})
        set(extra ${actual})
        if(actual)
            list(REMOVE_ITEM missing ${actual})
        endif()
        list(REMOVE_ITEM extra ${expected})
        message(FATAL_ERROR "${what} differ from the ${export_count} exports of ${EXPORT_LIST}.\n"
                            "missing: ${missing}\nunexpected: ${extra}")
    endif()
endfunction()

if(WIN32_BUILD)
    if(NOT OBJDUMP)
        message(FATAL_ERROR "OBJDUMP is not set")
    endif()
    run_tool(dump "${OBJDUMP}" -p "${MODULE}")
    string(REPLACE "\r" "" dump "${dump}")
    if(NOT dump MATCHES "file format ([^\n]+)\n" OR NOT CMAKE_MATCH_1 STREQUAL PE_FORMAT)
        message(FATAL_ERROR "${MODULE} is not of the format ${PE_FORMAT}: '${CMAKE_MATCH_1}'")
    endif()
    string(REPLACE ";" "\\;" dump "${dump}")
    string(REPLACE "\n" ";" lines "${dump}")

    # The export names follow the "[Ordinal/Name Pointer] Table" heading,
    # one "[ n] Name" line each, until the first blank line.
    set(exports)
    set(in_names FALSE)
    set(imports)
    foreach(line IN LISTS lines)
        if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
            set(in_names TRUE)
        elseif(in_names AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
            list(APPEND exports "${CMAKE_MATCH_1}")
        elseif(in_names)
            set(in_names FALSE)
        endif()
        if(line MATCHES "DLL Name: (.+)$")
            string(STRIP "${CMAKE_MATCH_1}" dll)
            string(TOLOWER "${dll}" dll)
            list(APPEND imports "${dll}")
        endif()
    endforeach()
    expect_same_names("Export names" "${exports}")

    if(NOT imports)
        message(FATAL_ERROR "no import table found in the objdump output")
    endif()
    set(foreign ${imports})
    list(REMOVE_ITEM foreign ${system_dlls})
    if(foreign)
        message(FATAL_ERROR "imports beyond the system DLLs: ${foreign}")
    endif()
    message(STATUS "exports: ${exports}\nimports: ${imports}")
else()
    find_program(NM NAMES nm llvm-nm)
    if(NOT NM)
        message(FATAL_ERROR "nm not found")
    endif()
    run_tool(symbols "${NM}" -D --defined-only --format=posix "${MODULE}")
    string(REPLACE ";" "\\;" symbols "${symbols}")
    string(REPLACE "\n" ";" lines "${symbols}")
    set(defined)
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ ]+) ")
            list(APPEND defined "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    expect_same_names("Defined dynamic symbols" "${defined}")
    message(STATUS "defined dynamic symbols: ${defined}")
endif()
