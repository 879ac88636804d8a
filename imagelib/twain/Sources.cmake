# The portable row work of scanning: built in both trees.
set(TARVLIB_TWAIN_SOURCES
    twain/TwainImage.cpp
    twain/TwainStrip.cpp
    twain/TwainMachine.cpp
)
