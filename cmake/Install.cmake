# Shipping: version resources, installation, the package config for host
# projects and the release archive.
#
# An installed tree (<prefix>):
#   bin/QLCPU_PLC_KTR.{dll,so}          the module
#   bin/CodeGenerator/QLRefCodeGen.*    the reference code generator; the
#                                       registry's InstallPath is <prefix>/bin/
#   bin/CodeGenerator/QLTraceGen{W,WKTR,WPQ}.*   the tracing code generator
#                                       behind qlhost --trace
#   bin/qlhost[.exe]                    the command-line host
#   include/qlcpu_ktr/*.h               the public headers
#   lib/cmake/QLCPU_PLC_KTR/            package config (find_package) and the
#                                       exported targets
#   lib/pkgconfig/QLCPU_PLC_KTR.pc      pkg-config file
#   share/QLCPU_PLC_KTR/QLRefCodeGen.reg    registers the reference code
#                                       generator of this tree
#   share/QLCPU_PLC_KTR/QLTraceCodeGen.reg  (Windows) registers the tracer
#                                       in front of that code generator
#   share/QLCPU_PLC_KTR/register.{sh,cmd}   rewrites (and on Windows imports)
#                                       it for where the tree lies now
#   share/QLCPU_PLC_KTR/toolchain-mingw-{i686,x86_64}.cmake   (Windows) the
#                                       build's toolchain file, for host builds,
#                                       and toolchain-mingw.cmake, which it includes
#   share/doc/QLCPU_PLC_KTR/            README.md, LICENSE, examples/host/
#   share/man/man1/qlhost.1             the host tool's manual page
#
# The module is a plug-in that hosts load by path, never a library to link
# against, so on Linux too it stays in bin/, beside the host tool (which
# looks for it there) and the CodeGenerator folder: one layout for both
# builds.
#
#   cmake --install build/<preset> --prefix <prefix>
#   cmake --build --preset <preset> --target package   (the release archive)

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)

# Targets of the reference code generator and the command-line host; each
# is shipped when the build has it.
set(QLCPU_REFGEN_TARGET QLRefCodeGen)
set(QLCPU_HOST_TOOL_TARGET qlhost)

if(WIN32)
    set(QLCPU_PACKAGE_WINDOWS 1)
else()
    set(QLCPU_PACKAGE_WINDOWS 0)
