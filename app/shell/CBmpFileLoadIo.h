#pragma once
// The library's open dialog for the program: one or more image files,
// the native format among them, and reading the chosen files.
#include "document/DocumentRecord.h"
#include "app/shell/CBmpFileIoBase.h"

namespace QV {
class FBitmap;
}

class CBmpFileLoadIo : public CBmpFileIoBase {
public:
    // The index that runs the native format's load options only.
    static constexpr int kNativePreload = 9999;

    CBmpFileLoadIo();

    // n > 0 sets the most files the user may pick.
    void setMaxFiles(int n);
    // The number of files chosen, 0 when cancelled.
    int run(int callerValue = 0);
    int chosenCount() const { return chosen_; }
    // The i-th chosen full path, or null.
    const char* fileName(int i);
    // Reads the i-th chosen file into a document tree (null on failure);
    // kNativePreload lets the library hand over the native load options.
    QV::FBitmap* openFileAt(int i);

    // What the last openFileAt read.
    int documentKind = 1;
    DocumentRecord header;

private:
    int maxFiles_ = 1;
    int chosen_ = 0;
};

// One image file's full path from the open dialog into `out` (260 bytes);
// false, the buffer untouched, when the user cancels.
bool askImageFileName(void* unused, char* out);
