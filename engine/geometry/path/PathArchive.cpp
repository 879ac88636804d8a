/*
 * Saves a path set to an archive, rebuilds it from one, and copies a set by doing both in memory.
 * The writer numbers the elements, then writes each as a frame of type, length and record, in
 * which other elements appear as their numbers or as -1. The reader first reads every frame and
 * keeps these numbers, and only then turns them into pointers, since a reference may name a later
 * frame. The elements join the new path set after their links have been checked, and malformed
 * data is refused with ErrStream.
 */
#include "engine/geometry/path/PathArchive.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Grow.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/Memory.h"

namespace QV::FStroke {
namespace {

constexpr int32_t kEnd = 99999999;
constexpr int32_t kEndWithExtension = 99999998;
// Limits for values read from the stream, tested before a buffer is allocated or a loop starts on
// them.
constexpr int32_t kMaxName = 65536;
constexpr int32_t kMaxCount = 16777216;

// One counter per thread, so takeSkippedPathFrames reports the loads of the calling thread only.
thread_local int skippedFrames = 0;

void writeName(ARCBase& ar, const String& name)
{
    writeI32(ar, name.length());
    if (name.length() > 0)
        ar.write(name.text(), name.length());
}

template <class T>
void writeRefList(ARCBase& ar, const Array<T*>* list, const Basis* set)
{
    // A missing list is written like an empty one, as a count of 0.
    const int n = list ? list->count() : 0;
    writeI32(ar, n);
    for (int i = 0; i < n; ++i)
        writeRef(ar, (*list)[i], set);
}

[[noreturn]] void refuse() { throwError(ErrStream); }

// The bytes of one frame: reading past them, or leaving some unread, is
// refused.
class FrameArc : public ARCBase {
public:
    FrameArc(ARCBase& inner, int32_t length) : inner_(inner), left_(length) {}

    int32_t read(void* buffer, int32_t count) override
    {
        // Tested before the inner archive is touched, so a record cannot run into the next frame:
        // with 10 bytes left, a read of 8 leaves 2 and a further read of 4 is refused.
        if (count < 0 || count > left_)
            refuse();
        left_ -= count;
        return inner_.read(buffer, count);
    }
    int32_t write(const void*, int32_t) override { refuse(); }
    void skip(int32_t count) override
    {
        if (count <= 0)
            return;
        if (count > left_)
            refuse();
        left_ -= count;
        inner_.skip(count);
    }
    int32_t left() const { return left_; }

private:
    ARCBase& inner_;
    int32_t left_;
};

void skipBlock(ARCBase& ar)
{
    const int32_t n = readI32(ar);
    if (n < 0)
        refuse();
    ar.skip(n);
}

// 99999999, or 99999998 with an extension to skip.
void readEnd(ARCBase& ar)
{
    const int32_t v = readI32(ar);
    if (v == kEnd)
        return;
    if (v != kEndWithExtension)
        refuse();
    skipBlock(ar);
}

void readName(ARCBase& ar, String& name)
{
    const int32_t n = readI32(ar);
    if (n < 0 || n > kMaxName)
        refuse();
    if (n == 0)
        return;
    // One byte more than the length, for the closing NUL.
    auto* bytes = static_cast<char*>(memAlloc(static_cast<size_t>(n) + 1));
    try {
        ar.read(bytes, n);
        bytes[n] = 0;   // kept up to the first NUL, or whole
        name.assign(bytes);
    } catch (...) {
        memFree(bytes);
        throw;
    }
    memFree(bytes);
}

// References still as indices, resolved once every frame is read.
struct Refs {
    int32_t linkPrev = -1;
    int32_t linkNext = -1;
    int32_t linkA = -1;
    int32_t linkB = -1;
    int32_t points[4] = {-1, -1, -1, -1};
    // A range in the reader's shared dependents_ array: dependentsAt 5 with dependentsCount 3
    // means entries 5, 6 and 7.
    int32_t dependentsAt = 0;
    int32_t dependentsCount = 0;
};

class Reader {
public:
    explicit Reader(ARCBase& ar) : ar_(ar) {}
    // Until attached_ is set the reader owns the elements, so a refusal at any earlier point frees
    // them here.
    ~Reader()
    {
        if (!attached_)
            for (int i = 0; i < table_.count(); ++i)
                delete table_[i];
    }

