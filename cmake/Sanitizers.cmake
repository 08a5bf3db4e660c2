# SPDX-License-Identifier: GPL-3.0-or-later
# Instrumented builds, for CI and for hunting memory errors by hand. Include
# this file after project() and before any target is defined: the options
# below reach every target of the tree, third-party code excepted.
#
#   -DQUILMO_SANITIZE=ON  AddressSanitizer and UndefinedBehaviorSanitizer; the
#                         first report ends the program with a failing status.
#                         Run the tests with
#                         LSAN_OPTIONS=suppressions=<source>/cmake/lsan.supp
#                         so leaks that system libraries keep until exit pass.
#   -DQUILMO_SANITIZE_THREAD=ON  ThreadSanitizer (not with the above: the
#                         two cannot share a program). Run with
#                         TSAN_OPTIONS="halt_on_error=1 exitcode=66" so the
#                         first data race ends the program with a failing status.
#   -DQUILMO_FUZZ=ON      libFuzzer coverage for the libraries, and the fuzz
#                         targets of fuzz/ (clang only).
option(QUILMO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUILMO_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
option(QUILMO_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)

if(QUILMO_SANITIZE)
    set(quilmo_sanitizer_flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_compile_options(${quilmo_sanitizer_flags})
    add_link_options(${quilmo_sanitizer_flags})
endif()

if(QUILMO_SANITIZE_THREAD)
    if(QUILMO_SANITIZE)
        message(FATAL_ERROR "QUILMO_SANITIZE_THREAD and QUILMO_SANITIZE cannot be combined")
    endif()
    set(quilmo_thread_sanitizer_flags -fsanitize=thread -fno-omit-frame-pointer)
    add_compile_options(${quilmo_thread_sanitizer_flags})
    add_link_options(${quilmo_thread_sanitizer_flags})
endif()

if(QUILMO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "QUILMO_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
    endif()
    # Coverage feedback for the code under test; only the fuzz targets
    # themselves link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()
