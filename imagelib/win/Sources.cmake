# The Win32 half of the library's face: wrapper layer, section bitmaps,
# preview thread, file dialogs and their default pages.
set(TARVLIB_WIN_SOURCES
    win/W32Api.cpp
    win/W32Wnd.cpp
    win/W32Dialog.cpp
    win/W32FileDialog.cpp
    win/W32Thread.cpp
    win/W32NumEdit.cpp
    win/W32Bmp.cpp
    win/QVFilePreview.cpp
    win/DefaultPages.cpp
    win/QVFileDialog.cpp
    win/FileDialogs.cpp
)
# Dialog templates: linked into Tarvlib.dll, and into test programs that
# link the static library.
set(TARVLIB_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/Tarvlib.rc)
