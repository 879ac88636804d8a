#pragma once
// The visible pixels of a saved native document, laid on white, as a
// binary PPM: what the program runs compare a saved document with.
class DocImage;
namespace QV {
class FBitmap;
}

// The tree of a native document file (the caller owns it); null with a
// line on stderr when the file cannot be read.
QV::FBitmap* readDocumentTree(const char* file);

// Writes FILE's pixels to OUT with 8 or 16 bits a sample. Answers 0, or 1
// with a line on stderr when a file cannot be read or written.
int writeVisiblePixels(const char* file, const char* out, int bits);

// Writes the image as a native document file; false when it cannot.
bool saveDocumentFile(DocImage& image, const char* path);
