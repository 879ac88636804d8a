# The portable row work of scanning: built in both trees.
set(TARVLIB_TWAIN_SOURCES
    twain/TwainImage.cpp
    twain/TwainRows.cpp
    twain/TwainStrip.cpp
    twain/TwainMachine.cpp
)
# The scanner itself: Windows only.
if(TV_WINDOWS)
    list(APPEND TARVLIB_TWAIN_SOURCES
        twain/W32Twain.cpp
        twain/TwainLIB.cpp
    )
endif()
