# Runs every qlhost command over designations of each device of the
# reference code generator's device table (its first and last numbers, the
# first number past its range, its link direct form, and the special forms),
# once plainly and once with --trace, and requires the same standard output
# and exit status from both. The traced runs must also have recorded calls.
#
#   -DQLHOST -DEMULATOR         as for RunQlhost.cmake
#   -DDEVICE_TABLE=<file>       refgen/DeviceTable.cpp
#   -DPLAIN_REGISTRY=<file.reg> the registry of the plain runs
#   -DTRACE_REGISTRY=<file.reg> win32: the registry of the traced runs (the
#                               tracer's registration); empty on Linux,
#                               where qlhost puts the tracer in place itself
#   -DWORK=<folder>             for the files of the runs
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/SilentUnderWine.cmake)

set(registry_key "HKLM\\SOFTWARE\\QUENDRAVIL")
file(MAKE_DIRECTORY "${WORK}")

function(number_in_radix value radix out)
    set(digits 0123456789ABCDEF)
    set(text "")
    while(value GREATER 0 OR text STREQUAL "")
        math(EXPR digit "${value} % ${radix}")
        math(EXPR value "${value} / ${radix}")
        string(SUBSTRING ${digits} ${digit} 1 character)
        string(PREPEND text ${character})
    endwhile()
    set(${out} ${text} PARENT_SCOPE)
endfunction()

# 1. The designations.
file(STRINGS "${DEVICE_TABLE}" rows REGEX "^ *\\{L\"")
set(designations "")
foreach(row IN LISTS rows)
    if(NOT row MATCHES "\\{L\"([^\"]+)\", *[^,]+, *([0-9]+), *[A-Za-z]+, *([0-9]+), *(true|false)\\}")
        continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(radix ${CMAKE_MATCH_2})
    set(range ${CMAKE_MATCH_3})
    set(link ${CMAKE_MATCH_4})
    math(EXPR last "${range} - 1")
    number_in_radix(${last} ${radix} last_text)
    number_in_radix(${range} ${radix} past_text)
    string(APPEND designations "${name}0\n${name}${last_text}\n${name}${past_text}\n${name}20\n")
    if(link)
        string(APPEND designations "J1\\${name}10\n")
    endif()
endforeach()
if(designations STREQUAL "")
    message(FATAL_ERROR "no device rows found in ${DEVICE_TABLE}")
endif()
string(APPEND designations "U3\\G10\nU3E0\\G10000\nU3E0\\G9999\nZR100\n5\tD100\nX18\nD\n\nQ12\n")
set(designations_file "${WORK}/designations.txt")
file(WRITE "${designations_file}" "${designations}")

# 2. The commands, each on all designations.
set(commands
    "check" "check|--variant|ex" "check|--variant|norange" "check|--variant|norange-ex"
    "check|--points|20" "check|--variant|ex|--points|20|--detail|1"
    "convert" "convert|--type|1" "convert|--type|10" "convert|--type|11" "convert|--ex"
    "convert|--ex|--type|10" "convert|--points|20" "size" "radix|--radix|16" "nop")

function(use_registry file)
    if(EMULATOR)
        execute_process(COMMAND ${EMULATOR} reg delete ${registry_key} /f
                        OUTPUT_QUIET ERROR_QUIET)
        string(REPLACE "/" "\\" windows "Z:${file}")
        execute_process(COMMAND ${EMULATOR} reg import "${windows}" RESULT_VARIABLE status
                        OUTPUT_QUIET ERROR_QUIET)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "reg import ${windows} failed: ${status}")
        endif()
    else()
        set(ENV{QUORVALINK_REGISTRY} "${file}")
    endif()
endfunction()

# Runs qlhost with the arguments on the input; sets <run>_status,
# <run>_output and <run>_errors.
function(run_qlhost run input)
    qlhost_run_to_files(run "${EMULATOR}" "${WORK}/${run}.stdout" "${WORK}/${run}.stderr"
                        INPUT "${input}" COMMAND ${EMULATOR} ${QLHOST} ${ARGN})
    set(${run}_status ${run_status} PARENT_SCOPE)
    set(${run}_output "${run_output}" PARENT_SCOPE)
    set(${run}_errors "${run_errors}" PARENT_SCOPE)
endfunction()

# The records for "text": those convert gives for the designations.
function(records_file out)
    run_qlhost(records "${designations_file}" --json convert)
    string(REGEX MATCHALL "\"record\":\"[0-9A-F]+\"" records "${records_output}")
    set(lines "")
    foreach(record IN LISTS records)
        string(REGEX REPLACE "\"record\":\"([0-9A-F]+)\"" "\\1" record "${record}")
        string(APPEND lines "${record}\n")
    endforeach()
    set(file "${WORK}/records.txt")
    file(WRITE "${file}" "${lines}")
    set(${out} "${file}" PARENT_SCOPE)
endfunction()

# 3. The plain runs, then the traced ones.
use_registry("${PLAIN_REGISTRY}")
records_file(records)
set(index 0)
foreach(command IN LISTS commands "text")
    string(REPLACE "|" ";" arguments "${command}")
    set(input "${designations_file}")
    if(command STREQUAL "text")
        set(input "${records}")
    endif()
    foreach(format IN ITEMS table json)
        set(options)
        if(format STREQUAL "json")
            set(options --json)
        endif()
        run_qlhost(plain "${input}" ${options} ${arguments})
        set(plain_${index}_status ${plain_status})
        set(plain_${index}_output "${plain_output}")
        math(EXPR index "${index} + 1")
    endforeach()
endforeach()

if(TRACE_REGISTRY)
    use_registry("${TRACE_REGISTRY}")
endif()
set(index 0)
foreach(command IN LISTS commands "text")
    string(REPLACE "|" ";" arguments "${command}")
    set(input "${designations_file}")
    if(command STREQUAL "text")
        set(input "${records}")
    endif()
    foreach(format IN ITEMS table json)
        set(options)
        if(format STREQUAL "json")
            set(options --json)
        endif()
        run_qlhost(traced "${input}" --trace ${options} ${arguments})
        set(what "qlhost ${options} ${arguments}")
        if(NOT traced_status EQUAL plain_${index}_status)
            message(FATAL_ERROR "${what}: exit status ${traced_status} traced, ${plain_${index}_status} "
                                "plain\n${traced_errors}")
        endif()
        if(NOT traced_output STREQUAL plain_${index}_output)
            file(WRITE "${WORK}/plain.stdout" "${plain_${index}_output}")
            message(FATAL_ERROR "${what}: the traced output differs from the plain one "
                                "(${WORK}/plain.stdout, ${WORK}/traced.stdout)")
        endif()
        if(NOT command STREQUAL "radix|--radix|16" AND NOT traced_errors MATCHES "qlhost: trace: ")
            message(FATAL_ERROR "${what}: no calls recorded\n${traced_errors}")
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
endforeach()
if(EMULATOR)
    execute_process(COMMAND ${EMULATOR} reg delete ${registry_key} /f OUTPUT_QUIET ERROR_QUIET)
endif()
list(LENGTH commands count)
math(EXPR count "(${count} + 1) * 2")
message(STATUS "${count} runs the same with and without --trace")
