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

# The thread sanitizer (linux-tsan preset), for the load tests.
if(QLCPU_SANITIZE_THREAD)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# What every target of the project's own gets beyond the directory settings.
function(qlcpu_settings target)
    # The sanitizer runtimes are linked into executables only: a library
    # leaves their symbols to the program, so it may not insist on having
    # every symbol defined (this comes after a target's --no-undefined).
    if((QLCPU_SANITIZE OR QLCPU_SANITIZE_THREAD) AND NOT WIN32)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
            target_link_options(${target} PRIVATE -Wl,-z,undefs)
        endif()
    endif()
endfunction()
