// The node record of native documents and the document layout around the
// top node: header, optional record chunk, thumbnail, tree, end.
#include "engine/bitmap/NodeArchive.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/bitmap/FBitmap1Bit.h"
#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/FBitmapTexture.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/NodeMarkers.h"
#include "engine/bitmap/document/FileHeader.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/ThreadExitHook.h"

namespace QV {

// ------------------------------------------------------------- ChainArc

namespace {

// Chunks of finished writes, kept for the next one so that saving again
// does not fault fresh pages in; at most kKept of them per thread.
struct SpareChunks {
    static constexpr int kKept = 64;
    uint8_t* chunks[kKept] = {};
    int count = 0;
    ~SpareChunks()
    {
        for (int i = 0; i < count; ++i)
            memFree(chunks[i]);
    }
};

// Matches the callback form ThreadExitHook takes; deleting the object frees its chunks through the
// destructor.
void endOfThread(void* spare) { delete static_cast<SpareChunks*>(spare); }

// Null until the thread first saves; kept on the heap so that the thread's
// end frees its chunks without reading thread-local storage.
constinit thread_local SpareChunks* threadSpare = nullptr;

// The thread's spare chunks, or null when none can be kept.
SpareChunks* spareChunks()
{
    if (threadSpare)
        return threadSpare;
    // One hook serves all threads; each thread arms it with its own pointer.
    static ThreadExitHook hook(&endOfThread);
    if (!hook.usable())
        return nullptr;
    // If this allocation fails the pointer stays null, the caller falls back to memAlloc and
    // memFree, and the next call tries again.
    threadSpare = new (std::nothrow) SpareChunks;
    hook.arm(threadSpare);
    return threadSpare;
}

} // namespace

ChainArc::~ChainArc()
{
    // Only chunks of the standard size are kept, because write() takes any spare chunk without
    // asking for its size.
    SpareChunks* spare = chunkSize_ == kChunk ? spareChunks() : nullptr;
    for (int i = 0; i < chunks_.count(); ++i) {
        if (spare && spare->count < SpareChunks::kKept)
            spare->chunks[spare->count++] = chunks_[i];
        else
            memFree(chunks_[i]);
    }
}

// Fills the current chunk, then opens the next, so one call may be split: 10 bytes with 4 left in
// the chunk become 4 and 6. A null buffer advances over the bytes without setting them, and a
// count of zero or less writes nothing.
int32_t ChainArc::write(const void* buffer, int32_t count)
{
    const uint8_t* src = static_cast<const uint8_t*>(buffer);
    int32_t left = count;
    while (left > 0) {
        if (used_ == 0 || position_ == chunkSize_) {
            // Chunks already in the list beyond used_ are filled again before a new one is
            // fetched.
            if (used_ == chunks_.count()) {
                SpareChunks* spare = chunkSize_ == kChunk ? spareChunks() : nullptr;
                auto* chunk = spare && spare->count > 0
                                  ? spare->chunks[--spare->count]
                                  : static_cast<uint8_t*>(memAlloc(static_cast<size_t>(chunkSize_)));
                // Until the list holds the chunk nothing else owns it, so a failed add has to free
                // it here.
                try {
                    chunks_.add(chunk);
                } catch (...) {
                    memFree(chunk);   // the list could not grow
                    throw;
                }
            }
            ++used_;
            position_ = 0;
        }
        const int32_t n = std::min(left, chunkSize_ - position_);
        if (src) {
            std::memcpy(chunks_[used_ - 1] + position_, src, static_cast<size_t>(n));
            src += n;
        }
        position_ += n;
        left -= n;
    }
    // total_ grows only after the last piece is stored, so read() and patch() never reach into a
    // write that threw halfway.
    if (count > 0)
        total_ += count;
    return count;
}

int32_t ChainArc::read(void* buffer, int32_t count)
{
    // The whole range is checked before the first byte is copied, so a short stream leaves both
    // the buffer and readPos_ untouched.
    if (count < 0 || readPos_ + count > total_)
        throwError(ErrStream);
    uint8_t* dst = static_cast<uint8_t*>(buffer);
    int32_t left = count;
    while (left > 0) {
        const int64_t chunk = readPos_ / chunkSize_;
        const int32_t at = static_cast<int32_t>(readPos_ % chunkSize_);
        const int32_t n = std::min(left, chunkSize_ - at);
        std::memcpy(dst, chunks_[static_cast<int>(chunk)] + at, static_cast<size_t>(n));
        dst += n;
        readPos_ += n;
        left -= n;
    }
    return count;
}

// Overwrites bytes already written and moves neither the read nor the write position. Finding the
// chunk anew for each byte lets a value straddle two chunks.
void ChainArc::patch(int64_t at, const void* bytes, int32_t count)
{
    if (at < 0 || count < 0 || at + count > total_)
        throwError(ErrStream);
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    for (int32_t k = 0; k < count; ++k, ++at)
        chunks_[static_cast<int>(at / chunkSize_)][at % chunkSize_] = src[k];
}

void ChainArc::copyTo(ARCBase& target) const
{
    int64_t left = total_;
    for (int i = 0; i < used_ && left > 0; ++i) {
        // Every chunk but the last is full, so what is left of total_ gives the length of the last
        // piece.
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(left, chunkSize_));
        target.write(chunks_[i], n);
        left -= n;
    }
}

