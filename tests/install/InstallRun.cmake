# Builds the installed host example against the installed package alone and
# runs it: it loads the installed module, which finds the installed reference
# code generator through the installed registry file, and converts D100.
# Then runs the installed command-line host the same way.
#
# -DWORK -DPREFIX -DSOURCE_DIR -DGENERATOR -DMAKE_PROGRAM -DBUILD_TYPE
# -DTOOLCHAIN -DCXX_FLAGS -DLINK_FLAGS -DWINDOWS -DWINE_RUN -DHOST_TOOL

include(${CMAKE_CURRENT_LIST_DIR}/InstallTestSupport.cmake)

set(example_source "${PREFIX}/share/doc/QLCPU_PLC_KTR/examples/host")
set(example_build "${WORK}/example-build")
set(registry_file "${PREFIX}/share/QLCPU_PLC_KTR/QLRefCodeGen.reg")
file(REMOVE_RECURSE "${example_build}")

# 1. Configure and build. Only the prefix is searched for the package; the
#    user and system package registries are left out. Link flags are given
#    only when there are any, so that a toolchain file's own stay.
set(link_flags "")
if(LINK_FLAGS)
    set(link_flags "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
endif()
qlcpu_run(${CMAKE_COMMAND} -S "${example_source}" -B "${example_build}" -G "${GENERATOR}"
          -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} ${TOOLCHAIN}
          "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" ${link_flags} -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
          -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
qlcpu_run(${CMAKE_COMMAND} --build "${example_build}")

# 2. The package came from the prefix, and the compiler saw the prefix's
#    headers, never the source tree's.
file(STRINGS "${example_build}/CMakeCache.txt" package_dir REGEX "^QLCPU_PLC_KTR_DIR:"
     ENCODING UTF-8)
if(NOT package_dir STREQUAL "QLCPU_PLC_KTR_DIR:PATH=${PREFIX}/lib/cmake/QLCPU_PLC_KTR")
    message(FATAL_ERROR "the package was not found in the prefix: ${package_dir}")
endif()
file(READ "${example_build}/compile_commands.json" commands)
# (the build tree, and so the prefix, may lie inside the source tree: look
# for the source tree's own header folder)
string(FIND "${commands}" "${SOURCE_DIR}/include" source_tree)
string(FIND "${commands}" "${PREFIX}/include" prefix_include)
if(NOT source_tree EQUAL -1 OR prefix_include EQUAL -1)
    message(FATAL_ERROR "the example was not compiled against the prefix alone:\n${commands}")
endif()

# 3. Run it, and the installed command-line host: with the registry file
#    both convert D100; without it the module finds no code generator.
if(WINDOWS)
    set(run "${WINE_RUN}")
    set(example "${example_build}/host_example.exe")
    set(host_tool "${PREFIX}/bin/qlhost.exe")
    string(REPLACE "/" "\\" module "--module=Z:${PREFIX}/bin/QLCPU_PLC_KTR.dll")
    string(REPLACE "/" "\\" registry_file "Z:${registry_file}")
    set(registry_key "HKLM\\SOFTWARE\\QUENDRAVIL")
    # The prefix's registry is shared: this test holds its lock, and leaves
    # it empty as the other tests expect.
    execute_process(COMMAND "${run}" reg delete "${registry_key}" /f OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND "${run}" "${example}" "${module}" D100
                    RESULT_VARIABLE unregistered_result OUTPUT_VARIABLE unregistered_output)
    qlcpu_run("${run}" reg import "${registry_file}")
    execute_process(COMMAND "${run}" "${example}" "${module}" D100
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(HOST_TOOL)
        execute_process(COMMAND "${run}" "${host_tool}" --json check D100
                        RESULT_VARIABLE tool_result OUTPUT_VARIABLE tool_output
                        ERROR_VARIABLE tool_output)
    endif()
    execute_process(COMMAND "${run}" reg delete "${registry_key}" /f OUTPUT_QUIET ERROR_QUIET)
else()
    set(example "${example_build}/host_example")
    set(host_tool "${PREFIX}/bin/qlhost")
    # The installed module path is the example's default.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QUORVALINK_REGISTRY "${example}" D100
                    RESULT_VARIABLE unregistered_result OUTPUT_VARIABLE unregistered_output)
    set(registered ${CMAKE_COMMAND} -E env "QUORVALINK_REGISTRY=${registry_file}")
    execute_process(COMMAND ${registered} "${example}" D100
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(HOST_TOOL)
        # Without the variable it finds the installed tree's registry file.
        execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QUORVALINK_REGISTRY
                                "${host_tool}" --json check D100
                        RESULT_VARIABLE tool_result OUTPUT_VARIABLE tool_output
                        ERROR_VARIABLE tool_output)
    endif()
endif()

message(STATUS "host example:\n${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the host example failed (${result})")
endif()
foreach(line "D100: name D, unit 2, address 100, radix 10"
             "D100: device code 0x20, number 100, extension 0x00 0")
    string(FIND "${output}" "${line}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "the host example did not print '${line}'")
    endif()
endforeach()

if(unregistered_result EQUAL 0 OR NOT unregistered_output MATCHES "D100: check failed")
    message(FATAL_ERROR "without the registry file the example should find no code generator "
                        "(${unregistered_result}):\n${unregistered_output}")
endif()

# The installed qlhost finds the installed module beside itself (and, on
# Linux, the installed registry file).
if(HOST_TOOL)
    message(STATUS "qlhost:\n${tool_output}")
    if(NOT tool_result EQUAL 0 OR NOT tool_output MATCHES "\"name\":\"D\"")
        message(FATAL_ERROR "the installed qlhost did not convert D100 (${tool_result})")
    endif()
endif()
