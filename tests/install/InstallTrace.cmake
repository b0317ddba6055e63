# The installed qlhost with --trace on D100 shows the module's calls into the
# installed reference code generator, made through the installed tracer.
#
# -DTREE (the installed prefix) -DWORK -DWINDOWS -DWINE_RUN

include(${CMAKE_CURRENT_LIST_DIR}/InstallTestSupport.cmake)

qlcpu_expect_trace_d100("${TREE}" "${WINDOWS}" "${WINE_RUN}" "${WORK}/trace-installed")