namespace {

// Counts, per thread, the blend modes that readBody() replaced, until takeMappedBlendModes()
// collects them.
thread_local int mappedModes = 0;
// Shared by all threads, unlike the counter above; while it is null writeDocument() uses
// defaultThumbnail().
ThumbnailMaker thumbnailMaker = nullptr;

// Added to a node's type word to say that a body length follows: type 3 with a length is stored as
// 8195. Type codes therefore have to stay below it.
constexpr uint32_t kTypeLengthFlag = 8192;

bool knownBlendMode(int32_t m) { return (m >= 0 && m <= 9) || (m >= 1024 && m <= 1032); }

// Field order and widths have to match readColorSpec(), which drops the six zero words at the end
// as 24 bytes.
void writeColorSpec(ARCBase& ar, const ColorSpec& c)
{
    writeU16(ar, c.colour.r);
    writeU16(ar, c.colour.g);
    writeU16(ar, c.colour.b);
    writeU16(ar, c.colour.a);
    writeI32(ar, c.kind);
    writeU16(ar, c.grey);
    for (uint16_t e : c.extra)
        writeU16(ar, e);
    writeU16(ar, c.marker);
    // The record's two name pointers: never text in the file.
    for (int i = 0; i < 6; ++i)
        writeU32(ar, 0);
}

void readColorSpec(ARCBase& ar, ColorSpec& c)
{
    c.colour.r = readU16(ar);
    c.colour.g = readU16(ar);
    c.colour.b = readU16(ar);
    c.colour.a = readU16(ar);
    c.kind = readI32(ar);
    c.grey = readU16(ar);
    for (uint16_t& e : c.extra)
        e = readU16(ar);
    c.marker = readU16(ar);
    uint8_t ignored[24];
    ar.read(ignored, 24);
}

// Counts the bytes read, so that a format-2 body is checked against its
// stated length.
class CountingArc : public ARCBase {
public:
    // Takes over the mode so that code reading through this wrapper sees the same format as on the
    // inner archive.
    explicit CountingArc(ARCBase& inner) : inner_(inner) { mode = inner.mode; }
    int32_t read(void* buffer, int32_t count) override
    {
        if (count < 0)
            throwError(ErrStream);
        inner_.read(buffer, count);
        // Counted only after the inner read has succeeded.
        position += count;
        return count;
    }
    int32_t write(const void*, int32_t) override
    {
        throwError(ErrStream);
    }
    // Keeps to the base version, because calling inner_.skip() would move the stream without
    // changing position.
    void skip(int32_t count) override { ARCBase::skip(count); }
    int64_t position = 0;

private:
    ARCBase& inner_;
};

// Bounds a count from the file before it is used to size an allocation or run a loop.
int32_t readCount(ARCBase& ar)
{
    const int32_t n = readI32(ar);
    if (n < 0 || n > kMaxCount)
        throwError(ErrStream);
    return n;
}

// Presence is stored as a full 32-bit word; a value other than 0 or 1 means the stream is out of
// step, so it is refused.
bool readPresent(ARCBase& ar)
{
    const uint32_t v = readU32(ar);
    if (v > 1)
        throwError(ErrStream);
    return v == 1;
}

// Holds the leading fields of a record until the node exists, since the constructors need the size
// and creation flag. The order in the file is the order of the reads in readBody(), not that of
// these members.
struct Body {
    int32_t blendMode, storedKind, storedWord, storedValue, storedTail;
    uint16_t opacity;
    Point offset;
    uint8_t listed, visible, editable, creationFlag, boundless, isChannel, maskNotOwned, storedFlag, bits;
    int32_t width, height;
    ColorSpec attributes{uint16_t{0}};
};

FBitmap* makeNode(int type, const Body& b)
{
    switch (type) {
    case FBitmap::TypeRoot: {
        // The holder frees the root if initRoot() throws.
        FBitmapPtr r(new FBitmapRoot(b.width, b.height, b.creationFlag));
        static_cast<FBitmapRoot*>(r.get())->initRoot();
        return r.release();
    }
    case FBitmap::TypeGroup: return new FBitmapGroup(b.width, b.height, b.creationFlag);
    case FBitmap::Type1Bit: return new FBitmap1Bit(b.width, b.height, b.creationFlag);
    case FBitmap::Type8Bit: return new FBitmap8Bit(b.width, b.height, b.creationFlag);
    case FBitmap::Type16Bit: return new FBitmap16Bit(b.width, b.height, b.creationFlag);
    case FBitmap::TypeRGB: return new FBitmapRGB(b.width, b.height, b.creationFlag, 0, false);
    case FBitmap::TypeMLT: return new FBitmapMLT(b.width, b.height, b.creationFlag);
    case FBitmap::TypeFilterPixBlk: return new FBitmapFilterPixBlk(b.width, b.height, b.creationFlag);
    case FBitmap::TypeSimpleColor: {
        // This constructor takes no size, so the stored one is set afterwards; the texture below
        // is treated the same way.
        FBitmapSimpleColor* n = new FBitmapSimpleColor(uint16_t{0});
        n->width = b.width;
        n->height = b.height;
        n->creationFlag = b.creationFlag;
        return n;
    }
    case FBitmap::TypeTexture: {
        FBitmapTexture* n = new FBitmapTexture();
        n->width = b.width;
        n->height = b.height;
        n->creationFlag = b.creationFlag;
        return n;
    }
    case FBitmap::TypeGrad: return new FBitmapGrad(b.width, b.height, b.creationFlag);
    default: return nullptr;
    }
}

// Has to list the same types as makeNode(): readBody() uses the node without a null test, so a
// type accepted here but not built there would crash.
bool readableType(int type)
{
    return type == FBitmap::TypeRoot || type == FBitmap::TypeGroup || type == FBitmap::Type1Bit || type == FBitmap::Type8Bit || type == FBitmap::Type16Bit ||
           type == FBitmap::TypeRGB || type == FBitmap::TypeMLT || type == FBitmap::TypeSimpleColor ||
           type == FBitmap::TypeTexture || type == FBitmap::TypeGrad || type == FBitmap::TypeFilterPixBlk;
}

// Declared early because the readers recurse: a node's mask, secondary, slots and children are
// nodes themselves.
FBitmap* readNode(CountingArc& ar, FBitmap::Progress* progress, int depth);

// Null means either that no node was stored or that readNode() passed over one of a type it does
// not read.
FBitmap* readOptional(CountingArc& ar, FBitmap::Progress* progress, int depth)
{
    return readPresent(ar) ? readNode(ar, progress, depth) : nullptr;
}

// Reads the part of a record that all types share, from the blend mode up to the end marker after
// the secondary node. The order mirrors FBitmap::write(), and class data, slots and children are
// left to readNode().
FBitmap* readBody(CountingArc& ar, int type, FBitmap::Progress* progress, int depth)
{
    Body b;
    b.blendMode = readI32(ar);
    b.opacity = readU16(ar);
    b.storedKind = readI32(ar);
    b.offset.x = readI32(ar);
    b.offset.y = readI32(ar);
    b.listed = readU8(ar);
    b.visible = readU8(ar);
    b.editable = readU8(ar);
    b.creationFlag = readU8(ar);
    b.width = readI32(ar);
    b.height = readI32(ar);
    // Checked before makeNode(), which hands the size to the constructors.
    if (b.width < 0 || b.width > kMaxSide || b.height < 0 || b.height > kMaxSide)
        throwError(ErrStream);
    if (b.offset.x < -kMaxOffset || b.offset.x > kMaxOffset || b.offset.y < -kMaxOffset || b.offset.y > kMaxOffset)
        throwError(ErrStream);
    b.boundless = readU8(ar);
    b.isChannel = readU8(ar);
    b.maskNotOwned = readU8(ar);
    b.storedFlag = readU8(ar);
    readColorSpec(ar, b.attributes);
    b.storedWord = readI32(ar);
    b.storedValue = readI32(ar);
    readI32(ar);   // reserved
    b.bits = readU8(ar);
    b.storedTail = readI32(ar);

    // Owns the node until the end, so that an error in any later read frees it together with what
    // is already attached.
    FBitmapPtr holder(makeNode(type, b));
    FBitmap* n = holder.get();
    // An unknown mode does not fail the document: it becomes 1 and is counted, so a caller can
    // learn that something was replaced.
    if (!knownBlendMode(b.blendMode)) {
        b.blendMode = 1;
        ++mappedModes;
    }
    n->blendMode = b.blendMode;
    n->opacity = b.opacity;
    n->storedKind = static_cast<uint32_t>(b.storedKind);
    n->offset = b.offset;
    n->listed = b.listed;
    n->visible = b.visible;
    n->editable = b.editable;
    n->creationFlag = b.creationFlag;
    n->storedFlag = b.storedFlag;
    n->maskNotOwned = b.maskNotOwned;
    // Folders are always boundless; a channel's flag is set by its slot.
    if (n->isGroup())
        n->boundless = 1;
    else
        n->boundless = b.boundless;
    n->attributes.colour = b.attributes.colour;
    n->attributes.kind = b.attributes.kind;
    n->attributes.grey = b.attributes.grey;
    std::copy(std::begin(b.attributes.extra), std::end(b.attributes.extra), std::begin(n->attributes.extra));
    n->attributes.marker = b.attributes.marker;
    n->storedWord = static_cast<uint32_t>(b.storedWord);
    n->storedValue = b.storedValue;
    n->storedTail = b.storedTail;
    // Bit 0 is composeDirty and bit 1 rootListed, so a stored 2 means listed but not dirty.
    // FBitmap::write() packs them the same way.
    n->composeDirty = b.bits & 1;
    n->rootListed = (b.bits >> 1) & 1;

    const int32_t k = readCount(ar);
    if (k > 0) {
        // The file holds the text without its terminator, hence the extra byte and the zero set
        // after reading.
        std::unique_ptr<char[]> text(new char[static_cast<size_t>(k) + 1]);
        ar.read(text.get(), k);
        text[static_cast<size_t>(k)] = 0;
        n->name.assign(text.get());
    }
    const int32_t c = readCount(ar);
    if (c > ColorSpecList::kInline)
        throwError(ErrStream);
    // Drops whatever entries the constructor made, so that the list holds just the stored ones.
    n->channels.clear();
    n->channels.inlineCount = 0;
    for (int i = 0; i < c; ++i) {
        ColorSpec spec(uint16_t{0});
        readColorSpec(ar, spec);
        n->channels.add(spec);
    }
    const int32_t d = readCount(ar);
    readI32(ar);   // growth step
    // Entries overflow only once the inline places are full; a file claiming otherwise would come
    // back with a different split.
    if (c < ColorSpecList::kInline && d > 0)
        throwError(ErrStream);
    for (int i = 0; i < d; ++i) {
        ColorSpec spec(uint16_t{0});
        readColorSpec(ar, spec);
        n->channels.add(spec);
    }
    n->channels.currentIndex = readI32(ar);
    readEndMarker(ar);
    // A mask that is not owned is normally written as 2 with nothing after it. A 1 is followed by
    // a node, which is read to move the stream past it and then deleted.
    if (b.maskNotOwned) {
        const uint32_t m = readU32(ar);
        if (m == 1)
            delete readNode(ar, progress, depth + 1);
        else if (m != 0 && m != 2)
            throwError(ErrStream);
    } else {
        FBitmap* mask = readOptional(ar, progress, depth + 1);
        if (mask)
            n->setMask(mask, false);
    }
    if (FBitmap* s = readOptional(ar, progress, depth + 1))
        n->setSecondary(s, false);
    readEndMarker(ar);
    return holder.release();
}

// Reads the part that depends on the type. Each case has to consume exactly what that type's
// writeData() produced, or the slot count that follows is read from the wrong place.
void readClassData(CountingArc& ar, int type, FBitmap* n, FBitmap::Progress* progress)
{
    switch (type) {
    case FBitmap::Type1Bit: static_cast<FBitmap1Bit*>(n)->readData(ar, progress); break;
    case FBitmap::Type8Bit: static_cast<FBitmap8Bit*>(n)->readData(ar, progress); break;
    case FBitmap::Type16Bit: static_cast<FBitmap16Bit*>(n)->readData(ar, progress); break;
    case FBitmap::TypeRGB:
        readEndMarker(ar);
        readEndMarker(ar);
        break;
    case FBitmap::TypeSimpleColor: static_cast<FBitmapSimpleColor*>(n)->readData(ar); break;
    case FBitmap::TypeRoot: static_cast<FBitmapRoot*>(n)->readData(ar); break;
    case FBitmap::TypeFilterPixBlk: {
        readEndMarker(ar);
        // Any nonzero word means a filter follows, unlike the strict 0 or 1 of readPresent().
        const uint32_t has = readU32(ar);
        if (has != 0)
            static_cast<FBitmapFilterPixBlk*>(n)->setFilter(readLayerFilter(ar), true);
        readEndMarker(ar);
        break;
    }
    case FBitmap::TypeGrad: {
        FBitmapGrad* g = static_cast<FBitmapGrad*>(n);
        g->shape = readI32(ar);
        if (g->shape < 0 || g->shape > FBitmapGrad::kMaxShape)
            throwError(ErrStream);
        g->rampMode = readI32(ar);
        readEndMarker(ar);
        break;
    }
    // Groups, MLT nodes and textures have no data of their own here, just the end marker.
    default: readEndMarker(ar); break;
    }
}

// Reads one record in either format: the type word, a length if flagged, the shared body, class
// data, slots and children. Returns null only for a type it cannot read but can skip by its
// length; the caller owns the result.
FBitmap* readNode(CountingArc& ar, FBitmap::Progress* progress, int depth)
{
    // Limits the recursion, so that a deeply nested file ends in an error rather than exhausting
    // the stack.
    if (depth > kMaxNesting)
        throwError(ErrStream);
    const uint32_t word = readU32(ar);
    int64_t length = -1;
    uint32_t type = word;
    // A word of 8192 or more carries the flag, so 8195 is type 3 with a length in the next word.
    // Smaller words are plain types without one, and length stays -1.
    if (word >= kTypeLengthFlag) {
        type = word - kTypeLengthFlag;
        // The length has to fit the int32_t that skip() takes.
        const uint32_t len = readU32(ar);
        if (len > 0x7FFFFFFFu)
            throwError(ErrStream);
        length = len;
    }
    if (!readableType(static_cast<int>(type))) {
        // Only a counted body can be passed over.
        if (length < 0)
            throwError(ErrStream);
        ar.skip(static_cast<int32_t>(length));
        return nullptr;
    }
    // Taken after the type and length words, because the stored length covers the body alone.
    const int64_t start = ar.position;
    FBitmapPtr node(readBody(ar, static_cast<int>(type), progress, depth));
    FBitmap* n = node.get();
    readClassData(ar, static_cast<int>(type), n, progress);

    FBitmapGrad* grad = type == FBitmap::TypeGrad ? static_cast<FBitmapGrad*>(n) : nullptr;
    // Saved before the slots are read, since filling one may change them; they are put back after
    // the loop.
    const int32_t gradShape = grad ? grad->shape : 0, gradMode = grad ? grad->rampMode : 0;
    const int32_t slots = readCount(ar);
    // Multi-channel nodes grow a slot per record; a texture or gradient has
    // its one slot.
    const bool growing = n->isMultiChannel() || type == FBitmap::TypeRoot;
    if (!growing && slots > 1)
        throwError(ErrStream);
    // Groups' slots and multi-channel nodes' children are not counted: the
    // receiver sees each layer's work once.
    FBitmap::Progress* slotProgress = n->isGroup() ? nullptr : progress;
    if (slotProgress)
        slotProgress->open(slots, nullptr);
    for (int i = 0; i < slots; ++i) {
        // A slot is added even when the record is absent, so that later records keep their index.
        const int index = growing ? n->appendChannelSlot() : 0;
        if (growing)
            n->notify(FBitmap::EvChannelList, n, nullptr, 0, 0, 0);
        if (readPresent(ar)) {
            FBitmapPtr c(readNode(ar, progress, depth + 1));
            if (c.get()) {
                // The slot is read back to find out whether the node took the channel. Until
                // release() the holder still owns it, so a refusal frees it.
                n->setChannelSlot(index, c.get());
                if (n->channel(index) != c.get())
                    throwError(ErrStream);   // a node without slots
                c.get()->isChannel = 1;
                n->notify(FBitmap::EvChannelSet, n, c.release(), index, 0, 0);
            }
        }
        if (slotProgress)
            slotProgress->advance(1);
    }
    if (slotProgress)
        slotProgress->close();
    if (grad) {
        // Installing a ramp may reset the shape and mode read before it.
        grad->shape = gradShape;
        grad->rampMode = gradMode;
    }
    readEndMarker(ar);
    const int32_t children = readCount(ar);
    FBitmap::Progress* childProgress = n->isMultiChannel() ? nullptr : progress;
    if (childProgress)
        childProgress->open(children, nullptr);
    for (int i = 0; i < children; ++i) {
        if (readPresent(ar)) {
            // A child of a skipped type comes back null and is left out, while the progress still
            // advances for it.
            FBitmapPtr c(readNode(ar, progress, depth + 1));
            if (c.get()) {
                n->addChild(c.get(), false);
                // The holder lets go only after addChild() returned, so the child is freed if that
                // call throws.
                c.release();
            }
        }
        if (childProgress)
            childProgress->advance(1);
    }
    if (childProgress)
        childProgress->close();
    // The first marker ends the child list, the second the node.
    readEndMarker(ar);
    readEndMarker(ar);
    // A counted body has to use up exactly its stated length; plain records have none to compare.
    if (length >= 0 && ar.position - start != length)
        throwError(ErrStream);
    return node.release();
}

void writeHeader(ARCBase& ar, int formatFlag)
{
    writeFileHeader(ar, FileKind::Document, formatFlag != 0 ? 0x0200 : 0x0100);
}

void readHeader(ARCBase& ar) { readFileHeader(ar, FileKind::Document); }

// Ignores the node and returns a new picture of the requested size.
FBitmap* defaultThumbnail(FBitmap*, int w, int h) { return new FBitmapRGB(w, h, 1, 8, true); }

// Sets an archive's mode for one call and puts the old one back on every way out, exceptions
// included.
class ModeScope {
public:
    ModeScope(ARCBase& ar, int32_t mode) : ar_(ar), old_(ar.mode) { ar.mode = mode; }
    ModeScope(const ModeScope&) = delete;
    ModeScope& operator=(const ModeScope&) = delete;
    ~ModeScope() { ar_.mode = old_; }

private:
    ARCBase& ar_;
    int32_t old_;
};

} // namespace

