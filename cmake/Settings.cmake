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
option(TV_UNITY "Compile each library and test program in batches of sources" OFF)
set(TV_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")
# The test programs' own sources are optimised for compile time: their
# bodies are long runs of assertions, whose optimisation (and natively the
# sanitizers' instrumentation) cost about half of each tree's compile time
# for nothing the tests measure. The code under test keeps its flags in its
# libraries; the sanitizers still check test code. Natively -O0 halves the
# instrumented compile again and the tests run no slower; mingw compiles
# -Og as fast as -O0.
if(WIN32)
    set(tv_test_optimize_default -Og)
else()
    set(tv_test_optimize_default -O0)
endif()
set(TV_TEST_OPTIMIZE "${tv_test_optimize_default}" CACHE STRING "Optimisation of the test programs' own sources")

if(WIN32)
    set(TV_WINDOWS ON)
else()
    set(TV_WINDOWS OFF)
endif()

# The program's own folder in the Windows tree: Tarvelin.exe, Tarvlib.dll,
# the runtime DLLs and what the program reads and writes beside itself, as
# an installation ships them. Tests and tools are built elsewhere, so that
# the first open dialog (which starts in the program folder) lists only the
# program; wine-run.sh puts this folder on their DLL search path.
set(TV_PROGRAM_DIR ${CMAKE_BINARY_DIR}/program)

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

# For PE objects GCC trusts the register use of the copy of an inline or
# template function (a COMDAT) that it compiled itself, and keeps a caller's
# values in call-clobbered registers across the call (-fipa-ra, from -O2).
# The linker keeps one copy from any object, which may clobber more: one
# compiled at another level, or one whose unit inlined differently. The
# caller then reads garbage. Everything in the Windows tree, the test
# framework too, gives that up; on ELF GCC never trusts such copies.
if(TV_WINDOWS)
    add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-fno-ipa-ra>)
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
        ${CMAKE_SOURCE_DIR}/scripts/wine-test.sh)
else()
    find_package(GTest REQUIRED)
endif()

# Unity batches: a batch is one translation unit made of up to
# TV_UNITY_BATCH sources of a target, so what one source declares at file
# scope is seen by the sources after it. In sources (tests too):
#  - give file-local helpers names of their own, or put them in a namespace
#    named after the file (namespace pixblk1_test { ... }); two files with
#    a `static` or anonymous-namespace `clamp` or `Doc` clash;
#  - a test fixture in an anonymous namespace with its TEST_Fs outside it
#    fails with -Wsubobject-linkage: keep the TEST_Fs inside the file's
#    namespace (close it at the end of the file);
#  - no `using namespace` at file scope in a header, nor in a source before
#    its own names; prefer using-declarations inside functions;
#  - #undef a macro the file defines for itself at the end of the file.
# Adding a source shifts the batches after it, so a clash can show up in a
# file nobody touched: `make native win64` before pushing. A source that
# really cannot share a batch is named with tv_unity_alone().
function(tv_unity target)
    if(TV_UNITY)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TV_UNITY_BATCH})
    endif()
endfunction()

# tv_unity_alone(source ...) compiles the named sources on their own.
function(tv_unity_alone)
    set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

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
    tv_unity(${name})
    if(A_INCLUDES)
        target_include_directories(${name} PUBLIC ${A_INCLUDES})
    endif()
endfunction()

# At -Og and -O0 GCC calls the runtime's sqrt, which mingw-w64 rounds twice
# (x87, then double); the libraries always get the instruction's root, and
# so must reference code in the tests. Linked after tv_settings, whose
# -fno-fast-math would turn errno back on.
if(TV_WINDOWS)
    add_library(tv_test_settings INTERFACE)
    target_compile_options(tv_test_settings INTERFACE $<$<COMPILE_LANGUAGE:C,CXX>:-fno-math-errno>)
endif()

