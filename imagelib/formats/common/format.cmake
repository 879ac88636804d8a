# One format folder: its sources in tarvlib, its test program
# tarvlib_<fmt>_tests, its fuzzers (imagelib/fuzz/fuzz_<name>.cpp) and, on
# Windows, its option pages (PAGES <name>: <name>.cpp and <name>.rc).
function(tarvlib_format fmt)
    cmake_parse_arguments(A "" "PAGES" "SOURCES;TESTS;FUZZERS" ${ARGN})
    target_sources(tarvlib PRIVATE ${A_SOURCES})
    tv_test(tarvlib_${fmt}_tests SOURCES ${A_TESTS} LIBS tarvlib)
    foreach(f ${A_FUZZERS})
        tv_fuzzer(${f} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/../../fuzz/fuzz_${f}.cpp LIBS tarvlib)
    endforeach()
    if(TV_WINDOWS AND A_PAGES)
        target_sources(tarvlib PRIVATE ${A_PAGES}.cpp)
        set_property(GLOBAL APPEND PROPERTY TARVLIB_RESOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${A_PAGES}.rc)
    endif()
endfunction()
