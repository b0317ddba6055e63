# The release archive unpacked in a folder of its user's choosing (not the
# documented one, with a blank in its path), registered with the step it
# ships, converts D100 with its own qlhost. Before the step the tree's
# registry file names the documented place, and the conversion fails. With
# the tracer, its qlhost then traces D100 into the tree's own code generator
# (on Windows through the tracer registration the step rewrote).
#
# -DWORK -DPACKAGE_NAME -DGENERATOR (ZIP or TGZ) -DWINDOWS -DWINE_RUN -DTRACER

include(${CMAKE_CURRENT_LIST_DIR}/InstallTestSupport.cmake)

if(GENERATOR STREQUAL "ZIP")
    set(archive "${WORK}/package/${PACKAGE_NAME}.zip")
else()
    set(archive "${WORK}/package/${PACKAGE_NAME}.tar.gz")
endif()
set(elsewhere "${WORK}/unpacked elsewhere")
set(tree "${elsewhere}/${PACKAGE_NAME}")
set(registry_key "HKLM\\SOFTWARE\\QUENDRAVIL")
set(d100_record "20006400000000000000000000000000")

# 1. Unpack.
file(REMOVE_RECURSE "${elsewhere}")
file(MAKE_DIRECTORY "${elsewhere}")
qlcpu_run(${CMAKE_COMMAND} -E chdir "${elsewhere}" ${CMAKE_COMMAND} -E tar xf "${archive}")

# Runs the unpacked qlhost: convert D100.
function(convert_d100 status_out output_out)
    if(WINDOWS)
        set(command "${WINE_RUN}" "${tree}/bin/qlhost.exe")
    else()
        set(command ${CMAKE_COMMAND} -E env --unset=QUORVALINK_REGISTRY "${tree}/bin/qlhost")
    endif()
    execute_process(COMMAND ${command} convert D100 RESULT_VARIABLE status
                    OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(${status_out} "${status}" PARENT_SCOPE)
    set(${output_out} "${output}" PARENT_SCOPE)
endfunction()

# 2. The shipped registry file names the documented place, not this one
#    (Windows: the shipped file imported as it is).
if(WINDOWS)
    string(REPLACE "/" "\\" shipped "Z:${tree}/share/QLCPU_PLC_KTR/QLRefCodeGen.reg")
    execute_process(COMMAND "${WINE_RUN}" reg delete "${registry_key}" /f OUTPUT_QUIET ERROR_QUIET)
    qlcpu_run("${WINE_RUN}" reg import "${shipped}")
endif()
convert_d100(status output)
if(status EQUAL 0)
    message(FATAL_ERROR "converted before the registration step:\n${output}")
endif()

# 3. The one-line step, then the conversion.
if(WINDOWS)
    string(REPLACE "/" "\\" step "Z:${tree}/share/QLCPU_PLC_KTR/register.cmd")
    execute_process(COMMAND "${WINE_RUN}" cmd /c "${step}" RESULT_VARIABLE step_status
                    OUTPUT_VARIABLE step_output ERROR_VARIABLE step_output)
else()
    execute_process(COMMAND sh "${tree}/share/QLCPU_PLC_KTR/register.sh" RESULT_VARIABLE step_status
                    OUTPUT_VARIABLE step_output ERROR_VARIABLE step_output)
endif()
if(step_status EQUAL 0)
    convert_d100(status output)
endif()
if(WINDOWS)
    execute_process(COMMAND "${WINE_RUN}" reg delete "${registry_key}" /f OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT step_status EQUAL 0)
    message(FATAL_ERROR "the registration step failed (${step_status}):\n${step_output}")
endif()
if(NOT status EQUAL 0 OR NOT output MATCHES "${d100_record}")
    message(FATAL_ERROR "after the registration step, convert D100 gave status ${status}:\n"
                        "${step_output}\n${output}")
endif()

# 4. The registered tree traces.
if(TRACER)
    qlcpu_expect_trace_d100("${tree}" "${WINDOWS}" "${WINE_RUN}" "${WORK}/trace-unpacked")
endif()
