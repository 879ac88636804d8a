#pragma once
// The node of a document's layer tree. A node is the ordered array of its
// children, a source of 16-bit blocks addressed by 64x64 tile origin, and
// an observable object that tells its observers and view caches of every
// change.
#include <cstdint>

#include "engine/tiles/Array.h"
#include "engine/tiles/ColorSpec.h"
#include "engine/tiles/ColorSpecList.h"
#include "engine/tiles/Point.h"
#include "engine/tiles/Rect.h"
#include "engine/tiles/String.h"

namespace QV {

class ARCBase;
class ChannelValues;
class FBStat;
class FBitmap1Bit;
class FBitmapRoot;
class MaskBuffer;
class MaskBufferList;
class OverlayItem;
class PixBlk1;
class PixBlk16;
class PixBlkList;
class ComposeCache;
struct DocumentInfo;

class FBitmap : public Array<FBitmap*> {
public:
    class Cache;
    class CacheFBitmap;
    class CacheSelection2;
    // The document view's renderers; the view code defines them.
    class CacheViewBase;
    class CacheView;
    class CacheIcon;
    class UndoBase;
    class UndoAry;
    class UndoAryPtr;
    class UndoChg;
    class Undo;
    class UndoSwapContent;
    class UndoChildBase;
    class UndoChildAdd;
    class UndoChildIns;
    class UndoChildDel;
    class UndoNewSelectionBase;
    class UndoNewSelection;
    class UndoDelSelection;
    class UndoRevSelection;
    class UndoActiveChild;
    class UndoActiveChildMove;
    class UndoOffset;
    class UndoOffsetSelection;
    class UndoPath;
    class UndoRev;
    class UndoRot90;
    class UndoWidthHeight;

    // The engine's progress receiver; the base does nothing.
    class Progress {
    public:
        virtual ~Progress() = default;
        virtual void advance(int) {}
        virtual void open(int, const char*) {}
        virtual void close() {}
        virtual void abort() {}
    };

    // The engine's wait receiver: long operations without a step count
    // begin a wait, tick it now and then and end it; the base does nothing.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual void beginWait() {}
        virtual void endWait() {}
        virtual void tickWait() {}
    };

    enum TypeCode : int {
        TypeRoot = 1,
        TypeGroup = 2,
        TypeTexture = 3,
        TypeSimpleColor = 4,
        Type1Bit = 5,
        Type8Bit = 6,
        Type16Bit = 7,
        TypeRGB = 8,
        TypeMLT = 9,
        TypeGrad = 11,
        TypeFilterPixBlk = 12,
    };

    // Event codes sent to observers.
    enum Event : int {
        EvDestroyed = 1,
        EvVisible = 2,
        EvEditable = 3,
        EvVisibleAll = 4,
        EvBlendMode = 5,
        EvOpacity = 6,
        EvName = 9,
        EvCacheAdded = 10,
        EvCacheRemoved = 11,
        EvSize = 12,
        EvChildInserted = 14,
        EvChildAdded = 17,
        EvChildRemoved = 18,
        EvChannelSet = 19,
        EvChannelList = 20,
        EvSecondary = 22,
        EvMask = 23,
        EvInsertedIntoParent = 4098,
        EvAddedToParent = 4101,
        EvRemovedFromParent = 4102,
    };

    FBitmap(int width, int height, uint8_t creationFlag);
    FBitmap(const FBitmap&) = delete;
    FBitmap& operator=(const FBitmap&) = delete;

