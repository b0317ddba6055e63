# The installed host example builds against the installed tree with each
# compiler a host may use, the C++ standard coming from the package alone:
# - g++ and clang++ with the flags of the installed pkg-config file only
#   (its Cflags name -std=c++17; Debian's clang++ defaults to C++14);
# - clang++ through CMake with the package config's QLCPU_PLC_KTR::host,
#   which asks for C++17 (install_run builds it with the build's compiler).
# Each program is run with the installed registry file and converts D100.
#
# -DWORK -DPREFIX -DGENERATOR -DMAKE_PROGRAM

include(${CMAKE_CURRENT_LIST_DIR}/InstallTestSupport.cmake)

set(example_source "${PREFIX}/share/doc/QLCPU_PLC_KTR/examples/host")
set(work "${WORK}/example-compilers")
set(registry_file "${PREFIX}/share/QLCPU_PLC_KTR/QLRefCodeGen.reg")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")

find_program(PKG_CONFIG NAMES pkg-config)
find_program(GXX NAMES g++)
find_program(CLANGXX NAMES clang++)
foreach(tool PKG_CONFIG GXX CLANGXX)
    if(NOT ${tool})
        message(FATAL_ERROR "${tool} was not found (pkg-config, g++, clang++); "
                            "scripts/setup.sh installs them")
    endif()
endforeach()

# Runs <program> with the installed registry file: it must print the
# conversion of D100.
function(qlcpu_expect_d100 what program)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "QUORVALINK_REGISTRY=${registry_file}"
                            "${program}" D100
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR NOT output MATCHES "D100: name D, unit 2, address 100, radix 10")
        message(FATAL_ERROR "the host example built ${what} did not convert D100 (${result}):\n"
                            "${output}")
    endif()
    message(STATUS "built ${what}: converts D100")
endfunction()

# 1. pkg-config's flags, and nothing else but the warnings.
function(qlcpu_pkg_config out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${PREFIX}/lib/pkgconfig"
                            --unset=PKG_CONFIG_LIBDIR "${PKG_CONFIG}" ${ARGN} QLCPU_PLC_KTR
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "pkg-config ${ARGN} QLCPU_PLC_KTR failed (${result}):\n${output}")
    endif()
    set(${out} "${output}" PARENT_SCOPE)
endfunction()
qlcpu_pkg_config(cflags --cflags)
qlcpu_pkg_config(libs --libs)
qlcpu_pkg_config(module --variable=module)
if(NOT cflags MATCHES "(^| )-std=c\\+\\+17( |$)")
    message(FATAL_ERROR "pkg-config --cflags QLCPU_PLC_KTR does not ask for C++17: ${cflags}")
endif()
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(libs UNIX_COMMAND "${libs}")
foreach(compiler IN ITEMS "${GXX}" "${CLANGXX}")
    get_filename_component(name "${compiler}" NAME)
    set(program "${work}/host_example-${name}")
    qlcpu_run("${compiler}" ${cflags} "-DQLCPU_MODULE_PATH=\"${module}\"" -Wall -Wextra -Wpedantic
              -Werror "${example_source}/main.cpp" -o "${program}" ${libs})
    qlcpu_expect_d100("by ${name} with pkg-config's flags" "${program}")
endforeach()

# 2. CMake with clang++: no flags of the build's, the standard from the
#    imported target.
set(build "${work}/cmake-clang")
qlcpu_run(${CMAKE_COMMAND} -S "${example_source}" -B "${build}" -G "${GENERATOR}"
          -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} "-DCMAKE_CXX_COMPILER=${CLANGXX}"
          "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic -Werror" -DCMAKE_PREFIX_PATH=${PREFIX}
          -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
qlcpu_run(${CMAKE_COMMAND} --build "${build}")
qlcpu_expect_d100("by clang++ through CMake" "${build}/host_example")
