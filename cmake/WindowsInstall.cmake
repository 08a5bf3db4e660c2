# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` lays out for Windows: one folder that runs as it is
# (the portable zip and the installer hold it). The programs and the
# language modules side by side, with the DLLs of Qt and of the compiler's
# runtime and the Qt plugins the window loads; Qt's own translations in
# translations\, where qt.conf points Qt.
set(QUILMO_WINDOWS_QT "" CACHE PATH "The Qt for Windows the build links")
install(TARGETS quilmo quilmo-convert RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/bin/SLOVAK.DLL ${CMAKE_BINARY_DIR}/bin/CZECH.DLL DESTINATION .)
foreach(library Core Gui Widgets)
    install(FILES ${QUILMO_WINDOWS_QT}/bin/Qt6${library}.dll DESTINATION .)
endforeach()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE cxx_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
    OUTPUT_VARIABLE gcc_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
    OUTPUT_VARIABLE thread_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
install(FILES ${cxx_runtime} ${gcc_runtime} ${thread_runtime} DESTINATION .)
install(FILES ${QUILMO_WINDOWS_QT}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${QUILMO_WINDOWS_QT}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)
# The About picture is a GIF; GIF is a plugin in Qt 6.
install(FILES ${QUILMO_WINDOWS_QT}/plugins/imageformats/qgif.dll ${QUILMO_WINDOWS_QT}/plugins/imageformats/qico.dll
    DESTINATION imageformats)
file(GLOB qt_translations /usr/share/qt6/translations/qtbase_sk.qm /usr/share/qt6/translations/qtbase_cs.qm)
install(FILES ${qt_translations} DESTINATION translations)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/qt.conf DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
