// Whole files of small documents against bytes put together here, field by
// field, from the file's own tables: header, record chunk, thumbnail chunk,
// tree chunk with every node record, end chunk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document/DocImage.h"
#include "document/DocumentFile.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/NodeArchive.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "ModelFakes.h"

namespace {
namespace golden {

constexpr int32_t kEndMarker = 99999999;
constexpr int32_t kExtensionMarker = 99999998;

class Out {
public:
    std::vector<uint8_t> bytes;
    Out& i32(int64_t v)
    {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<uint8_t>(u >> (8 * k)));
        return *this;
    }
    Out& u16(uint16_t v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    Out& u8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    Out& zeros(int n)
    {
        bytes.insert(bytes.end(), static_cast<size_t>(n), 0);
        return *this;
    }
    Out& text(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Out& add(const Out& o)
    {
        bytes.insert(bytes.end(), o.bytes.begin(), o.bytes.end());
        return *this;
    }
    // The node marker: format 1 ends a section, format 2 opens an empty
    // extension block.
    Out& marker(int flag) { return flag ? i32(kExtensionMarker).i32(0) : i32(kEndMarker); }
};

// The 48-byte colour attribute record; its last 24 bytes carry no text.
struct Spec {
    uint16_t r, g, b, a;
    int32_t kind;
    uint16_t grey;
};
const Spec kNodeSpec{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 1, 0xFFFF};

Spec channelSpec(int c)
{
    return Spec{uint16_t(c == 0 ? 0xFFFF : 0), uint16_t(c == 1 ? 0xFFFF : 0), uint16_t(c == 2 ? 0xFFFF : 0),
                0xFFFF, 2, 0};
}

void spec(Out& o, const Spec& s)
{
    o.u16(s.r).u16(s.g).u16(s.b).u16(s.a).i32(s.kind).u16(s.grey);
    o.u16(0).u16(0).u16(0).u16(0);   // extra values
    o.u16(0xFFFF);
    o.zeros(24);
}

enum class MaskRef { None, Node, Shared };

struct Node {
    int type = 0;
    int w = 0, h = 0;
    std::string name;
    uint8_t listed = 1, visible = 1, editable = 1;
    uint8_t boundless = 0, isChannel = 0;
    Spec attributes = kNodeSpec;
    MaskRef mask = MaskRef::None;
    Out maskRecord;
    Out classData;
    std::vector<Out> slots;
    std::vector<Out> children;
};

// A node record: the type word (and in format 2 the body's length), the
// common body, class data, channel slots, children.
Out record(const Node& n, int flag)
{
    Out body;
    body.i32(1).u16(0xFFFF).i32(1);        // blend mode, opacity, int field
    body.i32(0).i32(0);                     // offset
    body.u8(n.listed).u8(n.visible).u8(n.editable).u8(1);
    body.i32(n.w).i32(n.h);
    body.u8(n.boundless).u8(n.isChannel).u8(n.mask == MaskRef::Shared ? 1 : 0).u8(1);
    spec(body, n.attributes);
    body.i32(1).i32(0).i32(0);              // two int fields, reserved
    body.u8(1);                             // flag byte set, not in the root's list
    body.i32(0);
    body.i32(static_cast<int64_t>(n.name.size())).text(n.name);
    body.i32(0);                            // inline channel descriptors
    body.i32(0).i32(16);                    // overflow: none, growth step
    body.i32(0);                            // current descriptor
    body.marker(flag);
    if (n.mask == MaskRef::Shared)
        body.i32(2);
    else if (n.mask == MaskRef::Node)
        body.i32(1).add(n.maskRecord);
    else
        body.i32(0);
    body.i32(0);                            // no second attached bitmap
    body.marker(flag);
    body.add(n.classData);
    body.i32(static_cast<int64_t>(n.slots.size()));
    for (const Out& s : n.slots)
        body.i32(1).add(s);
    body.marker(flag);
    body.i32(static_cast<int64_t>(n.children.size()));
    for (const Out& c : n.children)
        body.i32(1).add(c);
    body.marker(flag).marker(flag);
    Out o;
    if (flag)
        o.i32(n.type + 8192).i32(static_cast<int64_t>(body.bytes.size()));
    else
        o.i32(n.type);
    return o.add(body);
}

// A plane of one uniform tile group: 8-bit planes and every plane in
// format 1 carry the depth code 8, a 16-bit plane in format 2 the code 0.
Out plane(int w, int h, int bits, uint16_t value, int flag, Node n)
{
    n.type = bits == 16 && flag ? 7 : 6;
    n.w = w;
    n.h = h;
    n.classData.i32(1).i32(1);
    n.classData.u16(value).u8(flag ? 2 : 0).u8(bits == 16 && flag ? 0x00 : 0xF8).i32(0);
    n.classData.marker(flag);
    return record(n, flag);
}

Out colourLayer(int w, int h, int bits, const uint16_t rgb[3], bool withMask, int flag)
{
    Node n;
    n.type = 8;
    n.w = w;
    n.h = h;
    n.classData.marker(flag).marker(flag);
    for (int c = 0; c < 3; ++c) {
        Node p;
        p.isChannel = 1;
        p.mask = MaskRef::Shared;
        p.attributes = channelSpec(c);
        n.slots.push_back(plane(w, h, bits, rgb[c], flag, p));
    }
    if (withMask) {
        n.mask = MaskRef::Node;
        n.maskRecord = plane(w, h, bits, 0, flag, Node{});
    }
    return record(n, flag);
}

Out group(int w, int h, const std::string& name, bool shown, std::vector<Out> children, int flag)
{
    Node n;
    n.type = 2;
    n.w = w;
    n.h = h;
    n.name = name;
    n.listed = n.visible = n.editable = shown ? 1 : 0;
    n.boundless = 1;
    n.classData.marker(flag);
    n.children = std::move(children);
    return record(n, flag);
}

// A uniform 64x64 tile in the block codec: fill, changed, depth, method 0.
void uniformTile(Out& o, uint16_t fill) { o.u16(fill).u8(0).u8(16).u8(0).zeros(3); }

struct Doc {
    int w, h;
    bool mask = false;
    int bits = 8;
    uint16_t rgb[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    bool savedSelection = false;
    bool innerGroup = false;
};

// The record of the one empty path every document tree gets: the header
// (no reserved block, no name, no links, no link lists, an empty extension
// block), then the path's own data: an int, an empty counted block, a
// marker, no elements, none to activate, an empty counted block, a marker.
Out emptyPathRecord()
{
    Out o;
    o.i32(0).i32(0).i32(-1).i32(-1).i32(0).i32(0).i32(kExtensionMarker).i32(0);
    o.i32(0).i32(0).i32(kEndMarker);
    o.i32(0).i32(0).i32(0).i32(kEndMarker);
    return o;
}

Out rootRecord(const Doc& d, int flag, const Out& pathRecord)
{
    Node n;
    n.type = 1;
    n.w = d.w;
    n.h = d.h;
    n.boundless = 1;
    Out& c = n.classData;
    c.marker(flag);
    c.i32(0).i32(16);   // selection index and mode
    uniformTile(c, 0);   // stored colour: red, green, blue
    uniformTile(c, 0);
    uniformTile(c, 255);
    uniformTile(c, 0x8000);   // stored level
    if (flag)
        c.i32(99999900).i32(1).i32(0).add(pathRecord).marker(flag);
    else
        c.i32(kEndMarker);
    if (d.savedSelection) {
        Node s;
        s.isChannel = 1;
        n.slots.push_back(plane(d.w, d.h, 8, 0, flag, s));
    }
    std::vector<Out> layers{colourLayer(d.w, d.h, d.bits, d.rgb, d.mask, flag)};
    if (d.innerGroup)
        layers.push_back(group(d.w, d.h, "G", true, {}, flag));
    n.children.push_back(group(d.w, d.h, "Data", true, layers, flag));
    n.children.push_back(group(d.w, d.h, "System", false, {group(d.w, d.h, "Select", true, {}, flag)}, flag));
    return record(n, flag);
}

Out expectedFile(const Doc& d, int flag, const PageProps& page, const Out& pathRecord)
{
    Out f;
    f.text("Brimlow").u8(0).text("qvf").u8(0).i32(0);
    f.u8(static_cast<uint8_t>(flag ? 2 : 1)).u8(0).zeros(14);   // version, big-endian
    // Record chunk.
    f.i32(0x10000).i32(348);
    f.i32(256).i32(d.w).i32(d.h).i32(page.dpi);
    for (int32_t v : {page.width, page.height, page.dpi, page.paperWidth, page.paperHeight, page.sizeKind,
                      page.printWidth, page.printHeight, page.positionKind, page.left, page.top, page.split,
                      page.sheetsAcross, page.sheetsDown, page.sizeMode, page.positionMode, page.unused,
                      page.overlapX, page.overlapY})
        f.i32(v);
    f.i32(flag ? d.bits : 0).zeros(252);
    // Thumbnail chunk: the injected clear 8-bit RGB node, always format 1.
    const uint16_t clear[3] = {0, 0, 0};
    const Out thumb = colourLayer(d.w, d.h, 8, clear, false, 0);
    f.i32(0).i32(static_cast<int64_t>(thumb.bytes.size()) + 12).i32(8).i32(d.w).i32(d.h).add(thumb);
    // Tree chunk, then the end chunk.
    f.i32(1).i32(-1).i32(1).i32(d.w).i32(d.h).add(rootRecord(d, flag, pathRecord));
    f.i32(255).i32(0);
    return f;
}

QV::FBitmap* clearThumbnail(QV::FBitmap*, int w, int h) { return QV::FBitmapRGB::create(w, h, false, false, 8); }

void fillRgb(QV::FBitmap* node, const uint16_t rgb[3])
{
    QV::ChannelValues v;
    for (int c = 0; c < 3; ++c)
        v.add(rgb[c]);
    node->fill(v, false);
}

// First bytes at which two files differ, for the failure message.
std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ", first difference at " +
           std::to_string(i);
}

} // namespace golden

using namespace golden;

class DocumentGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QV::FStroke::installDocumentPaths();
        QV::setThumbnailMaker(clearThumbnail);
    }
    void TearDown() override { QV::setThumbnailMaker(nullptr); }
    HookScope hooks;
};