    Basis* read();

private:
    int32_t readRef(ARCBase& ar)
    {
        const int32_t r = readI32(ar);
        if (r < -1 || (frames_ >= 0 && r >= frames_))
            refuse();
        return r;
    }
    // Checked; kept in dependents_ when keep is set.
    void readRefList(ARCBase& ar, bool keep, Refs* refs);
    void readHead(ARCBase& ar, Base& element, Refs* refs);
    Base* readElement(int32_t type, ARCBase& ar);
    // Null stands for -1 and also for a skipped frame, whose table slot is empty.
    Base* at(int32_t ref) const { return ref < 0 ? nullptr : table_[ref]; }
    void resolve();

    ARCBase& ar_;
    bool attached_ = false;
    int skipped_ = 0;
    // Stays -1 until the frame count is read. The path set's own head comes before that count, so
    // the entries of its lists can only be checked against the lower bound.
    int32_t frames_ = -1;
    // Runs in step with refs_: slot i of both belongs to frame i, skipped frames included.
    Array<Base*> table_;
    Array<Refs> refs_;
    Array<int32_t> dependents_;
};

void Reader::readRefList(ARCBase& ar, bool keep, Refs* refs)
{
    const int32_t n = readI32(ar);
    // At most four entries per frame, so 100 frames allow 400; before the frame count is known,
    // kMaxCount takes its place.
    const int64_t limit = frames_ >= 0 ? 4 * static_cast<int64_t>(frames_) : 4 * static_cast<int64_t>(kMaxCount);
    if (n < 0 || n > limit)
        refuse();
    if (keep) {
        refs->dependentsAt = dependents_.count();
        refs->dependentsCount = n;
    }
    // The list grows as entries arrive instead of by n up front. Inside a frame, a count larger
    // than the bytes left is thus refused before memory for it is taken.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = readI32(ar);
        if (r < -1 || (frames_ >= 0 && r >= frames_))
            refuse();
        if (keep)
            addGrowing(dependents_, r);
    }
}

void Reader::readHead(ARCBase& ar, Base& e, Refs* refs)
{
    skipBlock(ar);
    readName(ar, e.name);
    const int32_t prev = readI32(ar);
    const int32_t next = readI32(ar);
    // The path set passes null: its own links and lists are read only to get past them.
    if (refs) {
        if (prev < -1 || prev >= frames_ || next < -1 || next >= frames_)
            refuse();
        refs->linkPrev = prev;
        refs->linkNext = next;
    }
    readRefList(ar, refs != nullptr, refs);   // dependents
    readRefList(ar, false, nullptr);          // users: rebuilt from the units
    readEnd(ar);
}

Base* Reader::readElement(int32_t type, ARCBase& ar)
{
    Refs refs;
    if (type == Base::TypePt) {
        std::unique_ptr<Pt> p(new Pt(TmpPoint<float>(), nullptr));
        readHead(ar, *p, &refs);
        // Braced initializers are evaluated from left to right, so x is surely read before y;
        // function arguments would not promise that order.
        uint32_t bits[2] = {readU32(ar), readU32(ar)};
        float xy[2];
        std::memcpy(xy, bits, sizeof xy);
        if (!std::isfinite(xy[0]) || !std::isfinite(xy[1]))
            refuse();
        p->basePos = p->curPos = TmpPoint<float>(xy[0], xy[1]);
        skipBlock(ar);
        refs_.add(refs);
        return p.release();
    }
    std::unique_ptr<UnitBez> u(new UnitBez(nullptr, nullptr, nullptr, nullptr, nullptr));
    readHead(ar, *u, &refs);
    refs.linkA = readRef(ar);
    refs.linkB = readRef(ar);
    skipBlock(ar);
    for (int32_t& p : refs.points)
        p = readRef(ar);
    u->joinStart = readU8(ar);
    u->joinEnd = readU8(ar);
    skipBlock(ar);
    refs_.add(refs);
    return u.release();
}

void Reader::resolve()
{
    for (int i = 0; i < table_.count(); ++i) {
        Base* e = table_[i];
        if (!e)
            continue;
        const Refs& r = refs_[i];
        // Both links are cast to UnitBez below, so a link to a point has to be refused before the
        // cast.
        for (int32_t link : {r.linkPrev, r.linkNext})
            if (Base* l = at(link); l && l->typeCode() != Base::TypeUnitBez)
                refuse();
        e->linkPrev = static_cast<UnitBez*>(at(r.linkPrev));
        e->linkNext = static_cast<UnitBez*>(at(r.linkNext));
        if (r.dependentsCount > 0) {
            e->dependents = new Array<Base*>(0, 16);
            // References to nothing or to a skipped frame are left out of the list.
            for (int k = 0; k < r.dependentsCount; ++k)
                if (Base* d = at(dependents_[r.dependentsAt + k]))
                    e->dependents->add(d);
        }
        if (e->typeCode() != Base::TypeUnitBez)
            continue;
        auto* u = static_cast<UnitBez*>(e);
        u->unitLinkA = at(r.linkA);
        u->unitLinkB = at(r.linkB);
        // A unit needs all four points. An index of -1, a skipped frame or another unit in one of
        // these places refuses the whole path set.
        for (int k = 0; k < 4; ++k) {
            Base* p = at(r.points[k]);
            if (!p || !p->isPt())
                refuse();
            u->pts[k] = static_cast<Pt*>(p);
        }
    }
    // Contour links both ways, so that no walk can leave a contour.
    for (int i = 0; i < table_.count(); ++i) {
        Base* e = table_[i];
        if (!e)
            continue;
        // If a names b as next, b must name a as previous; a link that is not returned is refused.
        if ((e->linkNext && e->linkNext->linkPrev != e) || (e->linkPrev && e->linkPrev->linkNext != e))
            refuse();
    }
    // Users are entered only after every unit has passed the checks, and from the units
    // themselves, so they cannot disagree with the points.
    for (int i = 0; i < table_.count(); ++i)
        if (table_[i] && table_[i]->typeCode() == Base::TypeUnitBez) {
            auto* u = static_cast<UnitBez*>(table_[i]);
            for (Pt* p : u->pts)
                p->addUser(u);
        }
}

Basis* Reader::read()
{
    // A Basis is given up through release, so the pointer needs its own deleter for the error
    // paths.
    std::unique_ptr<Basis, void (*)(Basis*)> basis(new Basis, [](Basis* b) { b->release(); });
    readHead(ar_, *basis, nullptr);
    readI32(ar_);
    skipBlock(ar_);
    readEnd(ar_);
    frames_ = readI32(ar_);
    if (frames_ < 0 || frames_ > kMaxCount)
        refuse();
    for (int32_t k = 0; k < frames_; ++k) {
        const int32_t type = readI32(ar_);
        const int32_t length = readI32(ar_);
        if (length < 0)
            refuse();
        // Past 64 entries a full table gets room for as many again, so a long archive does not
        // move it for every frame.
        if (table_.count() == table_.capacity() && table_.count() > 64) {
            table_.reserve(table_.count());
            refs_.reserve(refs_.count());
        }
        // Room in both arrays is made before the element exists, so that adding it cannot fail and
        // lose it.
        table_.reserve(1);
        refs_.reserve(1);
        if (type != Base::TypePt && type != Base::TypeUnitBez) {
            // The length allows a frame of another type to be passed over. Its empty slot keeps
            // later numbers right: if frame 1 is skipped, frame 2 is still found at index 2.
            ar_.skip(length);
            ++skipped_;
            table_.add(nullptr);
            refs_.add(Refs());
            continue;
        }
        FrameArc frame(ar_, length);
        Base* e = readElement(type, frame);
        // Entered before the length check, so a refusal there still frees the element through the
        // reader's destructor.
        table_.add(e);
        if (frame.left() != 0)
            refuse();
    }
    resolve();
    // The path set owns the elements from here; the table only finds them.
    attached_ = true;
    for (int i = 0; i < table_.count(); ++i)
        if (table_[i])
            basis->attach(table_[i]);
    const int32_t n = readI32(ar_);
    if (n < 0 || n > kMaxCount)
        refuse();
    for (int32_t i = 0; i < n; ++i) {
        // A skipped frame reads as null and is ignored.
        if (Base* e = at(readRef(ar_)))
            basis->activate(e, false, true);
    }
    skipBlock(ar_);
    readEnd(ar_);
    // The guides are not part of the archive, so the loaded set starts with them marked out of
    // date.
    basis->guidesDirty = 1;
    basis->listsDirty = 1;
    skippedFrames += skipped_;   // only a path set that loads counts
    return basis.release();
}

} // namespace

