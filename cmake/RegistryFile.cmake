# The one writer of .reg files: the shipped registry file of the reference
# code generator (its three code generator keys) rewritten with InstallPath
# the bin folder that holds CodeGenerator/ and the library's file name on
# this system. `reg import` reads it on Windows; on Linux
# QUORVALINK_REGISTRY names it. Written for the build tree when the project
# is configured (refgen/), at install time (install(CODE)) and again when
# CPack stages an archive (Install.cmake), so the path is always that of the
# tree the file lies in. Included by the project and by those install-time
# scripts.

# The InstallPath value for <folder>, ending in the path separator. A Windows
# build installed on Linux (a cross build) is run under Wine, which shows the
# Linux root as drive Z:.
function(qlcpu_registry_install_path out folder windows)
    if(windows)
        if(folder MATCHES "^/")
            set(folder "Z:${folder}")
        endif()
        string(REPLACE "/" "\\" folder "${folder}")
        set(separator "\\")
    else()
        set(separator "/")
    endif()
    if(NOT folder MATCHES "[/\\\\]$")
        string(APPEND folder "${separator}")
    endif()
    set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# A string value as a .reg file writes it: backslash and quote escaped.
function(qlcpu_registry_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Writes <file> from the shipped registry file <template>: InstallPath set
# to <install_path>, and every code generator named by <codegen_name>, the
# library's file name on this system.
function(qlcpu_write_registry_file file template install_path codegen_name)
    file(READ "${template}" text)
    qlcpu_registry_string(path "${install_path}")
    qlcpu_registry_string(name "${codegen_name}")
    # A regular expression's replacement reads backslashes as escapes.
    string(REPLACE "\\" "\\\\" path "${path}")
    string(REPLACE "\\" "\\\\" name "${name}")
    string(REGEX REPLACE "\"InstallPath\"=\"[^\n]*\"" "\"InstallPath\"=${path}" text "${text}")
    string(REGEX REPLACE "\"CodeGeneratorName\"=\"[^\n]*\"" "\"CodeGeneratorName\"=${name}"
           text "${text}")
    file(WRITE "${file}" "${text}")
endfunction()

# Install step: writes the file for the tree at <prefix> into a staging
# folder of the build tree and installs it into <prefix>/<destination>
# (file(INSTALL) adds DESTDIR and the install manifest entry).
function(qlcpu_install_registry_file prefix bin_dir destination template codegen_name windows
         stage_dir)
    get_filename_component(prefix "${prefix}" ABSOLUTE)
    qlcpu_registry_install_path(install_path "${prefix}/${bin_dir}" "${windows}")
    # One staging folder per prefix: an install and a CPack run may overlap.
    string(MD5 tree "${prefix}")
    get_filename_component(file_name "${template}" NAME)
    set(staged "${stage_dir}/${tree}/${file_name}")
    qlcpu_write_registry_file("${staged}" "${template}" "${install_path}" "${codegen_name}")
    file(INSTALL DESTINATION "${prefix}/${destination}" TYPE FILE FILES "${staged}")
    # file(INSTALL) records the file in this function's scope only.
    set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

# ------------------------------------------ the tracing code generator

# The labels of the code generator keys (CodeGenerator<label>), which are
# also the tracer's value names under its own key (tools/qltrace).
set(QLCPU_CODEGEN_LABELS W WKTR WPQ)
set(QLCPU_TRACE_REGISTRY_FILE_NAME QLTraceCodeGen.reg)

# The registration that puts the tracer in front of a code generator:
# InstallPath <install_path> (ending in the path separator, as
# qlcpu_registry_install_path gives it), each key naming its copy of the
# tracer (<tracer_names>, one file name per label, in label order), and the
# tracer's key naming the real library <real_name> in the same
# CodeGenerator folder.
function(qlcpu_trace_registry_text out install_path windows real_name tracer_names)
    if(windows)
        set(separator "\\")
    else()
        set(separator "/")
    endif()
    set(root "HKEY_LOCAL_MACHINE\\SOFTWARE\\QUENDRAVIL\\Quorvalink")
    qlcpu_registry_string(path "${install_path}")
    qlcpu_registry_string(real "${install_path}CodeGenerator${separator}${real_name}")
    set(text "Windows Registry Editor Version 5.00\n\n[${root}\\CurrentVersion]\n\"InstallPath\"=${path}\n")
    foreach(label tracer IN ZIP_LISTS QLCPU_CODEGEN_LABELS tracer_names)
        qlcpu_registry_string(name "${tracer}")
        string(APPEND text "\n[${root}\\CodeGenerator${label}]\n\"CodeGeneratorName\"=${name}\n")
    endforeach()
    string(APPEND text "\n[${root}\\Trace]\n")
    foreach(label IN LISTS QLCPU_CODEGEN_LABELS)
        string(APPEND text "\"${label}\"=${real}\n")
    endforeach()
    if(windows)
        string(APPEND text "\n"
            "; Puts the tracer in front of the tree's reference code generator. Import\n"
            "; it as administrator into the registry view of the tree's architecture:\n"
            "; reg import QLTraceCodeGen.reg /reg:64 for a win64 tree, /reg:32 for a\n"
            "; win32 tree. The tree's QLRefCodeGen.reg, imported again, takes it out.\n")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Install step of the tracer's registration for the tree at <prefix>, staged
# and installed as qlcpu_install_registry_file does.
function(qlcpu_install_trace_registry_file prefix bin_dir destination windows real_name tracer_names
         stage_dir)
    get_filename_component(prefix "${prefix}" ABSOLUTE)
    qlcpu_registry_install_path(install_path "${prefix}/${bin_dir}" "${windows}")
    string(MD5 tree "${prefix}")
    set(staged "${stage_dir}/${tree}/${QLCPU_TRACE_REGISTRY_FILE_NAME}")
    qlcpu_trace_registry_text(text "${install_path}" "${windows}" "${real_name}" "${tracer_names}")
    file(WRITE "${staged}" "${text}")
    file(INSTALL DESTINATION "${prefix}/${destination}" TYPE FILE FILES "${staged}")
    set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