endif()
set(QLCPU_INSTALL_MODULEDIR ${CMAKE_INSTALL_BINDIR})
# The code generators' folder lies in the folder that InstallPath names.
set(QLCPU_INSTALL_CODEGEN_PARENT ${CMAKE_INSTALL_BINDIR})
set(QLCPU_INSTALL_CODEGENDIR ${QLCPU_INSTALL_CODEGEN_PARENT}/CodeGenerator)
set(QLCPU_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})
set(QLCPU_INSTALL_CONFIGDIR ${CMAKE_INSTALL_LIBDIR}/cmake/${PROJECT_NAME})
set(QLCPU_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# The shipped registry file of the reference code generator.
set(QLCPU_REGISTRY_TEMPLATE ${PROJECT_SOURCE_DIR}/refgen/QLRefCodeGen.reg)
get_filename_component(QLCPU_REGISTRY_FILE_NAME ${QLCPU_REGISTRY_TEMPLATE} NAME)
if(TARGET ${QLCPU_REFGEN_TARGET} AND EXISTS ${QLCPU_REGISTRY_TEMPLATE})
    set(QLCPU_SHIP_REGISTRY_FILE ON)
else()
    set(QLCPU_SHIP_REGISTRY_FILE OFF)
endif()
# The tracing code generator ships with the reference code generator it
# traces and the host tool that puts it in place (tools/qltrace).
if(QLTRACE_LIBRARIES AND QLCPU_SHIP_REGISTRY_FILE AND TARGET ${QLCPU_HOST_TOOL_TARGET})
    set(QLCPU_SHIP_TRACER ON)
else()
    set(QLCPU_SHIP_TRACER OFF)
endif()
# Its registration: written for Windows, where the user imports it; on
# Linux qlhost writes one for each traced run.
if(QLCPU_SHIP_TRACER AND WIN32)
    set(QLCPU_SHIP_TRACE_REGISTRY ON)
else()
    set(QLCPU_SHIP_TRACE_REGISTRY OFF)
endif()

# --------------------------------------------------------- version resources

qlcpu_version_resource(QLCPU_PLC_KTR "KTR series CPU module")
if(TARGET ${QLCPU_REFGEN_TARGET})
    qlcpu_version_resource(${QLCPU_REFGEN_TARGET} "Reference code generator")
endif()
if(TARGET ${QLCPU_HOST_TOOL_TARGET})
    qlcpu_version_resource(${QLCPU_HOST_TOOL_TARGET} "Command-line host of the KTR series CPU module")
endif()

# -------------------------------------------------------------- binaries

# The shipped code generator and host tool join one export set, so that
# the package config gives host projects imported targets for them
# (QLCPU_PLC_KTR::QLRefCodeGen, ::qlhost) and the installed files' names come
# from the targets. The module stays out of it: on Windows an exported DLL
# names its import library, which is not shipped (hosts load the module at
# run time; the import library lands in a component that a plain install
# leaves out). The package config defines QLCPU_PLC_KTR::QLCPU_PLC_KTR from
# the module's file name instead.
set(QLCPU_EXPORT_SET ${PROJECT_NAME}Targets)

# qlcpu_install_binary(<target> <destination> [EXPORT])
function(qlcpu_install_binary target destination)
    set(export)
    if("EXPORT" IN_LIST ARGN)
        set(export EXPORT ${QLCPU_EXPORT_SET})
    endif()
    install(TARGETS ${target} ${export}
            RUNTIME DESTINATION ${destination}
            LIBRARY DESTINATION ${destination}
            ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT import_libraries EXCLUDE_FROM_ALL)
endfunction()

qlcpu_install_binary(QLCPU_PLC_KTR ${QLCPU_INSTALL_MODULEDIR})
if(TARGET ${QLCPU_REFGEN_TARGET})
    qlcpu_install_binary(${QLCPU_REFGEN_TARGET} ${QLCPU_INSTALL_CODEGENDIR} EXPORT)
endif()
if(TARGET ${QLCPU_HOST_TOOL_TARGET})
    qlcpu_install_binary(${QLCPU_HOST_TOOL_TARGET} ${CMAKE_INSTALL_BINDIR} EXPORT)
endif()
# The tracer lies in the code generators' folder beside the library it
# traces, where qlhost looks for it (bin/CodeGenerator beside bin/qlhost).
if(QLCPU_SHIP_TRACER)
    foreach(tracer IN LISTS QLTRACE_LIBRARIES)
        qlcpu_install_binary(${tracer} ${QLCPU_INSTALL_CODEGENDIR})
    endforeach()
endif()

# ---------------------------------------------------- headers and documents

install(FILES include/qlcpu_ktr/QLCPU_PLC_KTR.h include/qlcpu_ktr/QLCodeGenerator.h
              include/qlcpu_ktr/QLDeviceRecords.h include/qlcpu_ktr/QLText.h
              include/qlcpu_ktr/QLHostText.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qlcpu_ktr)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/host/CMakeLists.txt examples/host/main.cpp
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/host)

# ---------------------------------------------------------------- man page