    // --- virtual operations, in the order of the node's table ---
    virtual Rect getBounds(Rect& out);
    virtual ~FBitmap();
    virtual void write(ARCBase& archive, Progress* options);
    virtual int type() const = 0;
    virtual void fill(const ChannelValues& values, bool notify);
    virtual void invert(bool notify);
    virtual bool isCompatible(const FBitmap* other) const;
    virtual void swapContent(FBitmap* other, bool notify);
    virtual void selectionCache();
    virtual bool uniformValues(ChannelValues& out);
    virtual bool maskUniformValue(uint16_t& out);
    virtual bool isPlane() const { return false; }
    virtual bool isMultiChannel() const { return false; }
    virtual bool isGroup() const { return false; }
    virtual bool isFilterLayer() const { return false; }
    virtual bool reservedFlag() const { return false; }
    virtual bool hasPixels() const { return false; }
    virtual void copyContent(FBitmap* other);
    virtual int sourceKind() const { return 0; }
    virtual int channelCount() const { return 0; }
    virtual void getPixel(const Point& p, uint16_t* out);
    virtual int appendChannelSlot() { return 0; }
    virtual int insertChannelSlot(int) { return 0; }
    virtual void removeChannelSlot(int) {}
    virtual FBitmap* channel(int) const { return nullptr; }
    virtual void setChannelSlot(int, FBitmap*) {}
    virtual void compact() {}
    virtual void pack() {}
    // Unpacks every packed tile in place (before several threads read the node).
    virtual void unpack() {}
    // Builds what reads of the node build lazily (computed rows, tables),
    // so that several threads may read it at once.
    virtual void buildReadState() {}
    virtual void writeData(ARCBase& archive, Progress* options);
    virtual uint16_t defaultValue() const { return 0xFFFF; }
    virtual void prepareCompose() {}
    virtual FBitmap* createEmpty(int width, int height, uint8_t creationFlag) = 0;
    virtual uint16_t valueAt(const Point& p);
    virtual void valuesAt(const Point& p, ChannelValues& out);
    virtual void setValueAt(const Point&, uint16_t, bool) {}
    virtual void setValuesAt(const Point&, const ChannelValues&, bool) {}
    virtual void getBlock(PixBlk16& out, const Point& origin);
    virtual void getBlocks(PixBlkList&, const Point&) {}
    virtual void readRect(const Point&, const Point&, int, int, MaskBuffer&) {}
    virtual void readRectList(const Point&, const Point&, int, int, MaskBufferList&) {}
    virtual void copyTile(int, int, int, int, FBitmap*) {}
    virtual void swapTile(int, int, FBitmap*) {}
    virtual void storeBlock(const PixBlk16&, const Point&, bool) {}
    virtual void putBlocks(const PixBlkList&, const Point&, bool) {}
    virtual void writeRect(const Point&, const Point&, int, int, const MaskBuffer&, bool) {}
    virtual void writeRectList(const Point&, const Point&, int, int, const MaskBufferList&, bool) {}
    virtual void writeRun(const Point&, int, const uint16_t*, bool) {}
    virtual void fillRun(const Point&, int, const ChannelValues&, bool) {}
    virtual void readRun(const Point&, int, uint16_t*) {}
    virtual int classifyBlock(const Point&) { return -1; }
    virtual int reservedValue(int, int) { return -1; }
    virtual bool isGenerated(const Point&) { return false; }
    virtual int classifyGenerated(const Point&) { return 1; }
    virtual bool generateBlock(PixBlk16&, const Point&) { return false; }
    virtual int memorySize() { return 0; }

    // --- construction and copying ---
    void initFields();
    FBitmap* clone(bool withMask);
    static FBitmap* createNBit(int width, int height, uint8_t creationFlag, int depth, const FBitmap* likeNode);
    // Deletes what the node owns, with the events of each death, while the
    // node is still whole; every concrete destructor calls it first.
    void destroyChildren();

    // --- children ---
    Array<FBitmap*>& children() { return *this; }
    int addChild(FBitmap* child, bool notify);
    int insertChild(int index, FBitmap* child, bool notify);
    void removeChildAt(int index, bool notify);

    // --- attachment and registration ---
    void attachTree(FBitmap* child);
    void detachTree(FBitmap* child);
    void registerTree(FBitmap* node, bool unregister);
    static void setRootAll(FBitmap* node, FBitmapRoot* root);
    bool isRootListed() const;

    // --- mask, secondary, work bitmap ---
    void setMask(FBitmap* node, bool notify);
    void setSecondary(FBitmap* node, bool notify);
    void resetMask(uint16_t value, int depth);
    void resetSecondary(uint16_t value, int depth);
    void setWorkBitmap(FBitmap* bitmap);
    void resetWorkBitmap(uint16_t value, int depth);
    void clearWorkBitmap();

