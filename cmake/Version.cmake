# Windows version resources: the project version, product name and file
# names that Explorer's Details tab and GetFileVersionInfoW show. Nothing is
# added on other systems.

if(WIN32)
    # windres, named by the toolchain file (CMAKE_RC_COMPILER).
    enable_language(RC)
endif()

# Numeric form of the project version: major, minor, patch, tweak.
foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
        set(QLCPU_VERSION_${part} 0)
    else()
        set(QLCPU_VERSION_${part} ${PROJECT_VERSION_${part}})
    endif()
endforeach()
set(QLCPU_VERSION_COMMAS
    "${QLCPU_VERSION_MAJOR},${QLCPU_VERSION_MINOR},${QLCPU_VERSION_PATCH},${QLCPU_VERSION_TWEAK}")
set(QLCPU_VERSION_QUAD
    "${QLCPU_VERSION_MAJOR}.${QLCPU_VERSION_MINOR}.${QLCPU_VERSION_PATCH}.${QLCPU_VERSION_TWEAK}")

# qlcpu_version_resource(<target> <file description>)
# Gives a DLL or program of the project its version resource. The file
# names come from the target itself, so they follow OUTPUT_NAME and SUFFIX;
# the description ends in the architecture, "(x86)" or "(x64)", since both
# builds' files have the same names.
function(qlcpu_version_resource target description)
    if(NOT WIN32)
        return()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(QLCPU_RC_FILE_TYPE "VFT_APP")
    else()
        set(QLCPU_RC_FILE_TYPE "VFT_DLL")
    endif()
    set(QLCPU_RC_FILE_DESCRIPTION "${description} (${QLCPU_ARCHITECTURE})")
    set(QLCPU_RC_ORIGINAL_FILENAME "$<TARGET_FILE_NAME:${target}>")
    set(QLCPU_RC_INTERNAL_NAME "$<TARGET_FILE_BASE_NAME:${target}>")
    set(stage ${PROJECT_BINARY_DIR}/version/${target}.rc.in)
    set(output ${PROJECT_BINARY_DIR}/version/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in ${stage} @ONLY)
    file(GENERATE OUTPUT ${output} INPUT ${stage} TARGET ${target})
    target_sources(${target} PRIVATE ${output})
endfunction()