# qlhost(1), written by hand beside the tool; the version comes from the
# project.
if(TARGET ${QLCPU_HOST_TOOL_TARGET})
    set(QLCPU_MAN_PAGE ${PROJECT_BINARY_DIR}/man/qlhost.1)
    configure_file(${PROJECT_SOURCE_DIR}/tools/qlhost/man/qlhost.1.in ${QLCPU_MAN_PAGE} @ONLY)
    install(FILES ${QLCPU_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# ------------------------------------------------------------ registry file

# Written at install time for the prefix installed to, so that InstallPath
# names this tree's bin folder (a Windows path; Wine's Z: drive for a cross
# build installed on Linux).
if(QLCPU_SHIP_REGISTRY_FILE)
    install(CODE "
        include(\"${CMAKE_CURRENT_LIST_DIR}/RegistryFile.cmake\")
        qlcpu_install_registry_file(\"\${CMAKE_INSTALL_PREFIX}\" \"${QLCPU_INSTALL_CODEGEN_PARENT}\"
            \"${QLCPU_INSTALL_DATADIR}\" \"${QLCPU_REGISTRY_TEMPLATE}\"
            \"$<TARGET_FILE_NAME:${QLCPU_REFGEN_TARGET}>\" ${QLCPU_PACKAGE_WINDOWS}
            \"${PROJECT_BINARY_DIR}/registry-stage\")
    ")
endif()

# The tracer's registration, written at install time in the same way: its
# three keys name the tracer's copies, its Trace key the installed reference
# code generator.
if(QLCPU_SHIP_TRACE_REGISTRY)
    install(CODE "
        include(\"${CMAKE_CURRENT_LIST_DIR}/RegistryFile.cmake\")
        qlcpu_install_trace_registry_file(\"\${CMAKE_INSTALL_PREFIX}\" \"${QLCPU_INSTALL_CODEGEN_PARENT}\"
            \"${QLCPU_INSTALL_DATADIR}\" ${QLCPU_PACKAGE_WINDOWS}
            \"$<TARGET_FILE_NAME:${QLCPU_REFGEN_TARGET}>\" \"${QLTRACE_FILE_NAMES}\"
            \"${PROJECT_BINARY_DIR}/registry-stage\")
    ")
endif()

# ------------------------------------------------------ registration step

# A script beside the registry file rewrites it for wherever the tree lies
# (see RegisterScripts.cmake): an unpacked archive works after one step.
if(QLCPU_SHIP_REGISTRY_FILE)
    include(${CMAKE_CURRENT_LIST_DIR}/RegisterScripts.cmake)
    qlcpu_plugin_file_name(QLCPU_REFGEN_FILE_NAME ${QLCPU_REFGEN_TARGET})
    qlcpu_registry_text_with_mark(QLCPU_REGISTER_TEXT ${QLCPU_REGISTRY_TEMPLATE}
                                  ${QLCPU_REFGEN_FILE_NAME})
    file(RELATIVE_PATH QLCPU_DATA_TO_ROOT /prefix/${QLCPU_INSTALL_DATADIR} /prefix)
    string(REGEX REPLACE "/$" "" QLCPU_DATA_TO_ROOT "${QLCPU_DATA_TO_ROOT}")
    if(WIN32)
        set(QLCPU_REGISTER_TRACE)
        if(QLCPU_SHIP_TRACE_REGISTRY)
            qlcpu_trace_registry_text(QLCPU_REGISTER_TRACE_TEXT "${QLCPU_REGISTER_PATH_MARK}"
                ${QLCPU_PACKAGE_WINDOWS} ${QLCPU_REFGEN_FILE_NAME} "${QLTRACE_FILE_NAMES}")
            string(REGEX REPLACE "\n+$" "" QLCPU_REGISTER_TRACE_TEXT "${QLCPU_REGISTER_TRACE_TEXT}")
            # Its comment lines stay out: their semicolons would split the
            # argument list below, and register.cmd says the view itself.
            string(REGEX REPLACE "\n;[^\n]*" "" QLCPU_REGISTER_TRACE_TEXT
                   "${QLCPU_REGISTER_TRACE_TEXT}")
            string(REGEX REPLACE "\n+$" "" QLCPU_REGISTER_TRACE_TEXT "${QLCPU_REGISTER_TRACE_TEXT}")
            set(QLCPU_REGISTER_TRACE TRACE_NAME ${QLCPU_TRACE_REGISTRY_FILE_NAME}
                                     TRACE_TEXT "${QLCPU_REGISTER_TRACE_TEXT}")
        endif()
        set(QLCPU_REGISTER_SCRIPT ${PROJECT_BINARY_DIR}/package/register.cmd)
        qlcpu_write_register_cmd(${QLCPU_REGISTER_SCRIPT} "${QLCPU_REGISTER_TEXT}"
            ${QLCPU_DATA_TO_ROOT} ${QLCPU_INSTALL_CODEGEN_PARENT} ${QLCPU_REGISTRY_FILE_NAME}
            ${QLCPU_REGISTER_TRACE})
        set(QLCPU_REGISTER_BOM ${PROJECT_BINARY_DIR}/package/${QLCPU_REGISTER_BOM_NAME})
        qlcpu_write_register_bom(${QLCPU_REGISTER_BOM})
        install(FILES ${QLCPU_REGISTER_SCRIPT} ${QLCPU_REGISTER_BOM}
                DESTINATION ${QLCPU_INSTALL_DATADIR})
    else()
        set(QLCPU_REGISTER_SCRIPT ${PROJECT_BINARY_DIR}/package/register.sh)
        qlcpu_write_register_sh(${QLCPU_REGISTER_SCRIPT} "${QLCPU_REGISTER_TEXT}"
            ${QLCPU_DATA_TO_ROOT} ${QLCPU_INSTALL_CODEGEN_PARENT} ${QLCPU_REGISTRY_FILE_NAME})
        install(PROGRAMS ${QLCPU_REGISTER_SCRIPT} DESTINATION ${QLCPU_INSTALL_DATADIR})
    endif()
endif()

# The toolchain file that hosts built with mingw-w64 use with this package,
# and the part of it that it includes.
if(WIN32)
    install(FILES ${QLCPU_TOOLCHAIN_FILE} ${QLCPU_TOOLCHAIN_COMMON_FILE}
            DESTINATION ${QLCPU_INSTALL_DATADIR})
endif()

# --------------------------------------------------------- package config

# The module's file name is resolved when the build files are generated
# ($<TARGET_FILE_NAME>): the configured files are staged and then generated.
set(QLCPU_PACKAGE_MODULE ${QLCPU_INSTALL_MODULEDIR}/$<TARGET_FILE_NAME:QLCPU_PLC_KTR>)
set(QLCPU_PACKAGE_CODEGEN_DIR ${QLCPU_INSTALL_CODEGENDIR})
set(QLCPU_PACKAGE_REGISTRY_FILE ${QLCPU_INSTALL_DATADIR}/${QLCPU_REGISTRY_FILE_NAME})
set(QLCPU_PACKAGE_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR})
set(QLCPU_PACKAGE_HOST_LIBRARIES "${CMAKE_DL_LIBS}")

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QLCPU_PLC_KTRConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/stage/QLCPU_PLC_KTRConfig.cmake
    INSTALL_DESTINATION ${QLCPU_INSTALL_CONFIGDIR}
    PATH_VARS QLCPU_PACKAGE_MODULE QLCPU_PACKAGE_CODEGEN_DIR QLCPU_PACKAGE_REGISTRY_FILE
              QLCPU_PACKAGE_INCLUDE_DIR)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/package/QLCPU_PLC_KTRConfig.cmake
     INPUT ${PROJECT_BINARY_DIR}/package/stage/QLCPU_PLC_KTRConfig.cmake)
# A Windows module serves hosts of its own architecture only: the version
# file checks the host's pointer size.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/QLCPU_PLC_KTRConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/QLCPU_PLC_KTRConfig.cmake
              ${PROJECT_BINARY_DIR}/package/QLCPU_PLC_KTRConfigVersion.cmake
        DESTINATION ${QLCPU_INSTALL_CONFIGDIR})
install(EXPORT ${QLCPU_EXPORT_SET} NAMESPACE ${PROJECT_NAME}:: DESTINATION ${QLCPU_INSTALL_CONFIGDIR})

# pkg-config resolves the prefix from the .pc file's own folder.
file(RELATIVE_PATH QLCPU_PC_PREFIX_FROM_PCDIR /prefix/${QLCPU_INSTALL_PKGCONFIGDIR} /prefix)
string(REGEX REPLACE "/$" "" QLCPU_PC_PREFIX_FROM_PCDIR "${QLCPU_PC_PREFIX_FROM_PCDIR}")
if(CMAKE_DL_LIBS)
    set(QLCPU_PC_HOST_LIBS "-l${CMAKE_DL_LIBS}")
else()
    set(QLCPU_PC_HOST_LIBS "")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/QLCPU_PLC_KTR.pc.in
               ${PROJECT_BINARY_DIR}/package/stage/QLCPU_PLC_KTR.pc @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/package/QLCPU_PLC_KTR.pc
     INPUT ${PROJECT_BINARY_DIR}/package/stage/QLCPU_PLC_KTR.pc)
install(FILES ${PROJECT_BINARY_DIR}/package/QLCPU_PLC_KTR.pc DESTINATION ${QLCPU_INSTALL_PKGCONFIGDIR})

# --------------------------------------------------------- release archive

if(WIN32)
    set(QLCPU_PACKAGE_BUILD_DEFAULT ${QLCPU_WINDOWS_BUILD})
    set(QLCPU_PACKAGE_GENERATOR ZIP)
elseif(QLCPU_SANITIZE)
    set(QLCPU_PACKAGE_BUILD_DEFAULT linux-asan)
    set(QLCPU_PACKAGE_GENERATOR TGZ)
else()
    set(QLCPU_PACKAGE_BUILD_DEFAULT linux)
    set(QLCPU_PACKAGE_GENERATOR TGZ)
endif()
set(QLCPU_PACKAGE_BUILD ${QLCPU_PACKAGE_BUILD_DEFAULT} CACHE STRING
    "Build named in the release archive's file name")
set(QLCPU_PACKAGE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${QLCPU_PACKAGE_BUILD})

# An archive is unpacked where its user wants it, so its registry file names
# a documented place: the archive's folder unpacked in C:\ (Windows) or in
# /opt (Linux). Unpacked elsewhere, InstallPath is edited or the tree is
# installed with cmake --install instead.
if(WIN32)
    set(QLCPU_PACKAGE_ROOT_DEFAULT "C:/${QLCPU_PACKAGE_NAME}")
else()
    set(QLCPU_PACKAGE_ROOT_DEFAULT "/opt/${QLCPU_PACKAGE_NAME}")
endif()
set(QLCPU_PACKAGE_ROOT ${QLCPU_PACKAGE_ROOT_DEFAULT} CACHE STRING
    "Folder the release archive's registry file expects the archive unpacked to")

# Rewrites the staged registry file for the archive's place before CPack
# packs the staging tree, and the tracer's registration where it ships (the
# step is written only then: the script runs without a policy version).
set(QLCPU_PACKAGE_TRACE_REGISTRY "")
if(QLCPU_SHIP_TRACE_REGISTRY)
    set(QLCPU_PACKAGE_TRACE_REGISTRY "
qlcpu_trace_registry_text(text \"\${install_path}\" ${QLCPU_PACKAGE_WINDOWS}
    \"$<TARGET_FILE_NAME:${QLCPU_REFGEN_TARGET}>\" \"${QLTRACE_FILE_NAMES}\")
file(WRITE \"\${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${QLCPU_INSTALL_DATADIR}/${QLCPU_TRACE_REGISTRY_FILE_NAME}\"
     \"\${text}\")
")
endif()
if(QLCPU_SHIP_REGISTRY_FILE)
    set(QLCPU_PACKAGE_REGISTRY_SCRIPT ${PROJECT_BINARY_DIR}/package/PackageRegistryFile.cmake)
    file(GENERATE OUTPUT ${QLCPU_PACKAGE_REGISTRY_SCRIPT} CONTENT "
include(\"${CMAKE_CURRENT_LIST_DIR}/RegistryFile.cmake\")
qlcpu_registry_install_path(install_path \"${QLCPU_PACKAGE_ROOT}/${QLCPU_INSTALL_CODEGEN_PARENT}\"
    ${QLCPU_PACKAGE_WINDOWS})
set(staged \"\${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${QLCPU_INSTALL_DATADIR}/${QLCPU_REGISTRY_FILE_NAME}\")
if(NOT EXISTS \"\${staged}\")
    message(FATAL_ERROR \"The staged tree has no \${staged}\")
endif()
qlcpu_write_registry_file(\"\${staged}\" \"${QLCPU_REGISTRY_TEMPLATE}\" \"\${install_path}\"
    \"$<TARGET_FILE_NAME:${QLCPU_REFGEN_TARGET}>\")
${QLCPU_PACKAGE_TRACE_REGISTRY}")
    set(CPACK_PRE_BUILD_SCRIPTS ${QLCPU_PACKAGE_REGISTRY_SCRIPT})
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "${PROJECT_NAME} developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "KTR series CPU module of a PLC communication middleware, with a reference code generator")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR ${QLCPU_PACKAGE_GENERATOR})
set(CPACK_PACKAGE_FILE_NAME ${QLCPU_PACKAGE_NAME})
set(CPACK_PACKAGE_CHECKSUM SHA256)
include(CPack)

# ------------------------------------------------------------------- tests

if(QLCPU_TESTS)
    add_subdirectory(tests/install)
endif()
