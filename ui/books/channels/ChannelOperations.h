#pragma once
// The channel book's display-mask commands over the layer it shows: add,
// copy, cut, paste and delete, each one undo step through the tool
// engine's record entry. Answers 1 done, 2 not possible, 0 cancelled.
#include <functional>
#include <memory>

#include "engine/bitmap/FBitmap.h"

class DocImage;
class TvkPinsel;

namespace tv::books::channels {

constexpr int kCancelled = 0;
constexpr int kDone = 1;
constexpr int kNotDone = 2;
constexpr int kMaskRow = 4;

// The page's copied display mask; it outlives documents.
class HeldMask {
public:
    const QV::FBitmap* node() const { return held_.get(); }
    QV::FBitmap* node() { return held_.get(); }
    void replace(QV::FBitmap* mask) { held_.reset(mask); }

private:
    std::unique_ptr<QV::FBitmap> held_;
};

enum class MaskDeleteChoice { Apply, Discard, Cancel };

struct ChannelTarget {
    DocImage* image = nullptr;
    TvkPinsel* engine = nullptr;
    QV::FBitmap* node = nullptr;   // the layer the list shows
    int selectedRow = 0;
    HeldMask* held = nullptr;
    // The question before a delete: apply the mask first?
    std::function<MaskDeleteChoice()> askDelete;
};

// The rows the list shows for a node: composite and three planes, and the
// display mask; 0 for a node that is not an RGB layer.
int ChannelRowCount(const QV::FBitmap* node);

int AddMask(ChannelTarget& t);
int CopyMask(ChannelTarget& t);
int CutMask(ChannelTarget& t);
int PasteMask(ChannelTarget& t);
int DeleteMask(ChannelTarget& t);

// The book's steps by code (1200 add ... 1204 delete); 2 for any other.
int RunChannelStep(int step, ChannelTarget& t);

}   // namespace tv::books::channels