    // --- setters ---
    void setOffset(const Point& p);
    void setWidth(int w);
    void setHeight(int h);
    void setSize(int w, int h);
    void setVisible(bool on);
    void setVisibleAll(bool on);
    void setEditable(bool on);
    void setOpacity(uint16_t value);
    void setBlendMode(int mode);
    bool setName(const char* text);
    void setAttributes(const ColorSpec& spec);
    Point absoluteOffset(Point& out, bool withoutOwn) const;
    void markBoundsStale();

    // --- observers ---
    // Events go out on the user-interface thread only; the application
    // names that thread once at start-up (until then nothing is checked).
    static void bindNotifyThread();
    void notify(int code, FBitmap* node, void* other, int a, int b, int c);
    int addObserver(FBStat* observer);
    int findObserver(FBStat* observer) const;
    int removeObserver(FBStat* observer);

    // --- caches and invalidation ---
    int addCache(Cache* cache, bool notify);
    bool removeCache(Cache* cache, bool deleteIt, bool notify);
    void invalidateAll(bool flag);
    void invalidateTile(const Point& p, bool flag);
    void invalidateRect(const Rect& r, bool flag);
    void invalidateContent(const Point& p, bool flag);
    // True when an invalidation of this node reaches a cache, a change
    // record or a dependent that keeps one: a tree still being built (read
    // from a file, not yet shown) has none, and its nodes skip the work.
    bool invalidationHeard() const;
    void invalidateForMove();
    void broadcastToCaches(bool flag);
    void broadcastPoint(const Point& p, bool flag);
    void broadcastRect(const Rect& r, bool flag);
    void broadcastReset();
    void broadcastForgetSelection();

    // --- overlays ---
    void addOverlays(Array<OverlayItem*>& items, int row, bool notify);
    int clearOverlays(int row, bool notify);
    Array<OverlayItem*>* overlayRow(int row);
    void clearOverlayRows();

    // Packs the tiles of a node, its secondary and mask, its channels and
    // its children (what the units that hold a node do on finish).
    static void packTree(FBitmap* node);
    // Compacts a node, its secondary, mask, channels and children.
    static void visitCompact(FBitmap* node);

    // --- undo hook ---
    void touchTile(const Point& p);
    void touchRect(const Rect& r);

    // --- node-level block writes and outline ---
    void putBlock(const PixBlk16& block, const Point& origin, bool notify);
    void putBlockFromList(const PixBlkList& list, const Point& origin, bool notify);
    bool contains(const Point& p) const;
    // Whether the 64x64 window at origin overlaps the node (always for a
    // boundless node).
    bool blockInBounds(const Point& origin) const;
    // The node's block at origin when the window overlaps it; else false
    // and the block as it was.
    bool getBlockInBounds(PixBlk16& out, const Point& origin);

    // --- runs clipped to the node (rows: one pointer per channel, or the
    // plane's own row) ---
    // Whether a horizontal run touches the node (always when boundless).
    bool runIntersects(const Point& p, int length) const;
    void getRunClipped(const Point& p, int length, uint16_t* const* rows);
    void putRunClipped(const Point& p, int length, const uint16_t* const* rows, bool notify);
    // The default value, with the mask's samples over it where the run
    // touches the mask, shown or not: writing the run back keeps a hidden
    // mask's content.
    void readMaskRun(const Point& p, int length, uint16_t* out);
    void writeMaskRun(const Point& p, int length, const uint16_t* values, bool notify);
    void putPixel(const Point& p, uint16_t value, bool notify);
    void ensureOutline(bool fromMask, int threshold);
    void dropOutline();
    void removeDependent(FBitmap* node);

    // --- services of the multi-channel nodes ---
    // A new empty node of this class at that size, with an empty mask when
    // asked and this node has one, and a copy of the attributes.
    FBitmap* cloneAs(int width, int height, uint8_t creationFlag, bool withMask);
    // The channel descriptors, prepared first when stale.
    const ColorSpecList& getChannels();
    bool touchesRect(const Point& p, int w, int h) const;
    // Clips a copy between this node (p) and a buffer (q, bw x bh) of w x h;
    // false when nothing of it lies on the node.
    bool clipCopyRect(Point& p, Point& q, int bw, int bh, int& w, int& h) const;

