/*
 * Builds a fixed tree with repeatable contents and compares two trees recursively. sampleTree
 * makes the outer folder and addSampleNodes fills it, painting planes from fixed seeds and handing
 * each finished node to its parent. expectSameNode then takes the original and the tree read back,
 * checks the common fields, and descends into masks, secondary planes, channels and children.
 */
#pragma once
// A tree of every node class and a node-by-node comparison, shared by the
// tests of the node record and of the document file.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/FBitmapTexture.h"
#include "engine/tiles/ChannelValues.h"

namespace QV::testing {

inline void paint(FBitmap* p, uint32_t seed)
{
    // The standard fixes the output of this generator, so a seed gives the same samples on every
    // platform.
    std::mt19937 rng(seed);
    std::vector<uint16_t> row(static_cast<size_t>(p->width));
    // Only every third row gets random samples and row 1 gets a constant. The rows between keep
    // their default, so varied, uniform and untouched areas all occur in one plane.
    for (int y = 0; y < p->height; y += 3) {
        for (auto& v : row)
            v = static_cast<uint16_t>(rng());
        p->writeRun(Point(0, y), p->width, row.data(), false);
    }
    ChannelValues v;
    v.add(0x3456);
    p->fillRun(Point(0, 1), p->width, v, false);
}

// Nodes of every class the reader builds, added to parent: folders, colour
// layers of both depths with masks and attached planes, a multi-channel
// node with an empty slot, plain planes, a single colour, a texture,
// gradients and an adjustment layer.
inline void addSampleNodes(FBitmap* root)
{
    FBitmapRGB* a = FBitmapRGB::create(300, 200, true, false, 8);
    for (int i = 0; i < 3; ++i)
        paint(a->channel(i), 10 + i);
    paint(a->mask, 20);
    a->setName("\x94\x77\x8C\x69");   // 背景
    // Must stay the first child: DefaultLayerNameBytesSurvive looks for the name at index 0.
    root->addChild(a, false);
    FBitmapGroup* folder = new FBitmapGroup(300, 200, 1);
    // Opacity, offset, blend mode and visibility are given distinctive values in this tree, so a
    // field lost on the way would show in the comparison. The offset includes a negative number.
    folder->setOpacity(0x8000);
    folder->setOffset(Point(-7, 65));
    FBitmapRGB* b = FBitmapRGB::create(70, 90, false, true, 16);
    for (int i = 0; i < 3; ++i)
        paint(b->channel(i), 30 + i);
    b->setBlendMode(9);
    b->setVisible(false);
    folder->addChild(b, false);
    FBitmapMLT* m = new FBitmapMLT(40, 40, 1);
    m->addChannel(true);
    m->addChannel(true);
    FBitmap* c = FBitmap::createNBit(40, 40, 1, 16, nullptr);
    paint(c, 40);
    FBitmapMLT::setChannel(m, 0, c, true);
    folder->addChild(m, false);
    // 513 is 2 * 256 + 1, so the last column falls into a third group of 256 pixels.
    FBitmap* plane = FBitmap::createNBit(513, 3, 1, 16, nullptr);
    paint(plane, 50);
    // A one-bit mask: the legacy form writes it as quarter records.
    FBitmap* bits = FBitmap::createNBit(513, 3, 1, 1, nullptr);
    paint(bits, 51);
    plane->setMask(bits, false);
    folder->addChild(plane, false);
    root->addChild(folder, false);
    FBitmapSimpleColor* solid = new FBitmapSimpleColor(Color16{1, 2, 3, 4});
    solid->setOpacity(0x1000);
    root->addChild(solid, false);
    FBitmapTexture* tex = new FBitmapTexture();
    FBitmap* pat = FBitmap::createNBit(30, 20, 1, 8, nullptr);
    paint(pat, 60);
    pat->setOffset(Point(-5, -7));
    FBitmapMLT::setChannel(tex, 0, pat, true);
    root->addChild(tex, false);
    FBitmapGrad* grad = new FBitmapGrad(300, 200, 1);
    // No ramp is set on this one, so a gradient without its plane has to survive as well.
    FBitmapGrad* empty = new FBitmapGrad(10, 10, 1);
    FBitmap* ramp = FBitmap::createNBit(256, 1, 1, 16, nullptr);
    paint(ramp, 70);
    grad->setChannelSlot(0, ramp);
    grad->shape = 2;
    grad->rampMode = 3;
    root->addChild(grad, false);
    root->addChild(empty, false);
    FBitmapFilterPixBlk* adjustment = new FBitmapFilterPixBlk(300, 200, 1);
    adjustment->setOpacity(0x4000);
    root->addChild(adjustment, false);
}

// The sample nodes in a folder of 300 x 200.
inline std::unique_ptr<FBitmap> sampleTree()
{
    auto root = std::make_unique<FBitmapGroup>(300, 200, 1);
    root->setName("root");
    addSampleNodes(root.get());
    return root;
}

// Node by node and pixel by pixel; legacy: b was read from the compact
// form, which keeps 8 bits of a 16-bit plane.
inline void expectSameNode(FBitmap* a, FBitmap* b, bool legacy)
{
    // An assertion returns from this call only; the comparison of the parent goes on with its next
    // part.
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The compact form brings a 16-bit plane back as an 8-bit one, so that one change of type is
    // expected.
    const int ta = legacy && a->type() == FBitmap::Type16Bit ? FBitmap::Type8Bit : a->type();
    EXPECT_EQ(ta, b->type());
    EXPECT_EQ(a->width, b->width);
    EXPECT_EQ(a->height, b->height);
    EXPECT_EQ(a->offset.x, b->offset.x);
    EXPECT_EQ(a->offset.y, b->offset.y);
    EXPECT_EQ(a->blendMode, b->blendMode);
    EXPECT_EQ(a->opacity, b->opacity);
    EXPECT_EQ(a->visible, b->visible);
    EXPECT_EQ(a->boundless, b->boundless);
    EXPECT_EQ(a->isChannel, b->isChannel);
    EXPECT_EQ(a->name.length(), b->name.length());
    // The text is looked at only when both names have one; a name missing on one side is already
    // reported by the lengths.
    if (a->name.length() && b->name.length()) {
        EXPECT_STREQ(a->name.text(), b->name.text());
    }
    EXPECT_EQ(a->channelCount(), b->channelCount());
    EXPECT_EQ(a->count(), b->count());
    EXPECT_EQ(a->mask != nullptr, b->mask != nullptr);
    EXPECT_EQ(a->secondary != nullptr, b->secondary != nullptr);
    if (a->isPlane() && b->isPlane()) {
        for (int y = 0; y < a->height; ++y)
            for (int x = 0; x < a->width; ++x) {
                uint16_t va = a->valueAt(Point(x, y));
                // Keeps the high byte and repeats it in the low one, as 257 is 0x101: 0x3456
                // becomes 0x34 * 257 = 0x3434.
                if (legacy && a->type() == FBitmap::Type16Bit)
                    va = static_cast<uint16_t>((va >> 8) * 257);
                // Stops at the first wrong sample, so a broken plane gives one message instead of
                // thousands.
                ASSERT_EQ(va, b->valueAt(Point(x, y))) << x << "," << y;
            }
    }
    if (a->type() == FBitmap::TypeGrad && b->type() == FBitmap::TypeGrad) {
        EXPECT_EQ(static_cast<FBitmapGrad*>(a)->shape, static_cast<FBitmapGrad*>(b)->shape);
        EXPECT_EQ(static_cast<FBitmapGrad*>(a)->rampMode, static_cast<FBitmapGrad*>(b)->rampMode);
    }
    if (a->type() == FBitmap::TypeSimpleColor && b->type() == FBitmap::TypeSimpleColor) {
        ChannelValues va, vb;
        a->valuesAt(Point(), va);
        b->valuesAt(Point(), vb);
        ASSERT_EQ(va.count(), vb.count());
        for (int i = 0; i < va.count(); ++i)
            EXPECT_EQ(*va.at(i), *vb.at(i));
    }
    if (a->mask && b->mask)
        expectSameNode(a->mask, b->mask, legacy);
    if (a->secondary && b->secondary)
        expectSameNode(a->secondary, b->secondary, legacy);
    // Bounded by both counts: a missing channel is reported by the count check above, and the loop
    // does not index past the shorter list.
    for (int i = 0; i < a->channelCount() && i < b->channelCount(); ++i) {
        EXPECT_EQ(a->channel(i) != nullptr, b->channel(i) != nullptr);
        if (a->channel(i) && b->channel(i))
            expectSameNode(a->channel(i), b->channel(i), legacy);
    }
    for (int i = 0; i < a->count() && i < b->count(); ++i)
        expectSameNode((*a)[i], (*b)[i], legacy);
}

} // namespace QV::testing
