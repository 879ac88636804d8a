# Shared compile settings and helpers for every target of the project.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(TV_WERROR "Treat warnings as errors" OFF)
option(TV_SANITIZE "Build native code with ASan and UBSan" OFF)
option(TV_TSAN "Build native code with ThreadSanitizer" OFF)
option(TV_BENCH "Build the benchmarks" OFF)
option(TV_FUZZ "Build the libFuzzer harnesses (clang)" OFF)

if(WIN32)
    set(TV_WINDOWS ON)
else()
    set(TV_WINDOWS OFF)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Sanitizers apply to everything in the native tree, so that test
# frameworks and our code agree on the runtime.
if(NOT TV_WINDOWS)
    if(TV_SANITIZE)
        add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        add_link_options(-fsanitize=address,undefined)
    elseif(TV_FUZZ)
        # Libraries carry coverage so that libFuzzer sees past the harness.
        add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        add_link_options(-fsanitize=address,undefined)
    elseif(TV_TSAN)
        add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
        add_link_options(-fsanitize=thread)
    endif()
endif()

# Flags for the project's own code only (not for third-party sources).
# clang (fuzzing builds only) cannot produce CP932 literals; those builds
# keep UTF-8 text.
add_library(tv_settings INTERFACE)
target_include_directories(tv_settings INTERFACE ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_options(tv_settings INTERFACE
    -Wall -Wextra
    $<$<CXX_COMPILER_ID:GNU>:-finput-charset=UTF-8 -fexec-charset=CP932>
    -ffp-contract=off -fno-fast-math)
if(TV_WERROR)
    target_compile_options(tv_settings INTERFACE -Werror)
endif()
if(TV_WINDOWS)
    target_compile_definitions(tv_settings INTERFACE
        STRICT NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0800)
    target_link_options(tv_settings INTERFACE -static)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Deps.cmake)

# Test framework: Debian's package natively, built from Debian's source for mingw.
if(TV_WINDOWS)
    set(TV_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(${TV_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
    foreach(t gtest gtest_main gmock gmock_main)
        if(TARGET ${t})
            target_link_options(${t} PUBLIC -static)
        endif()
    endforeach()
    # One Wine prefix per build tree.
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
else()
    find_package(GTest REQUIRED)
endif()

# tv_library(name [PORTABLE] SOURCES ... [LIBS ...])
# A portable library builds in both trees and never includes windows.h.
function(tv_library name)
    cmake_parse_arguments(A "PORTABLE;SHARED" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
    if(A_SHARED)
        add_library(${name} SHARED ${A_SOURCES})
    else()
        add_library(${name} STATIC ${A_SOURCES})
    endif()
    target_link_libraries(${name} PUBLIC tv_settings ${A_LIBS})
    if(A_INCLUDES)
        target_include_directories(${name} PUBLIC ${A_INCLUDES})
    endif()
endfunction()

# tv_test(name SOURCES ... [LIBS ...])
# One test executable is one ctest entry: a Wine start costs about a second.
function(tv_test name)
    cmake_parse_arguments(A "NO_MAIN" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    if(A_NO_MAIN)
        target_link_libraries(${name} PRIVATE tv_settings ${A_LIBS} GTest::gtest GTest::gmock)
    else()
        target_link_libraries(${name} PRIVATE tv_settings ${A_LIBS} GTest::gtest_main GTest::gmock)
    endif()
    if(TV_WINDOWS)
        target_link_options(${name} PRIVATE -static)
    endif()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    if(A_TIMEOUT)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
    else()
        set_tests_properties(${name} PROPERTIES TIMEOUT 600)
    endif()
endfunction()

# tv_vector_forms(target files...) — files compiled once per vector form
# (the ones named *Avx2.cpp switch instruction sets per function). They stay
# out of unity batches, where a target switch or a body included twice would
# reach other files. Windows' 64-bit stack keeps 16 bytes of alignment, less
# than 256-bit spills expect, so there the assembler writes every vector move
# as an unaligned one.
function(tv_vector_forms target)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    if(TV_WINDOWS)
        foreach(f ${ARGN})
            if(f MATCHES "Avx2\\.cpp$")
                set_source_files_properties(${f} TARGET_DIRECTORY ${target} PROPERTIES
                    COMPILE_OPTIONS "-Wa,-muse-unaligned-vector-move")
            endif()
        endforeach()
    endif()
endfunction()

# tv_benchmark(name SOURCES ... [LIBS ...]) — native, release, not part of make test.
function(tv_benchmark name)
    if(NOT TV_BENCH)
        return()
    endif()
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE tv_settings ${A_LIBS} benchmark::benchmark_main)
endfunction()

# tv_fuzzer(name SOURCES ... [LIBS ...])
# A harness defines LLVMFuzzerTestOneInput. With TV_FUZZ (clang) it becomes
# a libFuzzer binary fuzz_<name>; in the native test tree it is linked with a
# driver that replays its seed corpus (fuzz/corpus/<name>/) as a regression
# test. Not built for Windows.
set(TV_FUZZ_DRIVER ${CMAKE_CURRENT_LIST_DIR}/../scripts/fuzz_replay_main.cpp)
set(TV_FUZZ_CORPUS ${CMAKE_CURRENT_LIST_DIR}/../fuzz/corpus)
function(tv_fuzzer name)
    if(TV_WINDOWS)
        return()
    endif()
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    if(TV_FUZZ)
        add_executable(fuzz_${name} ${A_SOURCES})
        target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(fuzz_${name} PRIVATE tv_settings ${A_LIBS})
        set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    else()
        add_executable(fuzz_replay_${name} ${A_SOURCES} ${TV_FUZZ_DRIVER})
        target_link_libraries(fuzz_replay_${name} PRIVATE tv_settings ${A_LIBS})
        add_test(NAME fuzz_replay_${name}
                 COMMAND fuzz_replay_${name} ${TV_FUZZ_CORPUS}/${name})
        set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 600)
    endif()
endfunction()