// Returns this thread's count and resets it, so each replaced mode is reported once.
int takeMappedBlendModes()
{
    const int n = mappedModes;
    mappedModes = 0;
    return n;
}

void setThumbnailMaker(ThumbnailMaker maker) { thumbnailMaker = maker; }

void thumbnailSize(int w, int h, int& outW, int& outH)
{
    // Sides of zero or less count as 1, which keeps the divisions below valid.
    outW = std::max(w, 1);
    outH = std::max(h, 1);
    if (outW <= 128 && outH <= 128)
        return;
    // One side exceeds 128 here, so the factor is at least 1. 512 x 300 has factor 4 and gives 128
    // x 75.
    const int factor = std::max(outW / 128, outH / 128);
    int rw = std::max(outW / factor, 1), rh = std::max(outH / factor, 1);
    // The integer factor is rounded down, so a side can still be too long: 200 x 100 has factor 1
    // and needs the scale 0.64, which gives about 128 x 64.
    if (rw > 128 || rh > 128) {
        const float scale = std::min(128.0f / static_cast<float>(rw), 128.0f / static_cast<float>(rh));
        rw = std::max(static_cast<int>(static_cast<float>(rw) * scale), 1);
        rh = std::max(static_cast<int>(static_cast<float>(rh) * scale), 1);
    }
    outW = rw;
    outH = rh;
}

