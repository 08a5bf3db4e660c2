# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` lays out under the prefix: the two programs, the
# language modules in the program's data folder (found as ../share/quilmo
# from the program's folder), and the desktop integration.
include(GNUInstallDirs)

install(TARGETS quilmo quilmo-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/SLOVAK.DLL ${CMAKE_BINARY_DIR}/bin/CZECH.DLL OPTIONAL
    DESTINATION ${CMAKE_INSTALL_DATADIR}/quilmo)

set(app_id org.quilmo.Quilmo)
install(FILES ${PROJECT_SOURCE_DIR}/data/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${QUILMO_ICON_SIZES})
    install(FILES ${CMAKE_BINARY_DIR}/data/icons/quilmo-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${app_id}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/quilmo.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${app_id}.svg)
install(FILES ${PROJECT_SOURCE_DIR}/data/quilmo.1 ${PROJECT_SOURCE_DIR}/data/quilmo-convert.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The user guide, with the pictures it shows; quilmo(1) sends readers to it.
set(guide_pictures)
foreach(window main-window characters-editor language-dialog about)
    foreach(language en sk cs)
        list(APPEND guide_pictures ${PROJECT_SOURCE_DIR}/docs/${window}-${language}.png)
    endforeach()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/docs/USER_GUIDE.md ${guide_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Completion of both programs' options and file names in bash and zsh, where
# the shells' packages look for them.
install(FILES ${PROJECT_SOURCE_DIR}/data/completion/quilmo.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quilmo)
install(FILES ${PROJECT_SOURCE_DIR}/data/completion/quilmo.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quilmo-convert)
install(FILES ${PROJECT_SOURCE_DIR}/data/completion/_quilmo ${PROJECT_SOURCE_DIR}/data/completion/_quilmo-convert
    DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
