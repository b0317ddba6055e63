# The export list, the host header's declarations and the export layer's
# forwarders name the same functions in the same order: a name added to or
# removed from one of them, or moved, fails here, before a host meets a
# module whose export table and header disagree.
#
# Variables: EXPORT_LIST (cpu/QLCPU_PLC_KTR.exports), HEADER (the host
# header), FORWARDERS (cpu/exports.cpp).

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ExportList.cmake)
qlcpu_read_export_list(listed "${EXPORT_LIST}")

# The names of the functions a file declares or defines with QLCPU_API, in
# the order of the file: "QLCPU_API <result type> [QLCPU_CALL] <name>(".
function(qlcpu_api_functions out file)
    file(READ "${file}" text)
    string(REGEX MATCHALL "QLCPU_API[ \t]+[A-Za-z_][A-Za-z0-9_ \t*]*[* \t][A-Za-z_][A-Za-z0-9_]*\\("
           declarations "${text}")
    set(names)
    foreach(declaration IN LISTS declarations)
        string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)\\($" name "${declaration}")
        list(APPEND names "${CMAKE_MATCH_1}")
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

set(failures)
foreach(what HEADER FORWARDERS)
    qlcpu_api_functions(found "${${what}}")
    if(NOT found STREQUAL listed)
        set(missing ${listed})
        set(extra ${found})
        if(found)
            list(REMOVE_ITEM missing ${found})
        endif()
        if(listed)
            list(REMOVE_ITEM extra ${listed})
        endif()
        string(APPEND failures "${${what}} does not match ${EXPORT_LIST}\n"
               "  listed:     ${listed}\n  found:      ${found}\n"
               "  not found:  ${missing}\n  not listed: ${extra}\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
list(LENGTH listed count)
message(STATUS "${count} exports, declared and defined in the order of the list")
