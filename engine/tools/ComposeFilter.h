#pragma once
// Runs an engine filter inside the coverage.
#include "engine/tools/Compose.h"

namespace QV {

class Pinsel::ComposeFilter : public Pinsel::Compose {
public:
    explicit ComposeFilter(Filter* f = nullptr) : filter(f) {}
    ~ComposeFilter() override;

    void clearInput(Pinsel* engine) override;
    void setInput(Pinsel* engine, FBitmap* node) override;
    bool isComplete(Pinsel* engine) override;
    bool beginApply(void* context, Pinsel* engine) override;
    void apply(void* context, Pinsel* engine, FBitmap* mask, const Rect* tileRect) override;
    void forwardToFilter(Rect& r) override;

    // Hands the filter over without deleting it.
    Filter* releaseFilter()
    {
        Filter* f = filter;
        filter = nullptr;
        return f;
    }

    Filter* filter;   // owned: the one owner of a running engine
};

} // namespace QV
