# The one-line registration step of an installed or unpacked tree: a script
# in the tree's data folder that writes the registry file for the folder the
# tree lies in now, wherever it was installed or unpacked.
#
#   Linux:    sh <tree>/share/QLCPU_PLC_KTR/register.sh
#             (writes QLRefCodeGen.reg beside itself; bin/qlhost finds it
#             there, other hosts are pointed at it with QUORVALINK_REGISTRY)
#   Windows:  <tree>\share\QLCPU_PLC_KTR\register.cmd
#             (writes QLRefCodeGen.reg beside itself and imports it into
#             HKEY_LOCAL_MACHINE, the view of the build's architecture,
#             /reg:32 or /reg:64; run as administrator; writes the
#             tracer's QLTraceCodeGen.reg for the tree too, which the user
#             imports to trace with qlhost --trace)
#
# Both are made from the shipped registry file: its keys and values, the
# code generator named by its file name on this system, InstallPath the
# tree's bin folder.

set(QLCPU_REGISTER_PATH_MARK "@QLCPU_INSTALL_PATH@")

# The registry file's text with InstallPath a mark to fill at run time.
function(qlcpu_registry_text_with_mark out template codegen_name)
    file(READ "${template}" text)
    qlcpu_registry_string(name "${codegen_name}")
    string(REPLACE "\\" "\\\\" name "${name}")
    string(REGEX REPLACE "\"InstallPath\"=\"[^\n]*\"" "\"InstallPath\"=\"${QLCPU_REGISTER_PATH_MARK}\""
           text "${text}")
    string(REGEX REPLACE "\"CodeGeneratorName\"=\"[^\n]*\"" "\"CodeGeneratorName\"=${name}"
           text "${text}")
    string(REGEX REPLACE "\n+$" "" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# register.sh: the registry text in a quoted here-document, the path put in
# by sed: backslashes and quotes escaped as the file format wants, then
# backslashes, & and | once more for sed's replacement.
function(qlcpu_write_register_sh file registry_text data_to_root bin_dir registry_name)
    set(script "#!/bin/sh
# Writes ${registry_name} beside this script for the tree it lies in, so that
# the module finds the reference code generator in that tree's ${bin_dir}/.
# Run it once after unpacking or moving the tree:
#   sh share/${PROJECT_NAME}/register.sh
set -eu
here=$(cd \"$(dirname \"$0\")\" && pwd)
root=$(cd \"$here/${data_to_root}\" && pwd)
file=\"$here/${registry_name}\"
value=$(printf '%s\\n' \"$root/${bin_dir}/\" | sed 's/[\\\\\"]/\\\\&/g; s/[\\\\&|]/\\\\&/g')
sed \"s|${QLCPU_REGISTER_PATH_MARK}|$value|\" > \"$file\" <<'REGISTRY'
${registry_text}
REGISTRY
printf 'register: %s names %s\\n' \"$file\" \"$root/${bin_dir}/\"
printf 'register: hosts other than bin/qlhost read it with QUORVALINK_REGISTRY=%s\\n' \"$file\"
")
    file(WRITE "${file}" "${script}")
endfunction()

# The lines of a cmd script that write <registry_text> into the file named
# by the variable <file_variable>: each line echoed, InstallPath (backslashes
# doubled) put in by delayed expansion of !value!.
function(qlcpu_register_cmd_echoes out registry_text file_variable)
    string(REPLACE "${QLCPU_REGISTER_PATH_MARK}" "!value!" registry_text "${registry_text}")
    string(REPLACE ";" "\\;" registry_text "${registry_text}")
    string(REPLACE "\n" ";" lines "${registry_text}")
    set(echoes "")
    set(redirect ">")
    foreach(line IN LISTS lines)
        if(line STREQUAL "")
            string(APPEND echoes "${redirect}\"!${file_variable}!\" echo.\r\n")
        else()
            string(APPEND echoes "${redirect}\"!${file_variable}!\" echo ${line}\r\n")
        endif()
        set(redirect ">>")
    endforeach()
    set(${out} "${echoes}" PARENT_SCOPE)
endfunction()

# register.cmd: the registry file written beside the script, then reg import
# into the registry view that the module of the build reads
# (QLCPU_REGISTRY_VIEW: the 32-bit view for the 32-bit module, the 64-bit one
# for the 64-bit module). With TRACE_NAME <name> TRACE_TEXT <text>
# (InstallPath the mark, as for the registry text), the tracer's registration
# for the tree is written beside it too, for the user to import when tracing.
# The doubling is a %-substitution: Wine's cmd does not substitute in !...!.
function(qlcpu_write_register_cmd file registry_text data_to_root bin_dir registry_name)
    cmake_parse_arguments(PARSE_ARGV 5 arg "" "TRACE_NAME;TRACE_TEXT" "")
    string(REPLACE "/" "\\" data_to_root "${data_to_root}")
    qlcpu_register_cmd_echoes(echoes "${registry_text}" file)
    set(trace_echoes "")
    set(trace_note "")
    if(arg_TRACE_NAME)
        qlcpu_register_cmd_echoes(trace_echoes "${arg_TRACE_TEXT}" trace)
        set(trace_echoes "set \"trace=!here!${arg_TRACE_NAME}\"\r\n${trace_echoes}")
        set(trace_note "echo register: !trace! puts the tracer in front; reg import it /reg:${QLCPU_REGISTRY_VIEW} to trace\r\n")
    endif()
    set(script "@echo off\r
rem Writes ${registry_name} beside this script for the tree it lies in and\r
rem imports it, so that the module finds the reference code generator in\r
rem that tree's ${bin_dir} folder. Run it once, as administrator, after\r
rem unpacking or moving the tree:\r
rem   share\\${PROJECT_NAME}\\register.cmd\r
setlocal EnableDelayedExpansion\r
set \"here=%~dp0\"\r
for %%I in (\"%here%${data_to_root}\") do set \"root=%%~fI\"\r
if \"!root:~-1!\"==\"\\\" set \"root=!root:~0,-1!\"\r
set \"bin=!root!\\${bin_dir}\\\"\r
set \"value=%bin:\\=\\\\%\"\r
set \"file=!here!${registry_name}\"\r
${echoes}${trace_echoes}reg import \"!file!\" /reg:${QLCPU_REGISTRY_VIEW}\r
if errorlevel 1 (\r
    echo register: reg import \"!file!\" /reg:${QLCPU_REGISTRY_VIEW} failed; run this as administrator\r
    exit /b 1\r
)\r
echo register: !file! imported; InstallPath is !bin!\r
${trace_note}")
    file(WRITE "${file}" "${script}")
endfunction()
