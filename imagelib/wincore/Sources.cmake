# Sources of the portable cores behind the file dialogs, the preview and
# the packed DIB; natively the page and dialog factories are empty.
set(TARVLIB_WINCORE_SOURCES
    wincore/SelectionText.cpp
    wincore/PageTexts.cpp
    wincore/EntryChoice.cpp
    wincore/WindowPlace.cpp
    wincore/QVImageSink.cpp
    wincore/QVBmpIO.cpp
    wincore/QVPreBmp.cpp
    wincore/PackedDib.cpp
    wincore/PreviewJob.cpp
)
if(NOT TV_WINDOWS)
    list(APPEND TARVLIB_WINCORE_SOURCES wincore/NoPages.cpp)
endif()
