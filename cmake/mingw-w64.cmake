# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling for 64-bit Windows with Debian's mingw-w64; tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Static runtime, so the programs run without the compiler's DLLs beside them;
# programs that link Qt's DLLs share the compiler's DLLs with them instead
# (QUILMO_MINGW_SHARED_RUNTIME), so that one C++ runtime serves both.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILMO_MINGW_SHARED_RUNTIME)
if(NOT QUILMO_MINGW_SHARED_RUNTIME)
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()
# Debian's wine64 package keeps its loader out of PATH.
find_program(QUILMO_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(QUILMO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILMO_WINE})
endif()
