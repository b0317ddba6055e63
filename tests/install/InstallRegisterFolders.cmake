# The installed tree copied into folders whose names a registration step
# must carry whole (spaces, & ! ^ and parentheses, letters beyond ASCII and
# beyond the Basic Multilingual Plane), and into ones whose InstallPath has
# exactly the 127 characters (UTF-16 code units) that the module reads and
# one more. The shipped step (register.sh, or register.cmd under Wine)
# registers each folder that fits, after which the copy's qlhost converts
# D100, and refuses the longer one: a non-zero exit, one line that names
# the limit and the length, and nothing written (neither the registry file
# nor, on Windows, the registry).
#
# -DWORK -DPREFIX -DWINDOWS -DWINE_RUN

include(${CMAKE_CURRENT_LIST_DIR}/InstallTestSupport.cmake)

set(folders "${WORK}/folders")
set(registry_key "HKLM\\SOFTWARE\\QUENDRAVIL")
set(d100_record "20006400000000000000000000000000")
set(limit 127)

# InstallPath of the tree at <root>, as the step writes it.
function(install_path out root)
    if(WINDOWS)
        string(REPLACE "/" "\\" path "Z:${root}/bin/")
    else()
        set(path "${root}/bin/")
    endif()
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

# A folder name that begins with <letter> (<letter_units> UTF-16 code units)
# and makes InstallPath <units> code units long. The rest of the path is
# ASCII, so its bytes are its code units.
function(folder_of_units out units letter letter_units)
    install_path(base "${folders}/")
    string(LENGTH "${base}" base_units)
    math(EXPR padding "${units} - ${base_units} - ${letter_units}")
    string(REPEAT "n" ${padding} name)
    set(${out} "${letter}${name}" PARENT_SCOPE)
endfunction()

# Runs the step of the tree at <root>; output in <output_out>.
function(run_step status_out output_out root)
    if(WINDOWS)
        string(REPLACE "/" "\\" step "Z:${root}/share/QLCPU_PLC_KTR/register.cmd")
        set(command "${WINE_RUN}" "${step}")
    else()
        set(command sh "${root}/share/QLCPU_PLC_KTR/register.sh")
    endif()
    # Output to files: under Wine a pipe waits for the wineserver.
    execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_FILE "${folders}/step.out"
                    ERROR_FILE "${folders}/step.err")
    file(READ "${folders}/step.out" output)
    file(READ "${folders}/step.err" errors)
    set(${status_out} "${status}" PARENT_SCOPE)
    set(${output_out} "${output}${errors}" PARENT_SCOPE)
endfunction()

function(convert_d100 status_out output_out root)
    if(WINDOWS)
        set(command "${WINE_RUN}" "${root}/bin/qlhost.exe")
    else()
        set(command ${CMAKE_COMMAND} -E env --unset=QUORVALINK_REGISTRY "${root}/bin/qlhost")
    endif()
    execute_process(COMMAND ${command} convert D100 RESULT_VARIABLE status
                    OUTPUT_FILE "${folders}/convert.out" ERROR_FILE "${folders}/convert.err")
    file(READ "${folders}/convert.out" output)
    file(READ "${folders}/convert.err" errors)
    set(${status_out} "${status}" PARENT_SCOPE)
    set(${output_out} "${output}${errors}" PARENT_SCOPE)
endfunction()

function(clear_registry)
    if(WINDOWS)
        execute_process(COMMAND "${WINE_RUN}" reg delete "${registry_key}" /f OUTPUT_QUIET
                        ERROR_QUIET)
    endif()
endfunction()

# The tree copied to <name> below the folders, registered, and converting.
function(expect_registered name)
    set(root "${folders}/${name}")
    file(COPY "${PREFIX}/" DESTINATION "${root}")
    clear_registry()
    run_step(status output "${root}")
    if(status EQUAL 0)
        convert_d100(convert_status convert_output "${root}")
    endif()
    clear_registry()
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the step failed (${status}) in ${root}:\n${output}")
    endif()
    if(NOT convert_status EQUAL 0 OR NOT convert_output MATCHES "${d100_record}")
        message(FATAL_ERROR "after the step in ${root}, convert D100 gave status "
                            "${convert_status}:\n${output}\n${convert_output}")
    endif()
    if(WINDOWS)
        # The registry editor's format: UTF-16LE with its byte order mark.
        file(READ "${root}/share/QLCPU_PLC_KTR/QLRefCodeGen.reg" head LIMIT 4 HEX)
        if(NOT head STREQUAL "fffe5700")
            message(FATAL_ERROR "the step's registry file begins with ${head}, not the byte "
                                "order mark of UTF-16LE and \"W\"")
        endif()
    endif()
    file(REMOVE_RECURSE "${root}")
endfunction()

# The tree copied to <name>, refused by the step with nothing written.
function(expect_refused name units)
    set(root "${folders}/${name}")
    file(COPY "${PREFIX}/" DESTINATION "${root}")
    set(registry_file "${root}/share/QLCPU_PLC_KTR/QLRefCodeGen.reg")
    file(SHA256 "${registry_file}" before)
    file(GLOB_RECURSE files_before LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
    clear_registry()
    run_step(status output "${root}")
    set(registered 1)
    if(WINDOWS)
        execute_process(COMMAND "${WINE_RUN}" reg query "${registry_key}" RESULT_VARIABLE registered
                        OUTPUT_QUIET ERROR_QUIET)
    endif()
    clear_registry()
    file(SHA256 "${registry_file}" after)
    file(GLOB_RECURSE files_after LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
    string(REPLACE "\r" "" output "${output}")
    if(status EQUAL 0)
        message(FATAL_ERROR "the step registered ${root}, whose InstallPath has ${units} "
                            "characters:\n${output}")
    endif()
    if(NOT output MATCHES "^register: InstallPath [^\n]* has ${units} characters, the module reads at most ${limit}[^\n]*\n$")
        message(FATAL_ERROR "the step's refusal does not name the limit and the length "
                            "(${units}) in one line:\n${output}")
    endif()
    if(NOT before STREQUAL after OR NOT files_before STREQUAL files_after
       OR registered EQUAL 0)
        message(FATAL_ERROR "the step wrote something before it refused ${root}:\n${output}")
    endif()
    file(REMOVE_RECURSE "${root}")
endfunction()

file(REMOVE_RECURSE "${folders}")
file(MAKE_DIRECTORY "${folders}")

expect_registered("spaces & ampersand! (x86) ^caret")
expect_registered("Ünï 日本")
expect_registered("🐍 𠀋")
if(NOT WINDOWS)
    # Wine's cmd drops a % from the script's own path (%~dp0).
    expect_registered("100% sure")
endif()
# At the limit with a letter of one code unit (two bytes of UTF-8), over it
# with one of two (one character): the length is counted in code units.
folder_of_units(fits ${limit} "ü" 1)
expect_registered("${fits}")
math(EXPR over "${limit} + 1")
folder_of_units(too_long ${over} "🐍" 2)
expect_refused("${too_long}" ${over})
