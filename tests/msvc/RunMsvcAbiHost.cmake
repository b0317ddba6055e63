# Runs the MSVC ABI host under Wine with the reference code generator
# registered, and passes when it exits with 0 after reporting no failure.
#
#   -DWINE_RUN=<runner>     the build's Wine runner
#   -DHOST=<program>        msvc_abi_host.exe
#   -DMODULE=<library>      the built QLCPU_PLC_KTR.dll
#   -DREGISTRY=<file.reg>   the build tree's registration of the reference
#                           code generator, imported into the prefix for the
#                           run and removed after it
#   -DWORK=<folder>         takes the output files
#
# Output goes to files, not pipes: the wineserver that a run starts inherits
# the handles and outlives the run by a few seconds.
cmake_minimum_required(VERSION 3.25)

set(registry_key "HKLM\\SOFTWARE\\QUENDRAVIL")
set(output_file "${WORK}/msvc_abi_host.stdout")
set(errors_file "${WORK}/msvc_abi_host.stderr")
set(registry_log "${WORK}/msvc_abi_host.reg.log")

function(windows_path path out)
    string(REPLACE "/" "\\" windows "Z:${path}")
    set(${out} "${windows}" PARENT_SCOPE)
endfunction()

windows_path("${REGISTRY}" registry_path)
windows_path("${MODULE}" module_path)

# What an earlier run may have left is removed first.
execute_process(COMMAND "${WINE_RUN}" reg delete "${registry_key}" /f
                OUTPUT_FILE ${registry_log} ERROR_FILE ${registry_log})
execute_process(COMMAND "${WINE_RUN}" reg import "${registry_path}" RESULT_VARIABLE status
                OUTPUT_FILE ${registry_log} ERROR_FILE ${registry_log})
if(NOT status EQUAL 0)
    file(READ ${registry_log} log)
    message(FATAL_ERROR "reg import ${registry_path} failed: ${status}\n${log}")
endif()

execute_process(COMMAND "${WINE_RUN}" "${HOST}" "${module_path}" RESULT_VARIABLE status
                OUTPUT_FILE ${output_file} ERROR_FILE ${errors_file})
execute_process(COMMAND "${WINE_RUN}" reg delete "${registry_key}" /f
                OUTPUT_FILE ${registry_log} ERROR_FILE ${registry_log})

file(READ ${output_file} output)
file(READ ${errors_file} errors)
string(REPLACE "\r" "" output "${output}")
message("${output}")
if(NOT status EQUAL 0 OR NOT output MATCHES "\n[0-9]+ passed, 0 failed\n$")
    message(FATAL_ERROR "msvc_abi_host ${module_path}: exit status ${status}\n${errors}")
endif()
