# Installs the build tree into an empty prefix and checks the tree: exactly
# the expected files, and a registry file whose InstallPath is the prefix's
# bin folder. Keeps a copy of the install manifest for the archive test.
#
# -DBUILD_DIR -DWORK -DPREFIX -DEXPECTED (files relative to the prefix,
# separated by |) -DWINDOWS -DSHIPS_REGISTRY -DSHIPS_TRACE_REGISTRY

include(${CMAKE_CURRENT_LIST_DIR}/InstallTestSupport.cmake)

file(REMOVE_RECURSE "${PREFIX}")
file(MAKE_DIRECTORY "${WORK}")
qlcpu_run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}")
file(COPY_FILE "${BUILD_DIR}/install_manifest.txt" "${WORK}/install_manifest.txt")

# 1. Exactly the expected files.
string(REPLACE "|" ";" expected "${EXPECTED}")
list(SORT expected)
qlcpu_tree_files(installed "${PREFIX}")
qlcpu_expect_same_list("installed files" "${expected}" "${installed}")

# 2. The manifest lists the same files.
qlcpu_manifest_files(manifest "${WORK}/install_manifest.txt" "${PREFIX}")
qlcpu_expect_same_list("install manifest" "${expected}" "${manifest}")

# 3. The registry file names this tree's code generator folder.
if(SHIPS_REGISTRY)
    if(WINDOWS)
        string(REPLACE "/" "\\" bin "Z:${PREFIX}/bin/")
    else()
        set(bin "${PREFIX}/bin/")
    endif()
    qlcpu_expect_install_path("${PREFIX}/share/QLCPU_PLC_KTR/QLRefCodeGen.reg" "${bin}")
    if(SHIPS_TRACE_REGISTRY)
        qlcpu_expect_install_path("${PREFIX}/share/QLCPU_PLC_KTR/QLTraceCodeGen.reg" "${bin}")
    endif()
endif()

# 4. The package config and the pkg-config file find the prefix from their
#    own place: no absolute path in either.
file(STRINGS "${PREFIX}/lib/pkgconfig/QLCPU_PLC_KTR.pc" absolute REGEX "^[A-Za-z]+=/")
if(absolute)
    message(FATAL_ERROR "the pkg-config file holds absolute paths:\n${absolute}")
endif()
file(STRINGS "${PREFIX}/lib/cmake/QLCPU_PLC_KTR/QLCPU_PLC_KTRConfig.cmake" absolute
     REGEX "\"/")
if(absolute)
    message(FATAL_ERROR "the package config holds absolute paths:\n${absolute}")
endif()

# 5. pkg-config (where the machine has it) resolves the headers and the
#    module inside the prefix.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
    set(ENV{PKG_CONFIG_PATH} "${PREFIX}/lib/pkgconfig")
    execute_process(COMMAND "${PKG_CONFIG}" --variable=module QLCPU_PLC_KTR
                    OUTPUT_VARIABLE module OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND "${PKG_CONFIG}" --cflags-only-I QLCPU_PLC_KTR
                    OUTPUT_VARIABLE include OUTPUT_STRIP_TRAILING_WHITESPACE)
    # pkg-config quotes the flags for a shell: a backslash before each byte
    # it holds special, those beyond ASCII included.
    string(REGEX REPLACE "^-I" "" include "${include}")
    string(REGEX REPLACE "\\\\(.)" "\\1" include "${include}")
    if(NOT EXISTS "${module}" OR NOT EXISTS "${include}/qlcpu_ktr/QLCPU_PLC_KTR.h")
        message(FATAL_ERROR "pkg-config names no installed module or headers: '${module}', "
                            "'${include}'")
    endif()
endif()