    // --- content extent, outlines, memory ---
    // The smallest rectangle outside of which every sample equals key (a
    // plane); any other node's bounds.
    Rect getContentRect(Rect& out, uint16_t key);
    void outlineBlock(PixBlk1& out, const Point& origin, bool fromCoverage, uint16_t threshold);
    bool hasOutline(const Point&, bool, uint16_t) const { return true; }
    int memoryUsage(bool withChildren);

    // --- native documents ---
    // Reads one node record; null for a type that is skipped.
    static FBitmap* createFromArchive(ARCBase& archive, Progress* progress);
    // Writes the file around this node as top node; every error propagates.
    int32_t writeDocument(ARCBase& archive, Progress* progress, const void* record, int32_t recordLength,
                          int32_t recordTag, int32_t formatFlag);
    // The tree (or, in preview, the thumbnail) of a native document.
    static FBitmap* readDocument(ARCBase& archive, bool previewOnly, Progress* progress, void* record,
                                 int32_t* recordLength, int32_t recordTag, int32_t formatFlag);
    // The header, a matching record, the thumbnail's and the tree's type and
    // size; false when the tree chunk is not reached or the file is refused.
    static bool readDocumentInfo(ARCBase& archive, DocumentInfo& info, void* record, int32_t* recordLength,
                                 int32_t recordTag);
    // The bytes write produces for the node in that format (0 compact,
    // 1 extensible).
    static int64_t archiveSize(FBitmap* node, int32_t formatFlag);
    // The clean-up of a freshly read tree (geometry library): children of
    // pixel nodes that the root does not list are composited into their
    // node when shown and removed; answers how many hidden ones went.
    static int mergeUnlistedChildren(FBitmap* node);
    // Composites a shown node into its parent by its blend mode.
    void mergeIntoParent();

    // --- per-tile composition ---
    int classifyTile(const Point& origin);
    // flags: 1 opacity, 2 own mask or generated coverage, 4 secondary,
    // 8 own extent, 16 children's coverage; -1 all.
    void coverageBlock(PixBlk16& block, const Point& origin, int flags);
    void composeTile(PixBlkList& list, PixBlk16& coverage, const Point& origin);
    void composeSingle(PixBlk16& block, const Point& origin);
    void getRGBBlocks(PixBlk16& red, PixBlk16& green, PixBlk16& blue, PixBlk16& coverage, const Point& origin);
    // The colour planes of a composite of this node, as getRGBBlocks gives them.
    void rgbOfComposite(const PixBlkList& list, PixBlk16& red, PixBlk16& green, PixBlk16& blue);

    // --- merging ---
    // Composites source into this node by blend mode, or erases (-1) or
    // replaces (-2) through the region of the masks; tileRect (tile
    // indexes, may be null) limits the tiles. 0 when this node is not
    // editable.
    uint8_t mergeFrom(int mode, FBitmap* source, const Array<FBitmap*>& masks, bool useMask, bool notify,
                      bool forceNotify, const Rect* tileRect);
    // Unites a one-channel source's coverage into this node, never lowering
    // a sample; new values are cut at the ceiling (0xFFFF: none).
    void mergeCoverage(FBitmap* source, bool notify, const Rect* tileRect, uint16_t ceiling);
    enum CopyFlag : int { CopyWithMask = 1 };
    // Moves every sample of this node under the coverage node toward the
    // source's (this node's when null) sample taken at position plus its
    // place in the coverage, by the coverage times the coverage node's
    // opacity, limited by the masks; with CopyWithMask the transparency mask
    // too. The whole source rectangle is read before any sample is written.
    // The changed rectangle; not set when nothing changed.
    Rect copyThroughMask(FBitmap* source, const Point& position, FBitmap* coverage, const Array<FBitmap*>& masks,
                         int flags);
    // Stamps the colour source (this node when null), displaced by p, through
    // the brush footprint.
    void stampFrom(const Point& p, const Array<FBitmap*>& masks, FBitmap* brush, FBitmap* colourSource,
                   bool useSourceMasks, bool useMask, bool notify);
    // A new node holding the selected part of this node, the selection's
    // coverage as its mask; null when nothing is selected. The argument is
    // not read.
    FBitmap* copySelection(int unused);
    // The sample at the point, 0 outside a bounded node.
    uint16_t pixelAt(const Point& p);
    // Whether the node's coverage at the point is not 0.
    bool isSetAt(const Point& p);

