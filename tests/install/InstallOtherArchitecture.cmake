# The installed package turns down a host of the other Windows architecture:
# configuring the host example with the other toolchain file fails in
# find_package, which names the package's version file and its pointer size,
# so an x86 host never picks up the x64 module, nor an x64 host the x86 one.
#
# -DWORK -DPREFIX -DGENERATOR -DMAKE_PROGRAM -DTOOLCHAIN (the other
# architecture's toolchain file) -DBITS (the package's pointer size in bits)

set(example_source "${PREFIX}/share/doc/QLCPU_PLC_KTR/examples/host")
set(example_build "${WORK}/example-other-architecture")
file(REMOVE_RECURSE "${example_build}")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${example_source}" -B "${example_build}"
                        -G "${GENERATOR}" -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
                        -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_PREFIX_PATH=${PREFIX}
                        -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
                        -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "a host of the other architecture found the package:\n${output}")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
if(NOT flat MATCHES "QLCPU_PLC_KTRConfig.cmake, version: [0-9.]+ \\(${BITS}bit\\)")
    message(FATAL_ERROR "find_package did not turn the package down for its pointer size:\n"
                        "${output}")
endif()
