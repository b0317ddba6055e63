# Makes or removes the short alias of a build tree that the tests name in
# InstallPath (Testing.cmake): a symbolic link ALIAS to TREE.
#
#   cmake -DALIAS=<link> -DTREE=<build tree> -DACTION=make|remove -P TestTreeAlias.cmake
#
# Only a link to TREE is ever replaced or removed; anything else in its
# place stops the tests with the reason.

if(IS_SYMLINK "${ALIAS}")
    file(READ_SYMLINK "${ALIAS}" target)
    if(NOT target STREQUAL TREE)
        message(FATAL_ERROR "${ALIAS} links to ${target}, not to this build tree ${TREE}; "
                            "remove it to run the tests of this tree")
    endif()
    file(REMOVE "${ALIAS}")
elseif(EXISTS "${ALIAS}")
    message(FATAL_ERROR "${ALIAS} is in the way of the build tree's short alias (the tests name "
                        "the tree through it, since the module reads at most 127 characters of "
                        "InstallPath); remove it")
endif()
if(ACTION STREQUAL "make")
    file(CREATE_LINK "${TREE}" "${ALIAS}" RESULT result SYMBOLIC)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot make the build tree's short alias ${ALIAS}: ${result}")
    endif()
endif()
