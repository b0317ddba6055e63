# Helpers of the install tests (CMake scripts run with -P).

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/SilentUnderWine.cmake)

# Runs a command and fails the test when it fails.
function(qlcpu_run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "failed (${result}): ${command}\n${output}")
    endif()
endfunction()

# The files below <root>, relative to it and sorted.
function(qlcpu_tree_files out root)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
    list(SORT files)
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

# The files of an install manifest, relative to <prefix> and sorted.
function(qlcpu_manifest_files out manifest prefix)
    # UTF-8: file(STRINGS) would otherwise end a line at a letter beyond
    # ASCII.
    file(STRINGS "${manifest}" lines ENCODING UTF-8)
    set(files "")
    foreach(line ${lines})
        file(RELATIVE_PATH file "${prefix}" "${line}")
        list(APPEND files "${file}")
    endforeach()
    list(SORT files)
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

function(qlcpu_expect_same_list what expected actual)
    if(NOT "${expected}" STREQUAL "${actual}")
        set(missing ${expected})
        set(extra ${actual})
        if(actual)
            list(REMOVE_ITEM missing ${actual})
        endif()
        if(expected)
            list(REMOVE_ITEM extra ${expected})
        endif()
        message(FATAL_ERROR "${what} differ\n  missing: ${missing}\n  unexpected: ${extra}")
    endif()
endfunction()

# The registry file's InstallPath, unescaped, must be <path>.
function(qlcpu_expect_install_path file path)
    file(STRINGS "${file}" lines REGEX "^\"InstallPath\"=" ENCODING UTF-8)
    list(LENGTH lines count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "${file}: expected one InstallPath, found ${count}")
    endif()
    string(REGEX REPLACE "^\"InstallPath\"=\"(.*)\"[\r]?$" "\\1" value "${lines}")
    string(REPLACE "\\\\" "\\" value "${value}")
    if(NOT value STREQUAL path)
        message(FATAL_ERROR "${file}: InstallPath is '${value}', expected '${path}'")
    endif()
endfunction()

# Runs the qlhost of the tree at <tree> with --trace on D100 and fails unless
# the module's text conversion shows in the trace, made through the tracer
# to the tree's own reference code generator. On Windows the tree's tracer
# registration is imported for the run, as its user imports it, and the
# registry is left empty after (the caller holds the registry lock); on
# Linux qlhost puts the tracer in place itself. The folder <work> takes the
# output.
function(qlcpu_expect_trace_d100 tree windows wine_run work)
    set(registry_key "HKLM\\SOFTWARE\\QUENDRAVIL")
    file(MAKE_DIRECTORY "${work}")
    set(stdout "${work}/trace-d100.stdout")
    set(stderr "${work}/trace-d100.stderr")
    if(windows)
        string(REPLACE "/" "\\" registration "Z:${tree}/share/QLCPU_PLC_KTR/QLTraceCodeGen.reg")
        string(REPLACE "/" "\\" real "Z:${tree}/bin/CodeGenerator/QLRefCodeGen.dll")
        execute_process(COMMAND "${wine_run}" reg delete "${registry_key}" /f OUTPUT_QUIET ERROR_QUIET)
        qlcpu_run("${wine_run}" reg import "${registration}")
        set(command "${wine_run}" "${tree}/bin/qlhost.exe")
    else()
        set(real "${tree}/bin/CodeGenerator/QLRefCodeGen.so")
        set(command ${CMAKE_COMMAND} -E env --unset=QUORVALINK_REGISTRY "${tree}/bin/qlhost")
    endif()
    # Output to files: under Wine a pipe waits for the wineserver.
    qlhost_run_to_files(traced "${windows}" "${stdout}" "${stderr}"
                        COMMAND ${command} --trace check D100)
    set(status "${traced_status}")
    set(output "${traced_output}")
    set(errors "${traced_errors}")
    if(windows)
        execute_process(COMMAND "${wine_run}" reg delete "${registry_key}" /f OUTPUT_QUIET ERROR_QUIET)
    endif()
    string(REPLACE "\r" "" errors "${errors}")
    string(FIND "${errors}" "\n  ChangeTextToEdevcode WKTR ${real} handle=" traced)
    set(answer "text=\"D100\" mode=7 -> OK 0x00000000 out=20006400000000000000000000000000")
    if(NOT status EQUAL 0 OR traced EQUAL -1 OR NOT errors MATCHES "${answer}")
        message(FATAL_ERROR "qlhost --trace check D100 (status ${status}) did not trace the conversion "
                            "through ${real}:\n--- stdout\n${output}--- stderr\n${errors}")
    endif()
endfunction()