    // A new one-bit bitmap of the node's size holding, tile by tile, the
    // outline ring of the node (or of its mask); null when that source is
    // missing or not a plane. The caller owns it.
    FBitmap* copyTo1Bit(bool fromMask, int threshold);

    // --- fields ---
    Array<Array<OverlayItem*>*> overlays;
    Array<Cache*> caches;
    Array<FBitmap*> dependents;
    Array<FBStat*> observers;
    UndoBase* undoRecorder = nullptr;
    FBitmap* parent = nullptr;
    FBitmapRoot* root = nullptr;
    FBitmap* secondary = nullptr;
    FBitmap* mask = nullptr;
    FBitmap* outline = nullptr;   // a one-bit bitmap
    CacheSelection2* selectionCacheGrid = nullptr;
    FBitmap* workBitmap = nullptr;
    FBitmap* transformOriginal = nullptr;
    int32_t blendMode = 1;
    int32_t storedValue = 0;
    uint16_t opacity = 0xFFFF;
    uint32_t storedKind = 1;
    String name;
    Point offset;
    uint8_t listed = 1;
    uint8_t visible = 1;
    uint8_t editable = 1;
    uint8_t creationFlag = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t boundless = 0;
    uint8_t isChannel = 0;
    uint8_t maskNotOwned = 0;
    uint8_t storedFlag = 1;
    ColorSpec attributes;
    uint32_t storedWord = 1;
    uint16_t spareColour[4] = {0, 0, 0, 0xFFFF};
    ColorSpecList channels;
    uint8_t composeDirty = 1;
    Rect boundsCache;
    uint8_t boundsStale = 0;
    uint8_t rootListed = 0;
    ComposeCache* composeCache = nullptr;
    CacheFBitmap* tileChanges = nullptr;
    CacheFBitmap* parentTileChanges = nullptr;
    int32_t storedTail = 0;

protected:
    // Deletes a node that this node owns, telling its observers.
    static void deleteOwned(FBitmap*& node);

private:
    enum class Form { All, Tile, Rect };
    void invalidate(Form form, const Point& p, const Rect& r, bool flag);
    void releaseComposeCache();
    void unlinkWorkBitmap(FBitmap* bitmap);
    void linkWorkBitmap(FBitmap* bitmap);
    static void broadcastRectTo(FBitmap* node, const Rect& r, bool flag);
    static void broadcastForgetTo(FBitmap* node);
    static void broadcastResetTo(FBitmap* node);
    static void broadcastFlagTo(FBitmap* node, bool flag);
};

// Observer of a node.
class FBStat {
public:
    virtual ~FBStat() = default;
    // The observed node is being destroyed.
    virtual void detached() = 0;
    virtual void event(int code, FBitmap* node, void* other, int a, int b, int c) = 0;
};

// A tool feedback item shown over a node.
class OverlayItem {
public:
    virtual ~OverlayItem() = default;
    virtual OverlayItem* clone() const = 0;
};

// Owns a node until released.
class FBitmapPtr {
public:
    explicit FBitmapPtr(FBitmap* node = nullptr) : node_(node) {}
    FBitmapPtr(const FBitmapPtr&) = delete;
    FBitmapPtr& operator=(const FBitmapPtr&) = delete;
    ~FBitmapPtr() { delete node_; }
    FBitmap* get() const { return node_; }
    FBitmap* release()
    {
        FBitmap* n = node_;
        node_ = nullptr;
        return n;
    }
    FBitmap* operator->() const { return node_; }

private:
    FBitmap* node_;
};

} // namespace QV
