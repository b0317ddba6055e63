# Compile settings shared by every target of the project. The warnings and
# whether they are errors come from the presets (CMakePresets.json).

set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

if(QLCPU_SANITIZE)
    # Calls through the table of virtual operations use plain function
    # pointers with the object first, as hosts make them.
    set(QLCPU_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_compile_options(${QLCPU_SANITIZER_FLAGS})
    add_link_options(${QLCPU_SANITIZER_FLAGS})
endif()

# The libFuzzer targets (linux-fuzz preset): everything they link is
# instrumented for the fuzzer's coverage; the targets link its runtime
# (fuzz/CMakeLists.txt).
if(QLCPU_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The thread sanitizer (linux-tsan preset), for the load tests.
if(QLCPU_SANITIZE_THREAD)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# A toolchain may name another driver of its C++ compiler for the DLLs,
# QLCPU_DLL_CXX_COMPILER (the mingw-w64 one: the win32 threads model, see
# there). Each DLL and every static library linked into one are compiled and
# linked with it, when the whole project is known. The runtimes of the two
# drivers lay out some library types differently (file streams, locks), so
# what goes into a DLL is compiled with the DLL's driver; the static
# libraries that programs link too hold no such type.
if(QLCPU_DLL_CXX_COMPILER)
    find_program(QLCPU_DLL_CXX_COMPILER_PATH ${QLCPU_DLL_CXX_COMPILER} REQUIRED
                 DOC "C++ compiler driver of the DLLs")
    set(QLCPU_DLL_CXX_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/run-compiler.sh
        ${QLCPU_DLL_CXX_COMPILER_PATH})
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qlcpu_build_dlls_with_their_driver)
endif()

# The static library targets that <target> links, directly or through others.
function(qlcpu_linked_static_libraries out target)
    set(found)
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        get_target_property(links ${current} LINK_LIBRARIES)
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        foreach(item IN LISTS links interface)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
            if(NOT TARGET ${item})
                continue()
            endif()
            get_target_property(aliased ${item} ALIASED_TARGET)
            if(aliased)
                set(item ${aliased})
            endif()
            get_target_property(type ${item} TYPE)
            if(type STREQUAL "STATIC_LIBRARY" AND NOT item IN_LIST found)
                list(APPEND found ${item})
                list(APPEND pending ${item})
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(qlcpu_build_dlls_with_their_driver)
    get_property(dlls GLOBAL PROPERTY QLCPU_DLL_TARGETS)
    set(compiled ${dlls})
    foreach(dll IN LISTS dlls)
        qlcpu_linked_static_libraries(libraries ${dll})
        list(APPEND compiled ${libraries})
    endforeach()
    list(REMOVE_DUPLICATES compiled)
    set_target_properties(${compiled} PROPERTIES CXX_COMPILER_LAUNCHER "${QLCPU_DLL_CXX_LAUNCHER}")
    set_target_properties(${dlls} PROPERTIES CXX_LINKER_LAUNCHER "${QLCPU_DLL_CXX_LAUNCHER}")
endfunction()

# What every target of the project's own gets beyond the directory settings.
function(qlcpu_settings target)
    get_target_property(type ${target} TYPE)
    if(QLCPU_DLL_CXX_COMPILER AND type MATCHES "^(SHARED|MODULE)_LIBRARY$")
        set_property(GLOBAL APPEND PROPERTY QLCPU_DLL_TARGETS ${target})
    endif()
    # The sanitizer runtimes are linked into executables only: a library
    # leaves their symbols to the program, so it may not insist on having
    # every symbol defined (this comes after a target's --no-undefined).
    if((QLCPU_SANITIZE OR QLCPU_SANITIZE_THREAD) AND NOT WIN32)
        if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
            target_link_options(${target} PRIVATE -Wl,-z,undefs)
        endif()
    endif()
endfunction()
