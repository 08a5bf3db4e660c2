# SPDX-License-Identifier: GPL-3.0-or-later
# Packs one resource module (run by quilmo_add_module's build step):
#   cmake -DSOURCE_DIR=<dir> -DNAMES=<a|b|...> -DSTAGING=<dir> -DOUTPUT=<file>
#         -DEPOCH=<seconds> -P PackModule.cmake
#
# The archive's bytes depend on the files' contents alone, so that two builds
# of the same sources make the same modules: each entry is read from a copy
# with fixed permissions (a checkout's follow the umask) dated EPOCH, and
# written by zip without the extra fields that carry the builder's user and
# the files' access times (-X), with the time in UTC (a ZIP stores local
# time). CMake's own tar writes both extra fields.
string(REPLACE "|" ";" names "${NAMES}")
file(REMOVE_RECURSE "${STAGING}")
file(MAKE_DIRECTORY "${STAGING}")
foreach(name IN LISTS names)
    file(COPY "${SOURCE_DIR}/${name}" DESTINATION "${STAGING}"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
execute_process(COMMAND touch -d "@${EPOCH}" -- ${names} WORKING_DIRECTORY "${STAGING}"
    RESULT_VARIABLE touched)
get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
file(REMOVE "${OUTPUT}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC "${ZIP}" -X -D -q "${OUTPUT}" -- ${names}
    WORKING_DIRECTORY "${STAGING}"
    RESULT_VARIABLE zipped)
if(NOT touched EQUAL 0 OR NOT zipped EQUAL 0)
    message(FATAL_ERROR "could not pack ${OUTPUT}")
endif()
