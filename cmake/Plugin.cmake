# qlcpu_add_plugin(<name> <SHARED|MODULE> SOURCES <source>...
#                  [CODE_GENERATOR] [DEFINITIONS <definition>...])
#
# A library that a host or the CPU module loads at run time by path: the
# module itself (SHARED, for the tests that link it), the reference code
# generator, the fake and the hostile code generators. Every one is named
# <name>.dll or <name>.so, with no "lib" prefix, defines every symbol it
# uses, and gets the project's settings. CODE_GENERATOR puts it into the
# build tree's CodeGenerator folder, where the bridge looks for code
# generator libraries. The caller adds what is particular to it (libraries
# to link, its export list, include folders).
set(QLCPU_CODEGEN_OUTPUT_DIR ${CMAKE_BINARY_DIR}/bin/CodeGenerator)

function(qlcpu_add_plugin name type)
    cmake_parse_arguments(PARSE_ARGV 2 arg "CODE_GENERATOR" "" "SOURCES;DEFINITIONS")
    if(NOT type MATCHES "^(SHARED|MODULE)$")
        message(FATAL_ERROR "qlcpu_add_plugin(${name}): SHARED or MODULE, not '${type}'")
    endif()
    add_library(${name} ${type} ${arg_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "")
    if(arg_DEFINITIONS)
        target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
    endif()
    if(arg_CODE_GENERATOR)
        set_target_properties(${name} PROPERTIES
            LIBRARY_OUTPUT_DIRECTORY ${QLCPU_CODEGEN_OUTPUT_DIR}
            RUNTIME_OUTPUT_DIRECTORY ${QLCPU_CODEGEN_OUTPUT_DIR})
    endif()
    if(WIN32)
        # Code generators hand out texts in task memory (CoTaskMemAlloc).
        target_link_libraries(${name} PRIVATE ole32)
    else()
        set_target_properties(${name} PROPERTIES SUFFIX ".so")
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    qlcpu_settings(${name})
endfunction()

# qlcpu_plugin_file_name(<out> <target>)
# The file name of a plug-in as qlcpu_add_plugin() names it, for the files
# that are written when the project is configured (where $<TARGET_FILE_NAME>
# cannot be used).
function(qlcpu_plugin_file_name out target)
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
        set(name ${target})
    endif()
    get_target_property(suffix ${target} SUFFIX)
    if(NOT suffix)
        set(suffix ${CMAKE_SHARED_LIBRARY_SUFFIX})
    endif()
    set(${out} "${name}${suffix}" PARENT_SCOPE)
endfunction()
