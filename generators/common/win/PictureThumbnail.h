#pragma once
// The picture of the 3D generators in their dialogs: read from an image
// file by the shared rules, and shown as a thumbnail.
#include <windows.h>

#include <functional>

#include "generators/common/Picture3D.h"

class CWnd;

namespace generators {

struct PictureThumbnail {
    // A bitmap of the area filled with the face colour.
    static HBITMAP create(int width, int height);
    // The picture fitted into the bitmap (black around it).
    static void draw(HBITMAP bitmap, int width, int height, const QV::Picture3D& picture);
    // The whole bitmap in one colour (a plain-colour picture).
    static void fill(HBITMAP bitmap, int width, int height, COLORREF colour);

    // Reads the file into the picture. A path that may not be opened (UNC,
    // device), a file that cannot be read and a picture too large answer
    // false after the message "ﾃｸｽﾁｬﾌｧｲﾙ'name.ext'が読めません。..." with
    // the caption "ﾏｯﾋﾟﾝｸﾞ ｴﾗｰ"; the picture is then unchanged.
    static bool load(CWnd* owner, const char* path, QV::Picture3D& picture);

    // The image file dialog; true with the chosen path (at most MAX_PATH
    // bytes). The shell installs the program's dialog; a test's one goes
    // first while set.
    static bool askFile(char* path);
    static void setFileDialog(std::function<bool(char* path)> ask);
    static void setFileDialogForTest(std::function<bool(char* path)> ask);
    // Replaces the file reader (null restores it); tests count reads.
    static void setReaderForTest(std::function<bool(const char* path, QV::Picture3D& picture)> read);
};

} // namespace generators