FBitmap* readOptionalNode(ARCBase& archive, FBitmap::Progress* progress)
{
    // A fresh counter is enough, as lengths are compared by differences of position.
    CountingArc ar(archive);
    return readOptional(ar, progress, 0);
}

// --------------------------------------------------------------- writer

void FBitmap::write(ARCBase& target, Progress* progress)
{
    // The record has three ways out: format 1 goes straight to the target without a length, a
    // nested node goes into its parent's chain, and a top node goes into its own chain first.
    const int32_t t = type();
    const bool legacy = target.mode <= 0;
    // Format 1 stores a 16-bit node under the 8-bit type code.
    const int32_t code = legacy && t == Type16Bit ? Type8Bit : t;
    // A counted body goes into a chain of chunks to learn its length; a
    // node inside another counted body writes straight into its parent's
    // chain and fills its length in afterwards, so that each byte is
    // copied once however deep the tree.
    auto* parentChain = legacy ? nullptr : dynamic_cast<ChainArc*>(&target);
    ChainArc body;
    body.mode = target.mode;
    ARCBase& ar = legacy || parentChain ? target : static_cast<ARCBase&>(body);
    // Position of this node's type word in the parent's chain; the length is patched in relative
    // to it.
    const int64_t start = parentChain ? parentChain->total() : 0;
    if (legacy) {
        writeI32(target, code);
    } else if (parentChain) {
        writeU32(target, static_cast<uint32_t>(code) + kTypeLengthFlag);
        writeU32(target, 0);   // the length, once known
    }

    writeI32(ar, blendMode);
    writeU16(ar, opacity);
    writeU32(ar, storedKind);
    writeI32(ar, offset.x);
    writeI32(ar, offset.y);
    writeU8(ar, listed);
    writeU8(ar, visible);
    writeU8(ar, editable);
    writeU8(ar, creationFlag);
    writeI32(ar, width);
    writeI32(ar, height);
    writeU8(ar, boundless);
    writeU8(ar, isChannel);
    writeU8(ar, maskNotOwned);
    writeU8(ar, storedFlag);
    writeColorSpec(ar, attributes);
    writeU32(ar, storedWord);
    writeI32(ar, storedValue);
    writeI32(ar, 0);
    writeU8(ar, static_cast<uint8_t>((composeDirty ? 1 : 0) | (isRootListed() ? 2 : 0)));
    writeI32(ar, storedTail);
    // The length is written without the terminator, which readBody() adds again.
    const int32_t k = name.length() > 0 ? name.length() - 1 : 0;
    writeI32(ar, k);
    if (k > 0)
        ar.write(name.text(), k);
    writeI32(ar, channels.inlineCount);
    for (int i = 0; i < channels.inlineCount; ++i)
        writeColorSpec(ar, channels.inlineEntries[i]);
    writeI32(ar, channels.overflow.count());
    // The growth step, which readBody() reads and drops.
    writeI32(ar, 16);
    for (int i = 0; i < channels.overflow.count(); ++i)
        writeColorSpec(ar, channels.overflow[i]);
    writeI32(ar, channels.currentIndex);
    writeEndMarker(ar);
    // 2 tells the reader that a mask exists but is not stored with this node.
    if (maskNotOwned) {
        writeI32(ar, 2);
    } else if (mask) {
        writeI32(ar, 1);
        mask->write(ar, progress);
    } else {
        writeI32(ar, 0);
    }
    if (secondary) {
        writeI32(ar, 1);
        secondary->write(ar, progress);
    } else {
        writeI32(ar, 0);
    }
    writeEndMarker(ar);
    writeData(ar, progress);

    const int slots = channelCount();
    // Slots and children share one range here, whereas readNode() opens one for each list.
    if (progress)
        progress->open(slots + count(), nullptr);
    // A list: its length, each entry as a presence flag and the node, the
    // end marker.
    auto writeList = [&](int n, auto nodeAt) {
        writeI32(ar, n);
        for (int i = 0; i < n; ++i) {
            FBitmap* c = nodeAt(i);
            writeI32(ar, c ? 1 : 0);
            if (c)
                c->write(ar, progress);
            if (progress)
                progress->advance(1);
        }
        writeEndMarker(ar);
    };
    writeList(slots, [&](int i) { return channel(i); });
    writeList(count(), [&](int i) { return (*this)[i]; });
    writeEndMarker(ar);
    if (progress)
        progress->close();

    if (parentChain) {
        // The 8 bytes are the type word and the length itself. With start 100 and a total of 150
        // the length is 42, and it goes to byte 104.
        const int64_t length = parentChain->total() - start - 8;
        if (length > 0x7FFFFFFF)
            throwError(ErrStream);
        uint8_t word[4];
        storeLE32(word, static_cast<uint32_t>(length));
        parentChain->patch(start + 4, word, 4);
    } else if (!legacy) {
        // Checked before the target gets its first byte, so a body that is too long leaves nothing
        // half written there.
        if (body.total() > 0x7FFFFFFF)
            throwError(ErrStream);
        writeU32(target, static_cast<uint32_t>(code) + kTypeLengthFlag);
        writeU32(target, static_cast<uint32_t>(body.total()));
        body.copyTo(target);
    }
}

