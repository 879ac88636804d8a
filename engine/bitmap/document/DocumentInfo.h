#pragma once
// Facts of a native document taken from its chunks without reading the tree.
#include <cstdint>

namespace QV {

struct DocumentInfo {
    int32_t version = 0;
    int32_t treeType = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t thumbType = 0;   // 0 with no thumbnail chunk before the tree
    int32_t thumbWidth = 0;
    int32_t thumbHeight = 0;
};

} // namespace QV
