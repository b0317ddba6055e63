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

# The most characters of InstallPath that the module reads (UTF-16 code
# units: a character beyond the Basic Multilingual Plane counts twice).
set(QLCPU_INSTALL_PATH_LIMIT 127)

# register.sh: the registry text in a quoted here-document, the path put in
# by sed: backslashes and quotes escaped as the file format wants, then
# backslashes, & and | once more for sed's replacement. A folder whose
# InstallPath is longer than the module reads is refused before anything is
# written; its length is counted in UTF-16 code units from the UTF-8 bytes
# (every byte but a continuation byte starts a character, and a four-byte
# one counts twice).
function(qlcpu_write_register_sh file registry_text data_to_root bin_dir registry_name)
    set(limit ${QLCPU_INSTALL_PATH_LIMIT})
    set(script "#!/bin/sh
# Writes ${registry_name} beside this script for the tree it lies in, so that
# the module finds the reference code generator in that tree's ${bin_dir}/.
# Run it once after unpacking or moving the tree:
#   sh share/${PROJECT_NAME}/register.sh
# InstallPath, the tree's ${bin_dir}/ folder, may have at most ${limit}
# characters: the module reads no more. A longer one is refused and nothing
# is written.
set -eu
here=$(cd \"$(dirname \"$0\")\" && pwd)
root=$(cd \"$here/${data_to_root}\" && pwd)
file=\"$here/${registry_name}\"
path=\"$root/${bin_dir}/\"
starts=$(printf '%s' \"$path\" | LC_ALL=C tr -d '\\200-\\277' | wc -c)
beyond=$(printf '%s' \"$path\" | LC_ALL=C tr -cd '\\360-\\367' | wc -c)
units=$((starts + beyond))
if [ \"$units\" -gt ${limit} ]; then
    printf 'register: InstallPath %s has %s characters, the module reads at most ${limit}: move the tree to a shorter folder and run this again\\n' \"$path\" \"$units\" >&2
    exit 1
fi
value=$(printf '%s\\n' \"$path\" | sed 's/[\\\\\"]/\\\\&/g; s/[\\\\&|]/\\\\&/g')
sed \"s|${QLCPU_REGISTER_PATH_MARK}|$value|\" > \"$file.new\" <<'REGISTRY'
${registry_text}
REGISTRY
mv \"$file.new\" \"$file\"
printf 'register: %s names %s\\n' \"$file\" \"$path\"
printf 'register: hosts other than bin/qlhost read it with QUORVALINK_REGISTRY=%s\\n' \"$file\"
")
    file(WRITE "${file}" "${script}")
endfunction()

# register.cmd is written for cmd as Windows and Wine both run it: no
# delayed expansion (Wine's cmd drops a "!" from a value it expands that
# way and has no substrings in !...!), every %...% of a path inside double
# quotes, so that &, ^, parentheses and spaces in the folder's name stay
# text. The lines of a registry file are echoed by one cmd /u, which writes
# UTF-16LE, into a file begun with the byte order mark
# (QLCPU_REGISTER_BOM_NAME, shipped beside the script, since cmd cannot
# write those two bytes itself): the registry editor's format, in which
# every character of the folder's name survives. The echoes are joined by
# "&": each line holds an even number of double quotes, so every "&"
# between two lines lies inside quotes for the script's cmd and outside
# them for the cmd /u, which runs the echoes in turn. A line's InstallPath
# is %value%, put in by that cmd /u from the environment, so that it is not
# parsed again. One process a file, not one a line: every process started
# is one more that can fail to start.
set(QLCPU_REGISTER_BOM_NAME utf16le.bom)

# Writes the byte order mark of UTF-16LE into <file>.
function(qlcpu_write_register_bom file)
    string(ASCII 255 254 bom)
    file(WRITE "${file}" "${bom}")
endfunction()

# The lines of a cmd script that write <registry_text> into the file named
# by the variable <file_variable>, after its byte order mark.
function(qlcpu_register_cmd_echoes out registry_text file_variable)
    string(REPLACE "${QLCPU_REGISTER_PATH_MARK}" "%%value%%" registry_text "${registry_text}")
    string(REPLACE ";" "\\;" registry_text "${registry_text}")
    string(REPLACE "\n" ";" lines "${registry_text}")
    # Joined by hand: a line may hold a ";", which a CMake list would split.
    set(commands "")
    set(separator "")
    foreach(line IN LISTS lines)
        if(line STREQUAL "")
            string(APPEND commands "${separator}echo.")
        else()
            string(APPEND commands "${separator}echo ${line}")
        endif()
        set(separator "&")
    endforeach()
    set(echoes "set \"writing=%${file_variable}%\"\r\n")
    string(APPEND echoes "copy /b \"%here%${QLCPU_REGISTER_BOM_NAME}\" \"%writing%\" >nul\r\n")
    string(APPEND echoes "if errorlevel 1 goto unwritable\r\n")
    string(APPEND echoes "cmd /u /d /v:off /c \"${commands}\">>\"%writing%\"\r\n")
    string(APPEND echoes "if errorlevel 1 goto not_written\r\n")
    set(${out} "${echoes}" PARENT_SCOPE)
endfunction()

# The lines of a cmd script that read each value of <registry_text> back
# after the import (:check, with InstallPath %bin%).
function(qlcpu_register_cmd_checks out registry_text)
    string(REPLACE ";" "\\;" registry_text "${registry_text}")
    string(REPLACE "\n" ";" lines "${registry_text}")
    set(checks "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^\\[HKEY_LOCAL_MACHINE\\\\(.*)\\]$")
            set(key "HKLM\\${CMAKE_MATCH_1}")
        elseif(line MATCHES "^\"([^\"]+)\"=\"(.*)\"$")
            set(name "${CMAKE_MATCH_1}")
            set(data "${CMAKE_MATCH_2}")
            string(REPLACE "\\\\" "\\" data "${data}")
            string(REPLACE "${QLCPU_REGISTER_PATH_MARK}" "%bin%" data "${data}")
            string(APPEND checks "set \"key=${key}\"\r\nset \"name=${name}\"\r\n"
                                 "set \"expected=${data}\"\r\ncall :check\r\n"
                                 "if errorlevel 1 call :check\r\n"
                                 "if errorlevel 1 goto differs\r\n")
        endif()
    endforeach()
    set(${out} "${checks}" PARENT_SCOPE)
endfunction()

# register.cmd: the registry file written beside the script, imported into
# the registry view that the module of the build reads (%view%:
# QLCPU_REGISTRY_VIEW, the 32-bit view for the 32-bit module, the 64-bit one
# for the 64-bit module), and read back. With
# TRACE_NAME <name> TRACE_TEXT <text> (InstallPath the mark, as for the
# registry text), the tracer's registration for the tree is written beside
# it too, for the user to import when tracing.
function(qlcpu_write_register_cmd file registry_text data_to_root bin_dir registry_name)
    cmake_parse_arguments(PARSE_ARGV 5 arg "" "TRACE_NAME;TRACE_TEXT" "")
    string(REPLACE "/" "\\" data_to_root "${data_to_root}")
    set(limit ${QLCPU_INSTALL_PATH_LIMIT})
    qlcpu_register_cmd_echoes(echoes "${registry_text}" file)
    qlcpu_register_cmd_checks(checks "${registry_text}")
    set(trace_echoes "")
    set(trace_note "")
    if(arg_TRACE_NAME)
        qlcpu_register_cmd_echoes(trace_echoes "${arg_TRACE_TEXT}" trace)
        set(trace_echoes "set \"trace=%here%${arg_TRACE_NAME}\"\r\n${trace_echoes}")
        set(trace_note "echo register: \"%trace%\" puts the tracer in front; reg import it %view% to trace\r\n")
    endif()
    set(script "@echo off\r
rem Writes ${registry_name} beside this script for the tree it lies in,\r
rem imports it and reads it back, so that the module finds the reference\r
rem code generator in that tree's ${bin_dir} folder. Run it once, as\r
rem administrator, after unpacking or moving the tree:\r
rem   share\\${PROJECT_NAME}\\register.cmd\r
rem InstallPath, the tree's ${bin_dir} folder, may have at most ${limit} characters\r
rem (UTF-16 code units, as cmd counts them): the module reads no more. A\r
rem longer one is refused and nothing is written.\r
rem The registry files are UTF-16LE, the registry editor's format: they\r
rem begin with ${QLCPU_REGISTER_BOM_NAME}, and their lines are echoed by one cmd /u.\r
setlocal DisableDelayedExpansion\r
rem The registry view the ${QLCPU_ARCHITECTURE} module reads.\r
set \"view=/reg:${QLCPU_REGISTRY_VIEW}\"\r
set \"here=%~dp0\"\r
for %%I in (\"%here%${data_to_root}\") do set \"root=%%~fI\"\r
if \"%root:~-1%\"==\"\\\" set \"root=%root:~0,-1%\"\r
set \"bin=%root%\\${bin_dir}\\\"\r
set \"value=%bin:\\=\\\\%\"\r
set \"file=%here%${registry_name}\"\r
set \"check=HKCU\\Software\\QUENDRAVIL\\register-check\"\r
\r
rem 1. InstallPath's length, one character at a time.\r
set \"rest=%bin%\"\r
set \"length=0\"\r
:count\r
if \"%rest%\"==\"\" goto counted\r
set \"rest=%rest:~1%\"\r
set /a length+=1\r
goto count\r
:counted\r
if %length% GTR ${limit} goto too_long\r
\r
rem 2. HKEY_LOCAL_MACHINE can be written.\r
reg add \"HKLM\\SOFTWARE\\QUENDRAVIL\\Quorvalink\" /f %view% >nul 2>&1\r
if errorlevel 1 goto denied\r
\r
rem 3. The registry files.\r
${echoes}${trace_echoes}\r
rem 4. The import, and each value read back.\r
reg import \"%file%\" %view%\r
if errorlevel 1 goto import_failed\r
${checks}reg delete \"%check%\" /f >nul 2>&1\r
echo register: \"%file%\" imported %view% and read back; InstallPath is \"%bin%\"\r
${trace_note}exit /b 0\r
\r
rem The value named by name, of the key named by key, beside the expected\r
rem one as reg shows both: the imported value, and the expected one as reg\r
rem add writes it under the check key (reg shows a character that the\r
rem console's code page lacks as \"?\" in both). Fails when the value is\r
rem missing or differs. A value that reads wrong is read once more before\r
rem the script gives up: each read starts processes, and one that fails to\r
rem start reads as nothing.\r
:check\r
set \"got=\"\r
set \"shown=\"\r
for /f \"tokens=1,2,*\" %%A in ('reg query \"%key%\" /v \"%name%\" %view% 2^>nul') do if \"%%A\"==\"%name%\" set \"got=%%C\"\r
set \"argument=%expected%\"\r
if \"%expected:~-1%\"==\"\\\" set \"argument=%expected%\\\"\r
reg add \"%check%\" /v \"%name%\" /t REG_SZ /d \"%argument%\" /f >nul 2>&1\r
for /f \"tokens=1,2,*\" %%A in ('reg query \"%check%\" /v \"%name%\" 2^>nul') do if \"%%A\"==\"%name%\" set \"shown=%%C\"\r
if not defined got exit /b 1\r
if not \"%got%\"==\"%shown%\" exit /b 1\r
exit /b 0\r
\r
:too_long\r
>&2 echo register: InstallPath \"%bin%\" has %length% characters, the module reads at most ${limit}: move the tree to a shorter folder and run this again\r
exit /b 1\r
:denied\r
>&2 echo register: cannot write HKEY_LOCAL_MACHINE\\SOFTWARE\\QUENDRAVIL %view%: run this from a command prompt opened as administrator\r
exit /b 1\r
:unwritable\r
>&2 echo register: cannot write \"%writing%\" from \"%here%${QLCPU_REGISTER_BOM_NAME}\": the folder must be writable and hold that file\r
exit /b 1\r
:not_written\r
>&2 echo register: the lines of \"%writing%\" were not written: cmd /u ended with status %errorlevel%\r
exit /b 1\r
:import_failed\r
>&2 echo register: reg import \"%file%\" %view% failed; reg's message above names the cause\r
exit /b 1\r
:differs\r
reg delete \"%check%\" /f >nul 2>&1\r
>&2 echo register: after the import, %name% of %key% reads \"%got%\", not \"%shown%\"\r
exit /b 1\r
")
    file(WRITE "${file}" "${script}")
endfunction()
