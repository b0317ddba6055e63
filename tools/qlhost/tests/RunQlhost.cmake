# Runs qlhost once and checks its exit status and output.
#
#   -DQLHOST=<program>         qlhost or qlhost.exe
#   -DEMULATOR=<runner>        win32: the build's Wine runner; empty on Linux
#   -DARGS=<a;b;...>           the arguments
#   -DREGISTRY=<file.reg>      the registry the module reads: on Linux named
#                              by QUORVALINK_REGISTRY; under Wine imported
#                              into the prefix for the run and removed after;
#                              NONE: nothing imported under Wine
#   -DDEFAULT_REGISTRY=<file>  the registry when REGISTRY is empty (the
#                              tests' registration, whose InstallPath the
#                              module can read wherever the build tree lies)
#   -DREGISTRY_VIEW=<32|64>    Windows: the registry view the registration is
#                              imported into (reg import /reg:<view>), emptied
#                              before and after the run; default the runner's
#                              own
#   -DINPUT=<file>             standard input
#   -DSTDOUT=<file>            where standard output goes instead of the
#                              output file (/dev/full for a failing write);
#                              it is not read back
#   -DSTATUS=<n>               the expected exit status
#   -DOUTPUT=<re;re;...>       regular expressions standard output must match
#   -DNOT_OUTPUT=<re;...>      ... must not match
#   -DERRORS=<re;...>          regular expressions standard error must match
#   -DJSON_LINES=ON            every line of standard output is a JSON object
#   -DNAME=<test>              names the files that take the output
#   -DPREFIX=<a;b;...>         a command qlhost runs under (cmake -E env ...)
#   -DUNPRIVILEGED=ON          qlhost runs as a user whom file permissions
#                              bind: as it is when not root, else as nobody
#                              through setpriv; the test is skipped ("SKIP:")
#                              when root has no setpriv or nobody cannot
#                              reach qlhost
#
# Output goes to files, not pipes: under Wine the wineserver that a run
# starts inherits the handles and outlives the run by a few seconds, and a
# pipe would keep each call waiting for it.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/SilentUnderWine.cmake)

set(registry_key "HKLM\\SOFTWARE\\QUENDRAVIL")

set(output_file "${CMAKE_CURRENT_BINARY_DIR}/${NAME}.stdout")
set(errors_file "${CMAKE_CURRENT_BINARY_DIR}/${NAME}.stderr")

function(wine_registry)
    execute_process(COMMAND ${EMULATOR} reg ${ARGN} RESULT_VARIABLE status
                    OUTPUT_FILE ${output_file} ERROR_FILE ${errors_file})
    set(wine_registry_status ${status} PARENT_SCOPE)
endfunction()

function(windows_path path out)
    string(REPLACE "/" "\\" windows "Z:${path}")
    set(${out} "${windows}" PARENT_SCOPE)
endfunction()

# 0. The user qlhost runs as: root reads every file whatever its permissions.
set(run_as "")
if(UNPRIVILEGED)
    execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(user STREQUAL "0")
        find_program(setpriv setpriv)
        if(NOT setpriv)
            message("SKIP: running as root without setpriv, so no permission can be denied")
            return()
        endif()
        set(run_as ${setpriv} --reuid=65534 --regid=65534 --clear-groups --)
        # A checkout under a folder closed to other users (root's home) is
        # out of nobody's reach.
        execute_process(COMMAND ${run_as} ${QLHOST} --version RESULT_VARIABLE reach
                        OUTPUT_QUIET ERROR_QUIET)
        if(NOT reach EQUAL 0)
            message("SKIP: user nobody cannot run ${QLHOST} (a folder on its path is closed "
                    "to other users), so no permission can be denied to it")
            return()
        endif()
    endif()
endif()

set(view_option)
if(REGISTRY_VIEW)
    set(view_option /reg:${REGISTRY_VIEW})
endif()

# 1. The registry: what an earlier run may have left is removed first.
if(EMULATOR)
    wine_registry(delete ${registry_key} /f)
    if(view_option)
        wine_registry(delete ${registry_key} /f ${view_option})
    endif()
    set(import "${REGISTRY}")
    if(NOT import)
        set(import "${DEFAULT_REGISTRY}")
    elseif(import STREQUAL "NONE")
        set(import "")
    endif()
    if(import)
        windows_path("${import}" import_path)
        wine_registry(import "${import_path}" ${view_option})
        if(NOT wine_registry_status EQUAL 0)
            message(FATAL_ERROR "reg import ${import_path} failed: ${wine_registry_status}")
        endif()
    endif()
else()
    unset(ENV{QUORVALINK_REGISTRY})
    if(REGISTRY)
        set(ENV{QUORVALINK_REGISTRY} "${REGISTRY}")
    elseif(DEFAULT_REGISTRY)
        set(ENV{QUORVALINK_REGISTRY} "${DEFAULT_REGISTRY}")
    endif()
endif()

# 2. The run.
set(input_option)
if(INPUT)
    set(input_option INPUT_FILE ${INPUT})
endif()
if(STDOUT)
    set(stdout_file "${STDOUT}")
else()
    set(stdout_file "${output_file}")
endif()
function(run_qlhost)
    execute_process(COMMAND ${run_as} ${PREFIX} ${EMULATOR} ${QLHOST} ${ARGS} ${input_option}
                    RESULT_VARIABLE status OUTPUT_FILE ${stdout_file} ERROR_FILE ${errors_file})
    set(output "")
    if(NOT STDOUT)
        file(READ ${output_file} output)
    endif()
    file(READ ${errors_file} errors)
    set(status "${status}" PARENT_SCOPE)
    set(output "${output}" PARENT_SCOPE)
    set(errors "${errors}" PARENT_SCOPE)
endfunction()
run_qlhost()
# A run that expects status 1 is not run again: it may write nothing by design.
if(NOT STATUS EQUAL 1)
    qlhost_silent_under_wine(silent "${EMULATOR}" "${status}" "${output}" "${errors}")
    if(silent)
        run_qlhost()
    endif()
endif()
if(EMULATOR AND import)
    wine_registry(delete ${registry_key} /f ${view_option})
endif()
string(REPLACE "\r" "" output "${output}")
string(REPLACE "\r" "" errors "${errors}")
set(report "arguments: ${ARGS}\nstatus: ${status}\n--- stdout\n${output}--- stderr\n${errors}")

# 3. The checks.
if(NOT status EQUAL STATUS)
    message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n${report}")
endif()
foreach(expression IN LISTS OUTPUT)
    if(NOT output MATCHES "${expression}")
        message(FATAL_ERROR "stdout does not match: ${expression}\n${report}")
    endif()
endforeach()
foreach(expression IN LISTS NOT_OUTPUT)
    if(output MATCHES "${expression}")
        message(FATAL_ERROR "stdout matches: ${expression}\n${report}")
    endif()
endforeach()
foreach(expression IN LISTS ERRORS)
    if(NOT errors MATCHES "${expression}")
        message(FATAL_ERROR "stderr does not match: ${expression}\n${report}")
    endif()
endforeach()
if(JSON_LINES)
    string(REGEX REPLACE "\n$" "" lines "${output}")
    string(REPLACE ";" "\\;" lines "${lines}")
    string(REPLACE "\n" ";" lines "${lines}")
    foreach(line IN LISTS lines)
        string(JSON type ERROR_VARIABLE json_error TYPE "${line}")
        if(json_error OR NOT type STREQUAL "OBJECT")
            message(FATAL_ERROR "not a JSON object: ${line} (${json_error})\n${report}")
        endif()
    endforeach()
endif()