void writeRef(ARCBase& ar, const Base* e, const Basis* set)
{
    // An element of another path set, or of none, is written as -1, because its saveIndex does not
    // count in this archive.
    writeI32(ar, e && set && e->owner == set ? e->saveIndex : -1);
}

// Must match readHead field by field. The leading 0 is the length of an empty block, and the end
// marker with extension is followed by an extension of length 0.
void writeHead(ARCBase& ar, const Base& e, const Basis* set)
{
    writeI32(ar, 0);
    writeName(ar, e.name);
    writeRef(ar, e.linkPrev, set);
    writeRef(ar, e.linkNext, set);
    writeRefList(ar, e.dependents, set);
    writeRefList(ar, e.users, set);
    writeI32(ar, kEndWithExtension);
    writeI32(ar, 0);
}

Basis* readBasis(ARCBase& ar)
{
    Reader reader(ar);
    return reader.read();
}

// Returns null when path is not a Basis or when the round trip raises Err; other exceptions pass
// through.
RootPath* copyBasis(RootPath* path)
{
    auto* basis = dynamic_cast<Basis*>(path);
    if (!basis)
        return nullptr;
    try {
        BuffArc out;
        basis->write(out);
        MemArc in(out.data, out.size);
        return readBasis(in);
    } catch (const Err&) {
        return nullptr;
    }
}

