#pragma once
// A document's page: pixel size, resolution, paper and how the image is
// placed on it. Lengths in 1/100 mm. Stored as 19 little-endian int32.
#include <cstdint>

struct PageProps {
    static constexpr int kFields = 19;
    static constexpr int kBytes = 76;

    int32_t width = 640;
    int32_t height = 480;
    int32_t dpi = 72;
    int32_t paperWidth = 21000;
    int32_t paperHeight = 29700;
    int32_t sizeKind = 0;
    int32_t printWidth = 0;
    int32_t printHeight = 0;
    int32_t positionKind = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t split = 0;
    int32_t sheetsAcross = 1;
    int32_t sheetsDown = 1;
    int32_t sizeMode = 0;
    int32_t positionMode = 0;
    int32_t unused = 0;
    int32_t overlapX = 2000;
    int32_t overlapY = 2000;

    void store(uint8_t out[kBytes]) const;
    static PageProps load(const uint8_t in[kBytes]);
    // Values outside their fields' ranges take the defaults.
    void sanitize();
    bool operator==(const PageProps&) const = default;
};

// The default printer's physical page in 1/100 mm, asked by the shell.
class DefaultPrinterPage {
public:
    virtual ~DefaultPrinterPage() = default;
    // False without a default printer or when its page cannot be measured.
    virtual bool paperSize(int32_t& width, int32_t& height) = 0;
};

// The defaults; the paper from the printer when one answers.
void getDefaultPageProps(PageProps& out, DefaultPrinterPage* printer);
