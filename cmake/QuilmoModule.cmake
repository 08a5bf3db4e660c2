# SPDX-License-Identifier: GPL-3.0-or-later
set(QUILMO_PACK_MODULE "${CMAKE_CURRENT_LIST_DIR}/PackModule.cmake")

# The time every module entry carries: SOURCE_DATE_EPOCH when the build is
# given one (a package build is), else the last commit's, so that two builds
# of the same sources make the same modules.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(QUILMO_MODULE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE QUILMO_MODULE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT QUILMO_MODULE_EPOCH MATCHES "^[0-9]+$" OR QUILMO_MODULE_EPOCH LESS 315532800)
    set(QUILMO_MODULE_EPOCH 315532800) # 1980-01-01, the earliest time a ZIP holds
endif()
find_program(QUILMO_ZIP zip REQUIRED)

# quilmo_add_module(TARGET <target> OUTPUT <file> SOURCE_DIR <dir>)
#
# Packs every file of SOURCE_DIR (not its subfolders) into a ZIP archive, each
# under its own file name, so the resource module reader finds it by that
# name. The target is built by default and repacks whenever a file changes;
# adding or removing a file re-runs the configure step.
#
# Where Qt Svg is missing (the Windows build), QUILMO_PICTURE_RENDERER names
# the build host's quilmo-render-icon: each SVG picture is then packed, under
# its own name, as the PNG set that tool renders from it (every size and
# scale it is drawn at), so designs name the same pictures everywhere.
function(quilmo_add_module)
    cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TARGET;OUTPUT;SOURCE_DIR" "")
    if(NOT ARG_TARGET OR NOT ARG_OUTPUT OR NOT ARG_SOURCE_DIR)
        message(FATAL_ERROR "quilmo_add_module needs TARGET, OUTPUT and SOURCE_DIR")
    endif()
    get_filename_component(source_dir "${ARG_SOURCE_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(output "${ARG_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    get_filename_component(output_dir "${output}" DIRECTORY)

    file(GLOB names CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE "${source_dir}" "${source_dir}/*")
    # Dot files are editor and VCS leftovers, never resources.
    list(FILTER names EXCLUDE REGEX "^\\.")
    if(NOT names)
        message(FATAL_ERROR "quilmo_add_module: no files in ${source_dir}")
    endif()
    list(TRANSFORM names PREPEND "${source_dir}/" OUTPUT_VARIABLE paths)

    set(pack_dir "${source_dir}")
    set(render_commands)
    set(svg_names ${names})
    list(FILTER svg_names INCLUDE REGEX "\\.svg$")
    if(QUILMO_PICTURE_RENDERER AND svg_names)
        set(pack_dir "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_files")
        list(APPEND render_commands COMMAND "${CMAKE_COMMAND}" -E rm -rf "${pack_dir}"
            COMMAND "${CMAKE_COMMAND}" -E copy_directory "${source_dir}" "${pack_dir}")
        foreach(name ${svg_names})
            # The window icon's sizes besides the drawing's own scales (TForm's Icon).
            list(APPEND render_commands COMMAND "${QUILMO_PICTURE_RENDERER}" --set "${source_dir}/${name}"
                "${pack_dir}/${name}" 16 24 32 48 64 128 256)
        endforeach()
        list(APPEND paths "${QUILMO_PICTURE_RENDERER}")
    endif()

    string(REPLACE ";" "|" name_list "${names}")
    add_custom_command(
        OUTPUT "${output}"
        ${render_commands}
        COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${pack_dir}" "-DNAMES=${name_list}"
                "-DSTAGING=${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}.files" "-DOUTPUT=${output}"
                "-DEPOCH=${QUILMO_MODULE_EPOCH}" "-DZIP=${QUILMO_ZIP}" -P "${QUILMO_PACK_MODULE}"
        WORKING_DIRECTORY "${source_dir}"
        DEPENDS ${paths} "${QUILMO_PACK_MODULE}"
        COMMENT "Packing resource module ${ARG_TARGET}"
        VERBATIM
    )
    add_custom_target(${ARG_TARGET} ALL DEPENDS "${output}")
endfunction()
