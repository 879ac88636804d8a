#pragma once
// Engine stream over a framework archive. Built on the stack wherever the
// framework hands in an archive; never owns it.
#include "engine/tiles/ARCBase.h"

class CArchive;

namespace QV {

class WARC : public ARCBase {
public:
    explicit WARC(CArchive* ar) : archive(ar) {}

    // A short read raises 100005; answers the bytes delivered.
    int32_t read(void* buffer, int32_t count) override;
    // Write failures are the framework's own exceptions, passed on unchanged.
    int32_t write(const void* buffer, int32_t count) override;

    CArchive* archive;
};

} // namespace QV
