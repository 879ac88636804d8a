# The helpers shared by the format folders, added to tarvlib once.
get_property(tv_fmt_common_added GLOBAL PROPERTY TV_FMT_COMMON_ADDED)
if(NOT tv_fmt_common_added)
    target_sources(tarvlib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BandReader.cpp)
    tv_test(tarvlib_format_common_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/RowPackTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/CodecBaseTest.cpp LIBS tarvlib)
    set_property(GLOBAL PROPERTY TV_FMT_COMMON_ADDED ON)
endif()
