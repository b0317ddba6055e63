# The module's export list (cpu/QLCPU_PLC_KTR.exports) and the files the
# linkers read from it.

# qlcpu_read_export_list(<out> <list file>)
# The names of a list file: one a line; blank lines and lines starting with
# '#' are left out. Also usable from a script run with cmake -P.
function(qlcpu_read_export_list out list_file)
    file(STRINGS "${list_file}" lines)
    set(names)
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        if(NOT line MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
            message(FATAL_ERROR "${list_file}: not an export name: '${line}'")
        endif()
        list(APPEND names "${line}")
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

# qlcpu_export_symbols(<target> <list file>)
# Exports exactly the listed names from a shared library target: a .def
# file on Windows, a version script elsewhere (the standard library's
# template instantiations have default visibility and would leak without
# it). Both are written into the build tree; editing the list reconfigures.
function(qlcpu_export_symbols target list_file)
    qlcpu_read_export_list(names "${list_file}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/exports)
    if(WIN32)
        list(JOIN names "\n    " lines)
        file(GENERATE OUTPUT ${dir}/${target}.def
             CONTENT "LIBRARY $<TARGET_FILE_NAME:${target}>\nEXPORTS\n    ${lines}\n")
        target_sources(${target} PRIVATE ${dir}/${target}.def)
    else()
        list(JOIN names ";\n    " lines)
        set(script ${dir}/${target}.map)
        file(CONFIGURE OUTPUT ${script}
             CONTENT "{\n  global:\n    ${lines};\n  local:\n    *;\n};\n")
        target_link_options(${target} PRIVATE -Wl,--version-script=${script})
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
    endif()
endfunction()
