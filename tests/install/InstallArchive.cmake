# Makes the release archive with CPack and checks it: one top folder named
# for the version and the build, holding exactly the files of the install
# manifest, and a registry file that names the archive's documented place.
#
# -DBUILD_DIR -DWORK -DPREFIX -DPACKAGE_NAME -DGENERATOR (ZIP or TGZ)
# -DPACKAGE_ROOT -DWINDOWS -DSHIPS_REGISTRY -DSHIPS_TRACE_REGISTRY

include(${CMAKE_CURRENT_LIST_DIR}/InstallTestSupport.cmake)

set(package_dir "${WORK}/package")
if(GENERATOR STREQUAL "ZIP")
    set(archive "${package_dir}/${PACKAGE_NAME}.zip")
else()
    set(archive "${package_dir}/${PACKAGE_NAME}.tar.gz")
endif()
file(REMOVE_RECURSE "${package_dir}")

# 1. One command makes the archive.
qlcpu_run("${CMAKE_CPACK_COMMAND}" --config "${BUILD_DIR}/CPackConfig.cmake" -B "${package_dir}")
if(NOT EXISTS "${archive}")
    file(GLOB made "${package_dir}/*")
    message(FATAL_ERROR "no ${archive}; CPack made: ${made}")
endif()

# 2. Its files are those of the install manifest, under one top folder.
set(unpacked "${WORK}/unpacked")
file(REMOVE_RECURSE "${unpacked}")
file(MAKE_DIRECTORY "${unpacked}")
qlcpu_run(${CMAKE_COMMAND} -E chdir "${unpacked}" ${CMAKE_COMMAND} -E tar xf "${archive}")
file(GLOB top RELATIVE "${unpacked}" "${unpacked}/*")
if(NOT top STREQUAL PACKAGE_NAME)
    message(FATAL_ERROR "the archive's top folder is '${top}', expected '${PACKAGE_NAME}'")
endif()
qlcpu_tree_files(packed "${unpacked}/${PACKAGE_NAME}")
qlcpu_manifest_files(installed "${WORK}/install_manifest.txt" "${PREFIX}")
qlcpu_expect_same_list("archive and install manifest" "${installed}" "${packed}")

# 3. Byte for byte the installed files, but for the registry files'
#    InstallPath.
set(registry share/QLCPU_PLC_KTR/QLRefCodeGen.reg)
set(trace_registry share/QLCPU_PLC_KTR/QLTraceCodeGen.reg)
foreach(file ${installed})
    if(file STREQUAL registry OR file STREQUAL trace_registry)
        continue()
    endif()
    file(SHA256 "${PREFIX}/${file}" installed_hash)
    file(SHA256 "${unpacked}/${PACKAGE_NAME}/${file}" packed_hash)
    if(NOT installed_hash STREQUAL packed_hash)
        message(FATAL_ERROR "the archive's ${file} differs from the installed one")
    endif()
endforeach()
if(SHIPS_REGISTRY)
    if(WINDOWS)
        string(REPLACE "/" "\\" bin "${PACKAGE_ROOT}/bin/")
    else()
        set(bin "${PACKAGE_ROOT}/bin/")
    endif()
    qlcpu_expect_install_path("${unpacked}/${PACKAGE_NAME}/${registry}" "${bin}")
    if(SHIPS_TRACE_REGISTRY)
        qlcpu_expect_install_path("${unpacked}/${PACKAGE_NAME}/${trace_registry}" "${bin}")
    endif()
endif()