# tv_test(name [PORTABLE] SOURCES ... [LIBS ...] [TIMEOUT s] [SHARDS n])
# One test executable is one ctest entry under Wine, where a start costs about
# a second. Natively, SHARDS n runs the executable as n ctest entries, each
# with every n-th test (GoogleTest's sharding), so that ctest -j spreads a
# slow executable over the cores; name_1 ... name_n together run every test.
# PORTABLE: a test of portable computation with no thread, file or platform
# code of its own. The native tree runs it under the sanitizers; running it
# again under Wine repeated that work (a fifth of the Windows tree's compile
# and of its test stage), so the Windows tree leaves it out of its build and
# its tests unless TV_WINDOWS_PORTABLE_TESTS is on. What differs on Windows
# (threads, files, the shipped library, Win32) keeps its tests there.
set(TV_TEST_TIMEOUT 600 CACHE STRING "Seconds a test entry may run before it fails")
option(TV_WINDOWS_PORTABLE_TESTS "The Windows tree builds and runs the portable tests too" OFF)
if(NOT TV_WINDOWS OR TV_WINDOWS_PORTABLE_TESTS)
    set(TV_RUN_PORTABLE_TESTS ON)
else()
    set(TV_RUN_PORTABLE_TESTS OFF)
endif()
function(tv_test name)
    cmake_parse_arguments(A "NO_MAIN;PORTABLE" "TIMEOUT;SHARDS" "SOURCES;LIBS" ${ARGN})
    # Left out, it stays a target (outside `all`) so that the folder's
    # settings for it still apply; it is built on request only.
    set(left_out "")
    if(A_PORTABLE AND NOT TV_RUN_PORTABLE_TESTS)
        set(left_out EXCLUDE_FROM_ALL)
    endif()
    add_executable(${name} ${left_out} ${A_SOURCES})
    if(A_NO_MAIN)
        target_link_libraries(${name} PRIVATE tv_settings ${A_LIBS} GTest::gtest)
    else()
        target_link_libraries(${name} PRIVATE tv_settings ${A_LIBS} GTest::gtest_main)
    endif()
    if(left_out)
        return()
    endif()
    if(TV_TEST_OPTIMIZE)
        target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:${TV_TEST_OPTIMIZE}>)
    endif()
    if(TV_WINDOWS)
        target_link_options(${name} PRIVATE -static)
        target_link_libraries(${name} PRIVATE tv_test_settings)
    endif()
    tv_unity(${name})
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT ${TV_TEST_TIMEOUT})
    endif()
    if(A_SHARDS AND A_SHARDS GREATER 1 AND NOT TV_WINDOWS)
        math(EXPR last "${A_SHARDS} - 1")
        foreach(i RANGE ${last})
            math(EXPR n "${i} + 1")
            add_test(NAME ${name}_${n} COMMAND ${name} --gtest_color=no)
            set_tests_properties(${name}_${n} PROPERTIES TIMEOUT ${A_TIMEOUT}
                ENVIRONMENT "GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}")
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
    endif()
endfunction()

# tv_own_display(name) — the Windows test entry `name` needs the focus, the
# foreground window or the clipboard: it runs in a Wine prefix and an X
# display of its own (scripts/wine-test.sh, TV_WINE_OWN), so that such
# programs still run side by side rather than one at a time.
function(tv_own_display name)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT TV_WINE_OWN=1)
endfunction()

# tv_thread_test(name) — the test program `name` (one ctest entry) runs
# work on several threads: `make tsan` builds these alone and runs them under
# ThreadSanitizer.
function(tv_thread_test name)
    set_tests_properties(${name} PROPERTIES LABELS tsan)
    if(NOT TARGET thread_tests)
        add_custom_target(thread_tests)
    endif()
    add_dependencies(thread_tests ${name})
endfunction()

# tv_window_shots(name target filter) — the target's tests that match the
# gtest filter save window shots (fw::test::SaveWindowShot), which
# scripts/window-shots.sh compares with the PNGs in the calling folder's
# baselines/ (taken under the same Wine and fonts; TV_SMOKE_BASELINES=update
# retakes them). Windows tree only.
# MANAGED_COPY: the shots run a copy of the program named after the entry,
# so that the program itself may run without a window manager (wine-run.sh
# --unmanaged, by program name) while the shots keep the manager's frames.
function(tv_window_shots name target filter)
    if(NOT TV_WINDOWS)
        return()
    endif()
    set(exe $<TARGET_FILE:${target}>)
    if("MANAGED_COPY" IN_LIST ARGN)
        set(exe ${CMAKE_CURRENT_BINARY_DIR}/${name}.exe)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${exe})
    endif()
    add_test(NAME ${name}
        COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/window-shots.sh ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh
                ${exe} "${filter}"
                ${CMAKE_CURRENT_BINARY_DIR}/shots ${CMAKE_CURRENT_SOURCE_DIR}/baselines)
    # The shots run the same program in the same folder as its own entry
    # (files beside it): never both at once.
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 RESOURCE_LOCK ${target})
    if(TEST ${target})
        set_property(TEST ${target} APPEND PROPERTY RESOURCE_LOCK ${target})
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

