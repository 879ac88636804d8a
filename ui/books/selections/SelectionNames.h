#pragma once
// Names and rows of the selection book's entries.
#include <string>

namespace tv::books::selections {

// The longest entry name in bytes, without the terminating zero.
constexpr size_t kEntryNameMax = 99;

// The layer's name followed by "の選択範囲", at most kEntryNameMax bytes:
// the layer name is cut at a character boundary, the suffix kept whole.
std::string SelectionEntryName(const char* layerName);

// A remembered row checked against the entries: beyond them the last one,
// -1 when there are none; below -1 it is -1.
int ClampEntryRow(int row, int count);

// The selected row after entry `removed` of `count` goes, `selected` the
// row before.
int RowAfterEntryRemoval(int removed, int selected, int count);

}   // namespace tv::books::selections
