# Every DLL of a Windows build is linked with the runtime of the win32
# threads model, and none with winpthreads, which the posix model's libgcc
# and libstdc++ pull in: winpthreads keeps a Windows TLS index from each
# load of a DLL (cmake/toolchain-mingw.cmake). Under 32-bit Wine the lost
# indexes show in library_cycle_tests; 64-bit Wine loads such a DLL
# thousands of times without a trace, so the DLLs' symbols decide.
#
# Variables: BIN_DIR (the build's bin folder, searched with its subfolders),
# MODULE and REFGEN (the module and the reference code generator, which must
# be among the DLLs found), OBJDUMP (the toolchain's objdump).

file(GLOB_RECURSE dlls "${BIN_DIR}/*.dll")
foreach(required IN ITEMS "${MODULE}" "${REFGEN}")
    list(FIND dlls "${required}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${required} is not among the DLLs below ${BIN_DIR}")
    endif()
endforeach()

set(posix_model)
foreach(dll IN LISTS dlls)
    execute_process(COMMAND ${OBJDUMP} -t "${dll}" OUTPUT_VARIABLE symbols
                    ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -t ${dll} failed (${result}): ${errors}")
    endif()
    # Every DLL has its entry point among its symbols; without them there is
    # nothing to judge by.
    if(NOT symbols MATCHES "DllMainCRTStartup")
        message(FATAL_ERROR "${dll} has no symbol table to judge its threads model by")
    endif()
    if(symbols MATCHES " _?(pthread_[A-Za-z_]+)")
        list(APPEND posix_model "${dll} (${CMAKE_MATCH_1})")
    endif()
endforeach()

list(LENGTH dlls count)
if(posix_model)
    list(JOIN posix_model "\n  " named)
    message(FATAL_ERROR "linked with winpthreads (the posix threads model), not the win32 "
                        "model's runtime:\n  ${named}")
endif()
message(STATUS "${count} DLLs, each with the win32 threads model's runtime")
