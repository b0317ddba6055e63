# Helpers of the install tests (CMake scripts run with -P).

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
    file(STRINGS "${manifest}" lines)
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
    file(STRINGS "${file}" lines REGEX "^\"InstallPath\"=")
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
