#pragma once
// The 3D text's characters from the system's TrueType fonts: measured with
// the text extent of the upright font, read through the text tool's outline
// reader. Fonts are made once per face, size and slant and kept while the
// source lives (one render).
#include <windows.h>

#include <string>

#include "generators/text3d/GlyphSource.h"

class GdiGlyphSource : public QV::GlyphSource {
public:
    GdiGlyphSource();
    ~GdiGlyphSource() override;
    GdiGlyphSource(const GdiGlyphSource&) = delete;
    GdiGlyphSource& operator=(const GdiGlyphSource&) = delete;

    bool measure(const std::string& face, int tenths, uint32_t code, int32_t& width, int32_t& height) override;
    bool outline(const std::string& face, int tenths, bool italic, uint32_t code, FontGlyph& glyph,
                 int32_t& cellWidth) override;

    // A font of `tenths` tenths of a point for the screen; italic through
    // its logical font. Null when it cannot be made.
    static HFONT createFont(const std::string& face, int tenths, bool italic);

private:
    // The font selected into the memory context, or false.
    bool select(const std::string& face, int tenths, bool italic);

    struct Cached {
        std::string face;
        int tenths = 0;
        HFONT font = nullptr;
    };
    HDC dc_ = nullptr;
    HGDIOBJ original_ = nullptr;
    Cached fonts_[2];   // upright, italic
};
