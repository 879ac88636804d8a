#pragma once
// Palette building and mapping stages of a save to a palette format.
#include <cstdint>
#include <memory>
#include <vector>

#include "imagelib/core/Pixio.h"

// Palette request and result of a palette-writing format.
struct TARVLIB_API PalInfo_t {
    enum Kind : int32_t { kNone = 0, kAdaptive = 1, kWeb = 2, kWindows = 3, kGrey = 4 };
    enum Method : int32_t { kNearest = 0, kDiffuse = 2 };

    int32_t count = 0;
    RGB32_t entries[256];
    int32_t requested = 256;
    int32_t kind = kAdaptive;
    int32_t method = kNearest;
    int32_t grey = 0;
    int32_t fixed = 1;
    int64_t transparentCount = 0;   // above 0: one entry is reserved
    int32_t transKey = 0;
    uint32_t background = 0xFFFFFFFFu;
    int32_t index1 = -1;
    int32_t index2 = -1;
    int32_t transIndex = -1;        // the transparent entry, -1 none

    PalInfo_t();
};

// Luminance of the grey variants.
inline int lumaOf(int r, int g, int b) { return (77 * r + 150 * g + 29 * b + 128) / 256; }

// Mapping base of the dither stage.
class TARVLIB_API QViDITHER : public iFLT {
public:
    QViDITHER(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress);
    ~QViDITHER() override;
    int run(PixPort& target, int mode) override;
    // Builds the tables from the palette.
    void prepareTables(const PalInfo_t& pal, uint32_t background);
    using iFLT::getPix;

protected:
    // Pulls count pixels of row y into row_; returns the upstream's count.
    int pull(int x, int y, int count, int& flags);
    // Blends a pixel for mapping; returns false for alpha 0 (maps as bg).
    RGB32_t effective(RGB32_t p) const;
    int nearest(int r, int g, int b) const;
    int nearestGrey(int y) const;

    int32_t width_ = 0;
    int32_t transIndex_ = -1;
    bool opaque_ = false;
    RGB32_t background_{255, 255, 255, 255};
    std::vector<uint8_t> colourTable_;   // 32,768 indices
    std::vector<RGB32_t> row_;
    std::vector<RGB32_t> pal_;
    uint8_t greyTable_[256] = {};
};

class TARVLIB_API QViDITHER_NONE_GRAY : public QViDITHER {
public:
    using QViDITHER::QViDITHER;
    int getPix(int x, int y, int plane, int count, uint8_t* buf, int& flags) override;
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    using QViDITHER::getPix;
};

class TARVLIB_API QViDITHER_NONE_RGB : public QViDITHER {
public:
    using QViDITHER::QViDITHER;
    int getPix(int x, int y, int plane, int count, uint8_t* buf, int& flags) override;
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    using QViDITHER::getPix;
};

class TARVLIB_API QViDITHER_DIFFUSE : public QViDITHER {
public:
    QViDITHER_DIFFUSE(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress);
    ~QViDITHER_DIFFUSE() override;

protected:
    // Maps one row into indices (in column order); grey or colour.
    void diffuseRow(int x, int y, int count, bool grey, uint8_t* idx);
    // The getPix runs of both kinds: the row's indices, or their colours
    // (clear source pixels as the background when not opaque).
    int indexRun(int x, int y, int count, bool grey, uint8_t* buf, int& flags);
    int colourRun(int x, int y, int count, bool grey, RGB32_t* buf, int& flags);
    std::vector<int32_t> cur_;
    std::vector<int32_t> next_;
};

class TARVLIB_API QViDITHER_DIFFUSE_GRAY : public QViDITHER_DIFFUSE {
public:
    using QViDITHER_DIFFUSE::QViDITHER_DIFFUSE;
    int getPix(int x, int y, int plane, int count, uint8_t* buf, int& flags) override;
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    using QViDITHER_DIFFUSE::getPix;
};

class TARVLIB_API QViDITHER_DIFFUSE_RGB : public QViDITHER_DIFFUSE {
public:
    using QViDITHER_DIFFUSE::QViDITHER_DIFFUSE;
    int getPix(int x, int y, int plane, int count, uint8_t* buf, int& flags) override;
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    using QViDITHER_DIFFUSE::getPix;
};

class TARVLIB_API QViFltDither : public iFLT {
public:
    QViFltDither(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress);
    ~QViFltDither() override;
    int setup(int method, PalInfo_t* pal, uint32_t background);
    int getPix(int x, int y, int plane, int count, uint8_t* buf, int& flags) override;
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    using iFLT::getPix;
    int run(PixPort& target, int mode) override;

private:
    std::unique_ptr<QViDITHER> variant_;
};

class TARVLIB_API QViFltQuantize : public iFLT {
public:
    QViFltQuantize(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress);
    ~QViFltQuantize() override;
    int setup(int kind, uint32_t transColour, PalInfo_t* pal);
    int run(PixPort& target, int mode) override;

private:
    int buildAdaptive(int maxColours, RGB32_t* out);
    int kind_ = PalInfo_t::kAdaptive;
    uint32_t transColour_ = 0;
    PalInfo_t* pal_ = nullptr;
};