int32_t FBitmap::writeDocument(ARCBase& archive, Progress* progress, const void* record, int32_t recordLength,
                               int32_t recordTag, int32_t formatFlag)
{
    // Nodes choose their format by the archive's mode, so the whole document is written under
    // formatFlag.
    ModeScope scope(archive, formatFlag);
    writeHeader(archive, formatFlag);
    // A record of length 0 is still written as a chunk; a null record or a negative length leaves
    // the chunk out.
    if (record && recordLength >= 0) {
        writeI32(archive, recordTag);
        writeI32(archive, recordLength);
        archive.write(record, recordLength);
    }
    int tw, th;
    thumbnailSize(width, height, tw, th);
    FBitmapPtr thumb((thumbnailMaker ? thumbnailMaker : defaultThumbnail)(this, tw, th));
    // The thumbnail is built in memory because its size precedes it. Mode 0 stores it in format 1
    // whatever formatFlag says.
    BuffArc mem;
    mem.mode = 0;
    if (thumb.get())
        thumb->write(mem, nullptr);
    writeI32(archive, 0);
    // The 12 bytes are the type, width and height words that follow: a 500-byte thumbnail is
    // stated as 512.
    writeI32(archive, mem.size + 12);
    writeI32(archive, thumb.get() ? thumb->type() : TypeRGB);
    writeI32(archive, thumb.get() ? thumb->width : tw);
    writeI32(archive, thumb.get() ? thumb->height : th);
    archive.write(mem.data, mem.size);
    writeI32(archive, 1);
    // The tree's chunk carries no usable size; readDocument() accepts the -1 because it recognises
    // tag 1 before it tests sizes.
    writeI32(archive, -1);
    writeI32(archive, type());
    writeI32(archive, width);
    writeI32(archive, height);
    write(archive, progress);
    // The closing chunk has tag 255 and a size of zero. readDocument() returns once it has the
    // tree and does not read this far.
    writeI32(archive, 255);
    return archive.write("\0\0\0\0", 4);
}

