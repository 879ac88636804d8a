#pragma once
// The inputs of the document readers' harnesses: at most 1 MiB, read with
// the stroke paths a document may hold installed once.
#include <cstddef>

#include "engine/geometry/path/PathArchive.h"

namespace fuzzing {

inline bool takeDocumentInput(size_t size)
{
    if (size > (1u << 20))
        return false;
    static const bool pathsInstalled = (QV::FStroke::installDocumentPaths(), true);
    (void)pathsInstalled;
    return true;
}

} // namespace fuzzing
