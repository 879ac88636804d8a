#pragma once
// A colour layer: one single-depth bitmap per channel slot. Pixel
// operations pass channel i its i-th value, block or run.
#include "engine/bitmap/FBitmap.h"

namespace QV {

class FBitmapMLT : public FBitmap {
public:
    FBitmapMLT(int width, int height, uint8_t creationFlag);
    ~FBitmapMLT() override;

    int type() const override { return TypeMLT; }
    void fill(const ChannelValues& values, bool notify) override;
    void invert(bool notify) override;
    bool isCompatible(const FBitmap* other) const override;
    void swapContent(FBitmap* other, bool redraw) override;
    bool uniformValues(ChannelValues& out) override;
    bool isMultiChannel() const override { return true; }
    bool hasPixels() const override { return true; }
    void copyContent(FBitmap* other) override;
    int sourceKind() const override { return -1; }
    int channelCount() const override { return channelNodes.count(); }
    void getPixel(const Point& p, uint16_t* out) override;
    int appendChannelSlot() override;
    int insertChannelSlot(int index) override;
    void removeChannelSlot(int index) override;
    FBitmap* channel(int index) const override;
    void setChannelSlot(int index, FBitmap* node) override;
    void writeData(ARCBase& archive, Progress* progress) override;
    void prepareCompose() override;
    FBitmap* createEmpty(int width, int height, uint8_t creationFlag) override;
    uint16_t valueAt(const Point& p) override;
    void valuesAt(const Point& p, ChannelValues& out) override;
    void setValueAt(const Point& p, uint16_t value, bool redraw) override;
    void setValuesAt(const Point& p, const ChannelValues& values, bool redraw) override;
    void getBlocks(PixBlkList& list, const Point& origin) override;
    void copyTile(int tileX, int tileY, int srcTileX, int srcTileY, FBitmap* source) override;
    void swapTile(int tileX, int tileY, FBitmap* other) override;
    void putBlocks(const PixBlkList& list, const Point& origin, bool redraw) override;
    void readRectList(const Point& src, const Point& dst, int w, int h, MaskBufferList& list) override;
    void writeRectList(const Point& src, const Point& dst, int w, int h, const MaskBufferList& list,
                       bool redraw) override;
    void writeRun(const Point& p, int count, const uint16_t* samples, bool redraw) override;
    void fillRun(const Point& p, int count, const ChannelValues& values, bool redraw) override;
    void readRun(const Point& p, int count, uint16_t* samples) override;

    // Appends a slot; with notify, tells the observers of the new list.
    int addChannel(bool notify);
    // Installs a channel in a slot (any node with slots: the texture too).
    static void setChannel(FBitmap* node, int index, FBitmap* channel, bool notify);

    // Runs: one row per channel, rows[i] the i-th channel's samples.
    void writeRuns(const Point& p, int count, const uint16_t* const* rows, int rowCount, bool redraw);
    void readRuns(const Point& p, int count, uint16_t* const* rows, int rowCount);

    Array<FBitmap*> channelNodes;

protected:
    static bool inside(const FBitmap* c, const Point& p);
    // Clips a run to a channel: false when nothing is left; skip is the
    // number of samples cut at the start.
    static bool clipRun(const FBitmap* c, const Point& p, int count, int& x, int& n, int& skip);

private:
    // Point p of each editable channel among the first slots that holds
    // it, written with valueOf(slot).
    template <class ValueOf>
    void setEachValueAt(const Point& p, int slots, bool redraw, ValueOf valueOf);
};

class FBitmapRGB : public FBitmapMLT {
public:
    FBitmapRGB(int width, int height, uint8_t creationFlag, int depth, bool withChannels);
    ~FBitmapRGB() override;

    int type() const override { return TypeRGB; }
    void writeData(ARCBase& archive, Progress* progress) override;
    FBitmap* createEmpty(int width, int height, uint8_t creationFlag) override;

    // Null when anything fails; a channel that cannot be made leaves its
    // slot empty.
    static FBitmapRGB* create(int width, int height, bool withMask, bool withSecondary, int depth);
    // The channel colours red, green, blue (kind 2, no names).
    static const ColorSpec& channelColour(int index);
};

} // namespace QV
