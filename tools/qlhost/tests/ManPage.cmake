# The manual page against the help text: every command and every long
# option that `qlhost --help` and `qlhost COMMAND --help` list appear in it.
#
#   -DQLHOST=<program> -DEMULATOR=<runner> -DMAN_PAGE=<qlhost.1>
cmake_minimum_required(VERSION 3.25)

function(help_of out)
    execute_process(COMMAND ${EMULATOR} ${QLHOST} ${ARGN} --help RESULT_VARIABLE status
                    OUTPUT_VARIABLE help ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "qlhost ${ARGN} --help: status ${status}\n${errors}")
    endif()
    string(REPLACE "\r" "" help "${help}")
    set(${out} "${help}" PARENT_SCOPE)
endfunction()

# The long options of a help text.
function(long_options out help)
    string(REGEX MATCHALL "\n  (-[a-z],)?--[a-z-]+" found "${help}")
    list(TRANSFORM found REPLACE "^\n  (-[a-z],)?" "")
    set(${out} ${found} PARENT_SCOPE)
endfunction()

file(READ "${MAN_PAGE}" page)
# The page writes a minus as \-.
string(REPLACE "\\-" "-" page "${page}")

help_of(main_help)
string(REGEX MATCH "Subcommands:\n(.*)\n\n" commands_section "${main_help}")
string(REGEX MATCHALL "\n  [a-z]+" commands "\n${CMAKE_MATCH_1}")
list(TRANSFORM commands REPLACE "^\n  " "")
if(NOT commands)
    message(FATAL_ERROR "no commands found in the help:\n${main_help}")
endif()
long_options(options "${main_help}")
foreach(command IN LISTS commands)
    if(NOT page MATCHES "\n\\\\fB${command}\\\\fR|\n\\.B ${command}\n")
        message(FATAL_ERROR "the manual page does not describe the command ${command}")
    endif()
    help_of(command_help ${command})
    long_options(command_options "${command_help}")
    list(APPEND options ${command_options})
endforeach()
list(REMOVE_DUPLICATES options)
foreach(option IN LISTS options)
    string(FIND "${page}" "${option}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the manual page does not mention ${option}")
    endif()
endforeach()
