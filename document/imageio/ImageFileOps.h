#pragma once
// Foreign image files in and out of documents through Tarvlib, and the
// native extension test.
#include <string>

namespace QV {
class FBitmap;
class FBitmapRoot;
class FBitmapRGB;
}

// At least four characters ending in "qvf" in any case.
bool isNativeFileName(const char* path);
// A new document tree, one layer per image; the first layer takes the
// file's base name. False (and no root) on failure; errors with a text
// are shown when asked.
bool loadImageFile(QV::FBitmapRoot*& root, const char* path, bool showErrors);
// The flattened node, transparency kept, in the format of the extension.
bool saveImageFile(QV::FBitmap* source, const char* path, bool showErrors);
// Any image file flattened into one 8-bit RGB node with a mask; null on
// failure (shown).
QV::FBitmap* loadImageFileAsRgb(const char* path);
// The file name without folder and extension; DBCS trail bytes that look
// like separators stay part of their character.
std::string imageFileBaseName(const char* path);
