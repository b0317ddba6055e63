# Under load, a qlhost run under Wine has now and then ended with status 1
# and nothing at all in either of its output files, which qlhost does only
# when neither of its standard handles can be written (any failure it can
# report, it reports on standard error); it did not come back when the
# same run was repeated. The test runners run such a run once more, and say
# so; the Linux builds run every case once, so that a fault of qlhost's own
# that shows only now and then is not hidden there.

# Sets <out> to whether a run under <emulator> ended that way.
function(qlhost_silent_under_wine out emulator status output errors)
    set(silent FALSE)
    if(emulator AND status EQUAL 1 AND output STREQUAL "" AND errors STREQUAL "")
        set(silent TRUE)
        message("note: under Wine, status 1 with nothing written at all; running again")
    endif()
    set(${out} ${silent} PARENT_SCOPE)
endfunction()

# Runs the COMMAND with standard output into <out>, standard error into
# <err> and standard input from INPUT (if given), once more when it ended
# that way under <emulator>; sets <prefix>_status, <prefix>_output and
# <prefix>_errors.
function(qlhost_run_to_files prefix emulator out err)
    cmake_parse_arguments(PARSE_ARGV 4 arg "" "INPUT" "COMMAND")
    set(input_option)
    if(arg_INPUT)
        set(input_option INPUT_FILE "${arg_INPUT}")
    endif()
    foreach(attempt IN ITEMS first again)
        execute_process(COMMAND ${arg_COMMAND} ${input_option} RESULT_VARIABLE status
                        OUTPUT_FILE "${out}" ERROR_FILE "${err}")
        file(READ "${out}" output)
        file(READ "${err}" errors)
        qlhost_silent_under_wine(silent "${emulator}" "${status}" "${output}" "${errors}")
        if(NOT silent)
            break()
        endif()
    endforeach()
    set(${prefix}_status "${status}" PARENT_SCOPE)
    set(${prefix}_output "${output}" PARENT_SCOPE)
    set(${prefix}_errors "${errors}" PARENT_SCOPE)
endfunction()