namespace {

RootPath* readRootPath(ARCBase& ar) { return readBasis(ar); }

} // namespace

void installDocumentPaths()
{
    setRootPathReader(&readRootPath);
    setRootPathCopier(&copyBasis);
}

// Taking the count resets it, so the same skipped frames are not reported twice.
int takeSkippedPathFrames()
{
    const int n = skippedFrames;
    skippedFrames = 0;
    return n;
}

} // namespace QV::FStroke

namespace QV::FStroke {

void Basis::write(ARCBase& ar)
{
    writeHead(ar, *this, this);
    writeData(ar);
}

void Basis::writeData(ARCBase& ar)
{
    // All elements are numbered before any record is written, since the first one may refer to the
    // last. The writing loop walks the same order, which makes the position of a frame equal to
    // saveIndex.
    int index = 0;
    for (Base* e = firstElement(); e; e = elementAfter(e))
        e->saveIndex = index++;
    // The reader ignores the first value and takes the second as the length of an empty block.
    writeI32(ar, 0);
    writeI32(ar, 0);
    writeI32(ar, kEnd);
    writeI32(ar, index);
    BuffArc record;   // one buffer for every element's record
    for (Base* e = firstElement(); e; e = elementAfter(e)) {
        writeI32(ar, e->typeCode());
        // Only the size is reset between elements. Each record is built in the buffer first
        // because its length is written ahead of its bytes.
        record.size = 0;
        writeHead(record, *e, this);
        e->writeData(record);
        writeI32(ar, record.size);
        ar.write(record.data, record.size);
    }
    writeI32(ar, active.count());
    // The selection is stored as element numbers; an entry that does not belong to this set
    // becomes -1, which the reader ignores.
    for (int i = 0; i < active.count(); ++i)
        writeRef(ar, active[i], this);
    writeI32(ar, 0);
    writeI32(ar, kEnd);
}

} // namespace QV::FStroke