TEST_F(DocumentGoldenTest, SmallDocumentsByteForByte)
{
    struct Case {
        const char* what;
        Doc doc;
    };
    auto with = [](Doc d, auto change) {
        change(d);
        return d;
    };
    const Case cases[] = {
        {"one white layer", Doc{3, 2}},
        {"a layer with a mask", with(Doc{5, 4}, [](Doc& d) { d.mask = true; })},
        {"a saved selection", with(Doc{3, 2}, [](Doc& d) { d.savedSelection = true; })},
        {"a group beside the layer", with(Doc{4, 3}, [](Doc& d) { d.innerGroup = true; })},
        {"a 16-bit layer", with(Doc{3, 2}, [](Doc& d) {
             d.bits = 16;
             d.rgb[0] = 0x1234;
             d.rgb[1] = 0x5678;
             d.rgb[2] = 0x9ABC;
         })},
    };
    for (const Case& c : cases) {
        const Doc& d = c.doc;
        DocImage image;
        image.BindTree(QV::newDocumentTree(d.w, d.h, d.mask, d.bits));
        fillRgb((*image.layerGroup())[0], d.rgb);
        if (d.bits == 16)
            image.SetDepth(2);
        if (d.savedSelection) {
            image.root->appendChannelSlot();
            image.root->installSelection(0, QV::FBitmap::createNBit(d.w, d.h, 1, 8, nullptr));
        }
        if (d.innerGroup) {
            QV::FBitmap* g = QV::newFBitmapGroup(d.w, d.h);
            g->setName("G");
            image.layerGroup()->addChild(g, true);
        }
        image.page.dpi = 300;
        image.page.paperWidth = 10000;
        image.page.sheetsDown = 2;
        image.page.overlapY = 150;
        image.DetachObserver();
        ASSERT_EQ(image.root->paths.count(), 1) << c.what;
        for (int flag : {0, 1}) {
            QV::BuffArc out;
            writeDocumentVariant(out, image, flag, nullptr);
            const std::vector<uint8_t> written(out.data, out.data + out.size);
            const Out want = expectedFile(d, flag, image.page, emptyPathRecord());
            EXPECT_TRUE(written == want.bytes) << c.what << ", variant " << flag << ": "
                                               << firstDifference(written, want.bytes);
        }
    }
}

} // namespace
