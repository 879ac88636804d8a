#pragma once
// A native file read back as the program reads it, for the tests that check
// what a save wrote.
#include "document/win/DocumentFileWin.h"

#include <memory>
#include <string>

namespace shell_test {

struct NativeFileRead {
    std::unique_ptr<QV::FBitmap> tree;   // null when the file cannot be read
    int variant = -1;                    // the variant it was written in
};

inline NativeFileRead readNativeFile(const std::string& path)
{
    QV::FBitmap* tree = nullptr;
    DocumentRecord record;
    NativeFileRead read;
    readDocumentFile(path.c_str(), tree, record, read.variant, false);
    read.tree.reset(tree);
    return read;
}

} // namespace shell_test
