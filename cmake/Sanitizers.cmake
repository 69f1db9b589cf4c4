# Sanitizer and fuzzing builds.
#
# CORVID_SANITIZE: address and undefined-behaviour sanitizers (gcc or clang); every undefined
# behaviour stops the program. CORVID_THREAD_SANITIZE: the thread sanitizer. CORVID_FUZZ adds
# libFuzzer's coverage instrumentation to the address-sanitizer build, so the fuzz targets in
# tests/fuzz link against the same libraries the sanitizer tests run, with no build of their own.
if(CORVID_SANITIZE AND CORVID_THREAD_SANITIZE)
    message(FATAL_ERROR "CORVID_SANITIZE and CORVID_THREAD_SANITIZE need separate build folders")
endif()
if(CORVID_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "CORVID_FUZZ needs clang (libFuzzer): configure with CXX=clang++")
    endif()
    if(NOT CORVID_SANITIZE)
        message(FATAL_ERROR "CORVID_FUZZ builds on the address-sanitizer build: add -DCORVID_SANITIZE=ON")
    endif()
endif()

if(CORVID_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(CORVID_THREAD_SANITIZE)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
if(CORVID_FUZZ)
    # Coverage feedback from every library; only the fuzz targets link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