FBitmap* FBitmap::readDocument(ARCBase& archive, bool previewOnly, Progress* progress, void* record,
                               int32_t* recordLength, int32_t recordTag, int32_t formatFlag)
{
    ModeScope scope(archive, formatFlag);
    // recordLength works both ways: on entry it holds the expected size, on return the size read,
    // or 0 when no record matched.
    const int32_t wanted = recordLength ? *recordLength : -1;
    if (recordLength)
        *recordLength = 0;
    readHeader(archive);
    for (;;) {
        const int32_t tag = readI32(archive);
        const int32_t size = readI32(archive);
        // Tag and size both have to match, so a record of another size is passed over like any
        // foreign chunk and never overruns the caller's buffer. The test precedes the one for tags
        // 0 and 1, so recordTag should be neither.
        if (record && tag == recordTag && size == wanted && wanted >= 0) {
            archive.read(record, size);
            if (recordLength)
                *recordLength = size;
            continue;
        }
        if ((previewOnly && tag == 0) || (!previewOnly && tag == 1)) {
            // These words only introduce the node, whose own record holds the type and size that
            // are used; the sides are merely checked for range.
            const int32_t t = readI32(archive);
            const int32_t w = readI32(archive);
            const int32_t h = readI32(archive);
            (void)t;
            if (w < 0 || w > kMaxSide || h < 0 || h > kMaxSide)
                throwError(ErrStream);
            return createFromArchive(archive, previewOnly ? nullptr : progress);
        }
        // Nothing but the chunk being looked for may have a negative size, as the others are
        // skipped by it.
        if (size < 0)
            throwError(ErrStream);
        archive.skip(size);
    }
}

FBitmap* FBitmap::createFromArchive(ARCBase& archive, Progress* progress)
{
    // Starts at depth 0 with a new count, and returns null if the node's type is one that can only
    // be skipped.
    CountingArc ar(archive);
    return readNode(ar, progress, 0);
}

} // namespace QV
