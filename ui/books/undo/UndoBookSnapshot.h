#pragma once
// What a snapshot shows: the document flattened to 16 bits per channel,
// its 128 x 128 thumbnail, and the label stamped with the local time.
#include <ctime>
#include <string>

namespace QV {
class FBitmap;
}

namespace books {

constexpr int kUndoThumbnailSide = 128;

// The local time the label is stamped with; tests set their own.
using LocalTimeSource = std::tm (*)();
LocalTimeSource setUndoBookClock(LocalTimeSource source);
std::tm undoBookNow();

// "%Y/%m/%d %H:%M".
std::string snapshotLabel(const std::tm& when);

// A new RGB node of the tree's size holding its composite; null when it
// cannot be made.
QV::FBitmap* flattenTree(QV::FBitmap* root);
// The tree's 128 x 128 thumbnail named label; the flat node is dropped
// on the way. Null when either cannot be made.
QV::FBitmap* makeSnapshotThumbnail(QV::FBitmap* root, const std::string& label);

} // namespace books
