# Every public header says at its top which C++ standard it needs
# ("Needs C++NN"), and, where a macro lets it do with less, "C++MM with
# MACRO defined". Each header is compiled alone, as the only include of a
# translation unit, at each standard it states, with every warning an
# error: a header that uses more than it says, or says nothing, fails here
# before a host's compiler meets it.
#
# Variables: CXX (the build's C++ compiler), INCLUDE_DIR (the public headers'
# folder, which holds qlcpu_ktr/), WORK (a folder for the translation units).

file(GLOB headers "${INCLUDE_DIR}/qlcpu_ktr/*.h")
if(NOT headers)
    message(FATAL_ERROR "no public headers in ${INCLUDE_DIR}/qlcpu_ktr")
endif()
file(MAKE_DIRECTORY "${WORK}")

# Compiles <header> at -std=c++<standard> with the further flags; appends to
# `failures` on error.
function(qlcpu_compile_header header standard)
    get_filename_component(name "${header}" NAME)
    string(JOIN " " what "C++${standard}" ${ARGN})
    set(unit "${WORK}/${name}.c++${standard}.cpp")
    file(WRITE "${unit}" "#include <qlcpu_ktr/${name}>\n")
    execute_process(COMMAND "${CXX}" -std=c++${standard} ${ARGN} -Wall -Wextra -Wpedantic -Werror
                            -fsyntax-only "-I${INCLUDE_DIR}" "${unit}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
        message(STATUS "${name}: ${what}")
    else()
        string(APPEND failures "${name} does not compile as ${what}, as its top "
               "comment says it does:\n${output}\n")
        set(failures "${failures}" PARENT_SCOPE)
    endif()
endfunction()

set(failures)
foreach(header IN LISTS headers)
    # The leading comment, up to the include guard.
    file(READ "${header}" text)
    string(FIND "${text}" "#ifndef" guard)
    string(SUBSTRING "${text}" 0 ${guard} comment)
    string(REGEX REPLACE "\n// *" " " comment "${comment}")
    if(NOT comment MATCHES "Needs C\\+\\+([0-9]+)")
        string(APPEND failures "${header} does not say which C++ standard it needs "
               "(\"Needs C++NN\" in its top comment)\n")
        continue()
    endif()
    qlcpu_compile_header("${header}" ${CMAKE_MATCH_1})
    if(comment MATCHES "C\\+\\+([0-9]+) with ([A-Z_]+) defined")
        qlcpu_compile_header("${header}" ${CMAKE_MATCH_1} -D${CMAKE_MATCH_2})
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
