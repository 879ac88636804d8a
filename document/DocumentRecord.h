#pragma once
// The 348-byte document record of a native file: version, size, resolution,
// page, bits per channel; the rest zero.
#include <cstdint>

#include "document/PageProps.h"

struct DocumentRecord {
    static constexpr int32_t kBytes = 348;
    static constexpr int32_t kTag = 0x10000;
    static constexpr int32_t kVersion = 256;

    int32_t version = kVersion;
    int32_t width = 640;
    int32_t height = 480;
    int32_t dpi = 72;
    PageProps page;
    int32_t bits = 0;

    void store(uint8_t out[kBytes]) const;
    static DocumentRecord load(const uint8_t in[kBytes]);
    // Size outside 1..65,535: false (the record counts as absent); a
    // resolution outside becomes 72, page values take their defaults, bits
    // other than 16 and 8 become 0.
    bool sanitize();
};

// Version 256, 640 x 480, 72 dpi, the application's default page, bits 0.
void defaultDocumentHeader(DocumentRecord& out);