# The benchmark library for Windows, built from Debian's source when it was
# fetched (make bench-win64 fetches it into the Makefile's cache and names
# the folder here); without it there are no Windows benchmarks.
if(TV_WINDOWS)
    set(TV_BENCHMARK_SOURCE "$ENV{HOME}/.cache/tarvelin/benchmark-src" CACHE PATH "benchmark library source tree")
    if(EXISTS ${TV_BENCHMARK_SOURCE}/CMakeLists.txt AND NOT TARGET benchmark::benchmark_main)
        set(BENCHMARK_ENABLE_TESTING OFF CACHE BOOL "" FORCE)
        set(BENCHMARK_ENABLE_GTEST_TESTS OFF CACHE BOOL "" FORCE)
        set(BENCHMARK_ENABLE_INSTALL OFF CACHE BOOL "" FORCE)
        set(BENCHMARK_ENABLE_WERROR OFF CACHE BOOL "" FORCE)
        # Debian's source reads no version from git: the project's own.
        set(GIT_VERSION "0.0.0")
        add_subdirectory(${TV_BENCHMARK_SOURCE} ${CMAKE_BINARY_DIR}/_benchmark EXCLUDE_FROM_ALL)
    endif()
endif()

# tv_benchmark(name SOURCES ... [LIBS ...] [WINDOWS]) — native, release, not
# part of make test. WINDOWS: also built in the Windows tree (outside `all`)
# when the library's source is there, and run under Wine by make bench-win64.
function(tv_benchmark name)
    cmake_parse_arguments(W "WINDOWS" "" "" ${ARGN})
    if(TV_WINDOWS AND W_WINDOWS AND TARGET benchmark::benchmark_main)
        cmake_parse_arguments(A "WINDOWS" "" "SOURCES;LIBS" ${ARGN})
        add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
        target_link_libraries(${name} PRIVATE tv_settings ${A_LIBS} benchmark::benchmark_main)
        if(NOT TARGET win_benchmarks)
            add_custom_target(win_benchmarks)
        endif()
        add_dependencies(win_benchmarks ${name})
        return()
    endif()
    if(NOT TV_BENCH)
        return()
    endif()
    cmake_parse_arguments(A "WINDOWS" "" "SOURCES;LIBS" ${ARGN})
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
# The replay driver is compiled once and linked into every replay program
# (it was compiled anew for each of them: about 3 s a harness under ASan).
if(NOT TV_WINDOWS AND NOT TV_FUZZ)
    add_library(tv_fuzz_replay_main STATIC ${TV_FUZZ_DRIVER})
    target_link_libraries(tv_fuzz_replay_main PRIVATE tv_settings)
endif()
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
        # `fuzzers` builds the harnesses alone, without the test programs.
        if(NOT TARGET fuzzers)
            add_custom_target(fuzzers)
        endif()
        add_dependencies(fuzzers fuzz_${name})
    else()
        add_executable(fuzz_replay_${name} ${A_SOURCES})
        target_link_libraries(fuzz_replay_${name} PRIVATE tv_settings ${A_LIBS} tv_fuzz_replay_main)
        if(TV_TEST_OPTIMIZE)
            target_compile_options(fuzz_replay_${name} PRIVATE ${TV_TEST_OPTIMIZE})
        endif()
        add_test(NAME fuzz_replay_${name}
                 COMMAND fuzz_replay_${name} ${TV_FUZZ_CORPUS}/${name})
        set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT ${TV_TEST_TIMEOUT})
    endif()
endfunction()
