/*
 * Builds a sorted list of format entries and moves images between a file's handler and a pixel
 * party. A load or save picks the entry by extension, agrees caps and rectangles with both
 * parties, then pulls rows through a chain of filters: resize and copy for a load, with scan,
 * quantize and dither added for a save. Handlers are opened and closed around each transfer, and
 * failures abort and release both parties. Option records are reset after each load or save,
 * whether it succeeded or not. The size a reader declares past its limit travels beside the error
 * in a per-thread record.
 */
#include "imagelib/core/ImageFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "imagelib/core/Codec.h"
#include "imagelib/core/Dither.h"
#include "imagelib/core/Pages.h"
#include "imagelib/core/Text.h"
#include "imagelib/core/host.h"

namespace {

// The zero that closes each literal adds to the one written in it, which makes the double zero
// that ends the list.
const iIMGIO::FMTDESC kAllFiles[] = {
    {"", "\0", "すべてのﾌｧｲﾙ\0*.*\0"},
    {nullptr, nullptr, nullptr},
};

const char kCannotSave[] = "このファイル形式では保存できません。";

// Calls a party's clean-up after a failure without letting its own error
// replace the one that ended the transfer.
template <class F>
void quietly(F&& f)
{
    try {
        f();
    } catch (...) {
    }
}

// Runs the handler's close on every way out of a transfer.
struct CloseGuard {
    iIMGIO* handler;
    // guardTransfer clears this just before it closes the handler itself, so close is not called a
    // second time from here.
    bool armed = true;
    ~CloseGuard()
    {
        if (armed)
            quietly([&] { handler->close(); });
    }
};

uint32_t copyFlagsFor(int orientation)
{
    uint32_t f = 0;
    // The low two bits choose the mirroring and combine: 3 sets both kMirror and kUpsideDown, 2
    // only the latter, and 0 leaves the flags empty.
    if (orientation & 1)
        f |= QViFltCopy::kMirror;
    if (orientation & 2)
        f |= QViFltCopy::kUpsideDown;
    if (orientation >= 1 && orientation <= 3)
        f |= QViFltCopy::kFlipTarget;
    return f;
}

PixInfo_t sized(const PixInfo_t& p, int32_t w, int32_t h)
{
    PixInfo_t r = p;
    r.width = w;
    r.height = h;
    return r;
}

// Runs body; any failure reaches the caller as an ImageLIB::Err.
template <class F, class C>
int guarded(F&& body, C&& cleanup)
{
    try {
        int r = body();
        cleanup();
        return r;
    } catch (const ImageLIB::Err&) {
        // Passed on as it is, so a message such as kCannotSave survives; the branch below carries
        // over just the code. Exceptions of other types leave without the cleanup.
        cleanup();
        throw;
    } catch (const iXERR& x) {
        cleanup();
        throw ImageLIB::Err(x.xerr());
    } catch (const std::bad_alloc&) {
        cleanup();
        throw ImageLIB::Err(kErrMemory);
    }
}

// A source seen through its background: what a save that flattens
// transparency counts, quantizes and writes.
class Flattened : public iPIXIO {
public:
    // Holds a reference, so the source must outlive this object.
    Flattened(iPIXIO& source, uint32_t background) : src_(source), bg_(RGB32_t::fromWord(background)) {}
    int getPix(int x, int y, int plane, int count, uint16_t* buf, int& flags) override
    {
        // Plane reads go straight through without composing; only the RGB reads below see the
        // background.
        return src_.getPix(x, y, plane, count, buf, flags);
    }
    int getPix(int x, int y, int plane, int count, uint8_t* buf, int& flags) override
    {
        return src_.getPix(x, y, plane, count, buf, flags);
    }
    int getPix(int x, int y, int count, RGB64_t* buf, int& flags) override { return composed(x, y, count, buf, flags); }
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override { return composed(x, y, count, buf, flags); }

private:
    // The source's pixels, those not reported opaque composed over the
    // background; every run comes back opaque.
    template <class Pixel>
    int composed(int x, int y, int count, Pixel* buf, int& flags)
    {
        int n = src_.getPix(x, y, count, buf, flags);
        // A run already flagged opaque needs no composing. The loop stops at the smaller of n and
        // count, so it stays inside both the pixels delivered and the buffer asked for.
        if (count >= 1 && n > 0 && !(flags & kRunOpaque))
            for (int i = 0; i < std::min(n, count); ++i)
                buf[i] = composeOver(buf[i], bg_);
        if (count >= 1)
            flags = kRunOpaque;
        return n;
    }

    iPIXIO& src_;
    RGB32_t bg_;
};

} // namespace

ImageFile::ImageFile(int mode, const ImageLIB::FileIO& formats, const int* useBuiltins, int withFilters) : mode_(mode)
{
    auto descs = [&](iIMGIO* h) { return mode_ == 0 ? h->loadDesc() : h->saveDesc(); };
    auto append = [&](iIMGIO* h) {
        if (!h)
            return;
        const FMTDESC* d = descs(h);
        // Each descriptor makes its own entry, so a handler with three descriptors appears three
        // times, with desc 0, 1 and 2.
        for (int k = 0; d && d[k].name; ++k) {
            entries_.push_back(Entry{k, h});
            filterLen_ += _tcszzlen(d[k].filter);
        }
    };
    auto descOf = [&](const Entry& e) { return descs(e.handler)[e.desc]; };
    for (int32_t i = 0; i < formats.count && formats.handlers; ++i)
        append(formats.handlers[i]);
    // The sort is stable, so handlers with equal names keep the order the caller gave them.
    // findFormat takes the first match, which makes this order decide between formats sharing an
    // extension.
    std::stable_sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
        return std::strcmp(descOf(a).name, descOf(b).name) < 0;
    });
    // Marks where the built-in entries begin. They are sorted on their own, by extension list, and
    // stay behind the caller's entries, so a caller's handler wins over a built-in one for the
    // same extension.
    size_t callers = entries_.size();
    if (useBuiltins && *useBuiltins) {
        const tarv::BuiltinTable& t = tarv::builtinFormats();
        for (int i = 0; i < t.count; ++i)
            append(t.handlers[i]);
        std::stable_sort(entries_.begin() + static_cast<ptrdiff_t>(callers), entries_.end(),
                         [&](const Entry& a, const Entry& b) {
                             const char* ea = descOf(a).exts ? descOf(a).exts : "";
                             const char* eb = descOf(b).exts ? descOf(b).exts : "";
                             return std::strcmp(ea, eb) < 0;
                         });
    }
    // The all-files entry must come last, after both sorts: findFormat falls back to the last
    // entry, and loading and saving treat that index as no format. The virtual calls made here
    // during construction reach this class's own loadDesc and saveDesc.
    append(this);
    if (withFilters) {
        try {
            for (int i = 0; i < 4; ++i)
                defaultPages_[i] = tarv::newDefaultPage(i);
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the pages
            // made so far are deleted here.
            for (DLGUI*& p : defaultPages_)
                delete std::exchange(p, nullptr);
            throw;
        }
        // filterLen_ is the sum over the entries, and the extra 16 bytes leave room for the
        // closing zeros. The zero fill also makes the buffer an empty list that _tcszzcat can
        // append to.
        filters_.assign(static_cast<size_t>(filterLen_) + 16, 0);
        for (const Entry& e : entries_)
            _tcszzcat(filters_.data(), descOf(e).filter);
    }
}

ImageFile::~ImageFile()
{
    for (DLGUI* p : defaultPages_)
        delete p;
}

const iIMGIO::FMTDESC* ImageFile::loadDesc() { return kAllFiles; }
const iIMGIO::FMTDESC* ImageFile::saveDesc() { return kAllFiles; }
iIMGIO::DLGINFO* ImageFile::loadPages(DLGUI** pages, int)
{
    // The caller's array receives borrowed pointers; the pages still belong to this object and are
    // deleted in its destructor. A null array is allowed when just the option record is wanted.
    if (pages)
        for (int i = tarv::kPagePreview; i <= tarv::kPageLoadOptions; ++i)
            pages[i] = defaultPages_[i];
    return &loadInfo_;
}

iIMGIO::DLGINFO* ImageFile::savePages(DLGUI** pages, int)
{
    if (pages)
        pages[2] = defaultPages_[tarv::kPageSaveOptions];
    return &saveInfo_;
}

const char* ImageFile::extsOf(int entry) const
{
    // An index out of range yields an empty list rather than an error, so hasExt needs no check of
    // its own.
    if (entry < 0 || entry >= count())
        return "";
    const Entry& e = entries_[size_t(entry)];
    const FMTDESC* d = mode_ == 0 ? e.handler->loadDesc() : e.handler->saveDesc();
    return d && d[e.desc].exts ? d[e.desc].exts : "";
}

bool ImageFile::hasExt(int entry, const char* ext) const { return _tcszzstr(extsOf(entry), ext) != nullptr; }

int ImageFile::findFormat(const char* ext) const
{
    if (entries_.empty())
        return -1;
    for (int i = 0; i < count(); ++i)
        if (hasExt(i, ext))
            return i;
    // No match returns the all-files entry, not -1. With 5 entries an unknown extension gives 4,
    // which callers reject by testing idx >= count() - 1.
    return count() - 1;
}

namespace {
// The handler's option record for a load (mode 0) or a save.
iIMGIO::DLGINFO* optionsOf(iIMGIO& h, int mode, int desc)
{
    // The pages are fetched into a scratch array and dropped; the call is made for the record it
    // returns.
    iIMGIO::DLGUI* pages[4] = {};
    return mode == 0 ? h.loadPages(pages, desc) : h.savePages(pages, desc);
}

// Calls reset(handler, desc, pages) for each entry with its handler's lock
// held.
template <class Entries, class Reset>
void resetEach(const Entries& entries, Reset&& reset)
{
    for (const auto& e : entries) {
        iIMGIO::DLGUI* pages[4] = {};
        // Holds nothing when the handler has no lock. It is released at the end of each turn, so
        // this loop does not keep one handler's lock while waiting for another's.
        std::unique_lock<std::recursive_mutex> g;
        if (std::recursive_mutex* m = e.handler->handlerLock())
            g = std::unique_lock<std::recursive_mutex>(*m);
        reset(*e.handler, e.desc, pages);
    }
}
} // namespace

int ImageFile::resetLoadInfos()
{
    // The record comes from loadPages and goes back to the same handler with the same desc, so a
    // handler can keep a separate record for each descriptor.
    resetEach(entries_, [](iIMGIO& h, int desc, DLGUI** pages) { h.resetLoadInfo(h.loadPages(pages, desc), desc); });
    return count();
}

int ImageFile::resetSaveInfos()
{
    resetEach(entries_, [](iIMGIO& h, int desc, DLGUI** pages) { h.resetSaveInfo(h.savePages(pages, desc), desc); });
    return count();
}

void ImageFile::sizeCheck(iPIXIO&, const PixInfo_t& recv, iPIXIO&, const PixInfo_t&, const PixCaps_t& caps)
{
    // A size equal to the limit passes. The sender's data and both parties are not consulted, only
    // the receiver's size and the caps.
    if (recv.width <= caps.maxWidth && recv.height <= caps.maxHeight)
        return;
    char text[256];
    // The text names height before width, hence the order of the arguments.
    std::snprintf(text, sizeof text,
                  "イメージデータが大きすぎます。\n縦( %d pixel ) x 横( %d pixel )以内の\nファイルを選択してください。",
                  caps.maxHeight, caps.maxWidth);
    tarv::host().messageBox(text, "開く", tarv::kIconExclamation);
    throw ImageLIB::Err(kErrSilent);
}

namespace {
// One record per thread, so loads running side by side do not read each other's sizes.
thread_local ImageFile::DeclaredSize t_declared;
} // namespace

ImageFile::DeclaredSize& ImageFile::lastDeclaredSize() { return t_declared; }

void ImageLIB::noteDeclaredSize(int64_t width, int64_t height)
{
    t_declared = ImageFile::DeclaredSize{true, width, height};
}

void ImageFile::tooLarge(const DeclaredSize& big, iPIXIO& sink, iPIXIO* reader)
{
    PixCaps_t C;
    sink.caps(C);
    // Without a reader the sink's own caps are the only limits; with one, the check uses what both
    // allow.
    if (reader) {
        PixCaps_t R;
        reader->caps(R);
        C = C & R;
    }
    PixInfo_t declared;
    // Clamped before narrowing: a declared width of 3000000000 becomes 2147483647, where a plain
    // cast would turn negative and slip under the limit.
    declared.width = int32_t(std::min<int64_t>(big.width, INT32_MAX));
    declared.height = int32_t(std::min<int64_t>(big.height, INT32_MAX));
    sizeCheck(sink, declared, sink, declared, C);
    // Within the receiver's limits: only the format's own were passed.
    throw ImageLIB::Err(kErrUnsupported);
}

// Answers 1 only when the file exists, a format matches, the header is read and both sides are at
// least 1. Library errors and lack of memory become 0, so a caller does not have to catch them.
// info is cleared first but may be partly filled after a 0.
int ImageFile::readInfo(const char* name, ImgFileInfo_t& info)
{
    try {
        info.clear();
        PathBuf path(name);
        if (!path.ok() || !tarv::host().fileFacts(path, info.file))
            return 0;
        int idx = findFormat(path.ext());
        if (idx < 0 || idx >= count() - 1)
            return 0;
        const Entry& e = entries_[size_t(idx)];
        if (!e.handler->readHeader(path, info, e.desc))
            return 0;
        return info.pix.width >= 1 && info.pix.height >= 1 ? 1 : 0;
    } catch (const iXERR&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int ImageFile::loadInto(const char* name, iPIXIO& sink)
{
    // The cleanup resets the load options on success and on failure, so values typed for one load
    // do not carry into the next.
    return guarded(
        [&] {
            PathBuf path(name);
            ImgFileInfo_t info;
            int idx = findFormat(path.ext());
            // The format is checked before the file, so an unknown extension reports kErrNoFormat
            // even when the file is missing.
            if (idx < 0 || idx >= count() - 1)
                throw ImageLIB::Err(kErrNoFormat);
            if (!path.ok() || !tarv::host().fileFacts(path, info.file))
                throw ImageLIB::Err(kErrOpen);
            const Entry& e = entries_[size_t(idx)];
            iPIXIO* reader = e.handler->pixio();
            DeclaredSize& declared = lastDeclaredSize();
            // Cleared before the header is read; otherwise a size noted by an earlier load on this
            // thread could be blamed for this failure.
            declared = DeclaredSize{};
            if (!e.handler->readHeader(path, info, e.desc)) {
                if (declared.noted)
                    tooLarge(declared, sink, reader);
                throw ImageLIB::Err(kErrUnsupported);
            }
            if (reader) {
                try {
                    loadTransfer(e, info, sink, *reader, sink.ui());
                } catch (const iXERR& x) {
                    // Only an unsupported error with a noted size is turned into the size message.
                    // Any other failure passes on unchanged, whatever was noted.
                    if (x.xerr() == kErrUnsupported && declared.noted)
                        tooLarge(declared, sink, reader);
                    throw;
                }
            } else {
                // A handler without a pixel party does the whole load itself from the name and its
                // options; the sink is not passed to it.
                e.handler->loadSelf(path, optionsOf(*e.handler, 0, e.desc), e.desc);
            }
            return 1;
        },
        [&] { quietly([&] { resetLoadInfos(); }); });
}

int ImageFile::saveFrom(const char* name, iPIXIO& source)
{
    return guarded(
        [&] {
            PathBuf path(name);
            int idx = findFormat(path.ext());
            if (idx < 0 || idx >= count() - 1)
                throw ImageLIB::Err(kErrNoFormat, kCannotSave);
            if (!path.ok())
                throw ImageLIB::Err(kErrOpen);
            ImgFileInfo_t info;
            info.clear();
            std::memcpy(info.file.name, path.c_str(), std::strlen(path.c_str()));
            const Entry& e = entries_[size_t(idx)];
            // A handler with a pixel party is fed from the source through the filter chain; one
            // without it saves by itself and is not given the source.
            if (iPIXIO* writer = e.handler->pixio()) {
                saveTransfer(e, info, *writer, source, source.ui());
            } else {
                e.handler->saveSelf(path, optionsOf(*e.handler, 1, e.desc), e.desc);
            }
            return 1;
        },
        [&] { quietly([&] { resetSaveInfos(); }); });
}

namespace {
// Modes other than RGB32 pass the resampling stage untouched: they need
// equal sizes.
int modeFor(PixPort& target, PixPort& source, const PixCaps_t& caps, const PixInfo_t& from, const PixInfo_t& to)
{
    // A change of size forces RGB32, so 800 x 600 into 400 x 300 never reaches chooseMode.
    if (from.width != to.width || from.height != to.height)
        return kModeRGB32;
    return chooseMode(target, source, caps);
}

void checkSize(const PixInfo_t& p)
{
    if (p.width < 1 || p.height < 1)
        throw ImageLIB::Err(kErrDamaged);
}

// The caps both parties of a transfer hold, once each has seen the other's.
PixCaps_t agreeCaps(iPIXIO& from, iPIXIO& to)
{
    PixCaps_t R, S;
    from.caps(R);
    to.caps(S);
    // The common caps are computed before either party's negotiate call, from what both first
    // reported.
    PixCaps_t C = S & R;
    from.negotiate(S, R);
    to.negotiate(S, R);
    return C;
}

// Sub-image j of image i as the sending party describes it.
PixInfo_t formatOf(iPIXIO& from, int i, int j)
{
    PixInfo_t P;
    from.getFormat(i, j, P);
    checkSize(P);
    return P;
}

// The receiver, then the sender, narrow the transfer's rectangles; P and D
// take the sizes they agree on.
void agreeRects(iPIXIO& from, iPIXIO& to, int i, const ImgInfo_t& I, PixInfo_t& P, PixInfo_t& D)
{
    // Both rectangles start as the sender's full picture and the receiver goes first. D is fixed
    // before the sender's turn, so afterwards only Rs is read. If a 200 x 100 picture leaves Rd at
    // 100 x 50 and Rs whole, P stays 200 x 100 and D becomes 100 x 50, and the resize stage
    // bridges the two.
    Rect Rd{0, 0, P.width, P.height}, Rs = Rd;
    to.setDstRect(i, I, Rd, Rs);
    D.width = Rd.width();
    D.height = Rd.height();
    from.setSrcRect(i, I, Rd, Rs);
    P.width = Rs.width();
    P.height = Rs.height();
    checkSize(P);
    checkSize(D);
}

// Runs a transfer's images between prepare and release of both parties; on
// a failure each party aborts (the receiver discards what it was given once
// discard is set) and releases, and the error passes on. The handler the
// closer holds closes on every way out.
template <class Body>
void guardTransfer(CloseGuard& closer, iPIXIO& from, iPIXIO& to, const int& i, const bool& discard, Body&& body)
{
    // i and discard are references, so this sees the image in hand and the discard state at the
    // moment of failure. Each call is wrapped separately: a party that throws while aborting does
    // not keep the others from being released.
    auto fail = [&](const iXERR& x) {
        quietly([&] { from.abort(i, x); });
        quietly([&] { to.abort(i, x); });
        if (discard)
            quietly([&] { to.discard(i); });
        quietly([&] { from.release(); });
        quietly([&] { to.release(); });
    };
    try {
        body();
        from.release();
        to.release();
    } catch (const iXERR& x) {
        fail(x);
        throw;
    } catch (const std::bad_alloc&) {
        // Lack of memory is turned into an iXERR because abort takes one, and so that callers meet
        // a single error type.
        iXERR x(kErrMemory);
        fail(x);
        throw x;
    }
    // Disarmed first: if this close throws, the error reaches the caller and the guard does not
    // close again. On the failure path above, the guard does the closing and swallows its errors.
    closer.armed = false;
    closer.handler->close();
}

// What each step of a transfer sees: the caps agreed, the handler's
// options, the progress and the image in hand.
struct TransferStep {
    PixCaps_t C;
    iIMGIO::DLGINFO* O = nullptr;
    Progress prog;
    int noAlpha = 0;
    int i = 0;
    // Set once the receiver holds a format: a failure then has it discard.
    bool discard = false;
};

// A transfer from one party to the other through the entry's handler,
// opened for a load (mode 0) or a save: step(s, I, P) for each sub-image,
// P as the sender describes it.
template <class Entry, class Step>
void runTransfer(const Entry& e, int mode, ImgFileInfo_t& info, iPIXIO& from, iPIXIO& to, iUI* ui, Step&& step)
{
    TransferStep s;
    s.C = agreeCaps(from, to);
    s.O = optionsOf(*e.handler, mode, e.desc);
    // Made before open, so the handler is closed even when open or one of the prepare calls below
    // throws. Those failures happen ahead of guardTransfer and get no abort or release.
    CloseGuard closer{e.handler};
    const int n = e.handler->open(info, s.C, s.O, mode, ui);
    s.prog.ui = ui;
    s.prog.total = mode == 0 ? info.pix.height : info.img.totalRows;
    s.noAlpha = info.pix.hasAlpha == 0 ? 1 : 0;
    // A save may discard from the start, while a load waits until the sink has accepted a format.
    s.discard = mode != 0;
    from.prepare();
    to.prepare();
    guardTransfer(closer, from, to, s.i, s.discard, [&] {
        for (s.i = 0; s.i < n; ++s.i) {
            ImgInfo_t I(info.pix.width, info.pix.height);
            from.getImage(s.i, I);
            // Sub-images beyond the agreed limit are left out: an image with 4 and a limit of 1
            // runs a single step.
            int subs = std::min(I.subImages, s.C.maxSubImages);
            for (int j = 0; j < subs; ++j)
                step(s, I, formatOf(from, s.i, j));
        }
    });
}
} // namespace

void runLoadChain(const PixCaps_t& C, const PixInfo_t& P, iPIXIO& reader, const PixInfo_t& D, iPIXIO& sink,
                  Progress& prog)
{
    // The stages are chained by pointer, each port naming the stage before it, so they must be
    // declared in this order and live until run returns. Rows are pulled from the far end: copy
    // asks resize, which asks the reader.
    PixPort src{P, &reader};
    QViFltResize resize(C, D, src, prog);
    // The middle port has the sink's size but still the reader's pixel description, since resizing
    // does not change the format.
    PixPort mid{sized(P, D.width, D.height), &resize};
    QViFltCopy copy(C, D, mid, prog);
    uint32_t bg = D.background;
    copy.setup(copyFlagsFor(P.orientation), &bg);
    PixPort dst{D, &sink};
    copy.run(dst, modeFor(dst, mid, C, P, D));
}

void ImageFile::loadTransfer(const Entry& e, ImgFileInfo_t& info, iPIXIO& sink, iPIXIO& reader, iUI* ui)
{
    // Lives outside the step so that it adds up over the images and sub-images of the load.
    int64_t rowsDone = 0;
    runTransfer(e, 0, info, reader, sink, ui, [&](TransferStep& s, const ImgInfo_t& I, PixInfo_t P) {
        const PixCaps_t& C = s.C;
        DLGINFO* O = s.O;
        Progress& prog = s.prog;
        const int i = s.i;
        PixInfo_t D = P;
        // The typed resolution changes D alone and is then set to zero, so it applies to the first
        // sub-image and later ones keep the resolution the reader gave.
        if (O && O->dpi > 0)
            D.xDpi = D.yDpi = O->dpi;
        if (O)
            O->dpi = 0;
        agreeRects(reader, sink, i, I, P, D);
        // Checked after the rectangles are agreed and before setFormat, so the sink is not handed
        // a picture over the limit.
        sizeCheck(sink, D, reader, P, C);
        sink.setFormat(i, I, D, P, s.noAlpha);
        // Set only after setFormat returns; if that call throws, the sink is not asked to discard.
        s.discard = true;
        reader.begin(i);
        sink.begin(i);
        // Picks the share of the progress bar. With kWholeRange or two passes the image takes a
        // fixed range, starting at 51 when there are two passes.
        if (C.flags & PixCaps_t::kWholeRange) {
            prog.low = info.passes == 2 ? 51 : 0;
            prog.high = 100;
        } else if (info.passes == 2) {
            prog.low = 51;
            prog.high = 100;
        } else if (I.totalRows >= 1) {
            // Otherwise an image gets its share of the rows: with 400 in total, two images of 200
            // rows run 0 to 50 and 50 to 100. The product is 64-bit, and the cap of 100 holds when
            // the images exceed the declared total.
            prog.low = static_cast<int32_t>(std::min<int64_t>(rowsDone * 100 / I.totalRows, 100));
            prog.high = static_cast<int32_t>(std::min<int64_t>((rowsDone + P.height) * 100 / I.totalRows, 100));
        } else {
            prog.low = 0;
            prog.high = 100;
        }
        prog.total = D.height;
        prog.done = 0;
        // Added after the range is worked out, since that needs the rows before this image.
        rowsDone += P.height;

        runLoadChain(C, P, reader, D, sink, prog);
        reader.end(i);
        // Asked after the reader has ended, and passed on before the sink ends so that the sink
        // can still take note.
        if (reader.lostData(i))
            sink.noteLostData(i);
        sink.end(i);
    });
}

void ImageFile::saveTransfer(const Entry& e, ImgFileInfo_t& info, iPIXIO& writer, iPIXIO& source, iUI* ui)
{
    // Reads the source up to three times: to count transparency, to build a palette and to write.
    // The source must therefore deliver the same pixels on each pass, and already before
    // source.begin, which follows the counting.
    runTransfer(e, 1, info, source, writer, ui, [&](TransferStep& s, const ImgInfo_t& I, PixInfo_t P) {
        const PixCaps_t& C = s.C;
        Progress& prog = s.prog;
        const int i = s.i;
        const bool flatten = (C.flags & PixCaps_t::kFlatten) != 0;
        PixInfo_t D = P;
        agreeRects(source, writer, i, I, P, D);
        // With flattening negotiated every stage sees the source
        // composed onto its background: the writer gets an opaque
        // picture and no transparent entry is reserved.
        Flattened flat(source, P.background);
        if (flatten)
            P.hasAlpha = 0;
        PixPort src{P, flatten ? static_cast<iPIXIO*>(&flat) : &source};

        // Counting pass.
        ScanResult counts;
        prog.low = 0;
        prog.high = 20;
        prog.total = D.height;
        prog.done = 0;
        {
            QViFltResize resize(C, D, src, prog);
            PixPort mid{sized(P, D.width, D.height), &resize};
            QViFltScan scan(C, D, mid, prog);
            scan.setup(&counts, (D.orientation == 0 || D.orientation == 1)
                                    ? (QViFltScan::kBottomUp | QViFltScan::kFlip)
                                    : 0u);
            scan.run(mid, kModeRGB32);
        }
        // One pixel that is not opaque is enough: 9999 of 10000 opaque still gives alpha. The
        // count overrides what the source declared.
        const bool alpha = counts.opaque != counts.total;
        D.hasAlpha = P.hasAlpha = alpha ? 1 : 0;
        // The port holds its own copy of P, made before the count, so it is refreshed for the
        // passes that follow.
        src.info = P;
        writer.setFormat(i, I, D, P, alpha ? 0 : 1);
        source.begin(i);

        int writeLow = 21;
        // Null unless the target is indexed, and possibly null even then; the code below copes
        // with both.
        PalInfo_t* pal = D.format == kPixIndexed ? D.palette : nullptr;
        if (pal) {
            pal->transparentCount = counts.transparent;
            pal->transKey = P.transKey;
            pal->background = P.background;
            // An indexed source brings its own colours, so only other formats need a palette
            // worked out.
            if (P.format != kPixIndexed) {
                W32Rect sample(0, 0, P.width, P.height);
                // Pictures over 786432 pixels are quantized from a reduced sample: 1024 x 768 is
                // exactly the limit and is used whole, 4000 x 3000 is reduced. The 64-bit product
                // matters, as 50000 x 50000 would overflow an int.
                if (int64_t(P.width) * P.height > 0xC0000)
                    sample.sizeForArea(0xC0000);
                PixInfo_t S = sized(P, sample.width(), sample.height());
                prog.low = 21;
                prog.high = 50;
                prog.total = S.height;
                prog.done = 0;
                QViFltResize resize(C, S, src, prog);
                PixPort mid{S, &resize};
                QViFltQuantize quant(C, S, mid, prog);
                quant.setup(pal->kind, P.background, pal);
                quant.run(mid, kModeRGB32);
                // Writing resumes at 51 after the 21 to 50 of quantizing, except that a fixed
                // palette starts again at 21.
                writeLow = pal->fixed ? 21 : 51;
            }
        }
        // Comes after quantizing, so the palette is filled in by the time the writer begins.
        writer.begin(i);

        prog.low = writeLow;
        prog.high = 100;
        prog.total = D.height;
        prog.done = 0;
        PixPort dst{D, &writer};
        uint32_t bg = P.background;
        // True colour, masks and indexed to indexed need no dithering and are copied. Other
        // sources going to an indexed target take the branch below, as does an indexed target
        // without a palette record.
        if (D.format == kPixTrue || D.format == kPixMask || (pal && P.format == kPixIndexed)) {
            QViFltResize resize(C, D, src, prog);
            PixPort mid{sized(P, D.width, D.height), &resize};
            QViFltCopy copy(C, D, mid, prog);
            // No orientation flags are given here, unlike in a load.
            copy.setup(0, &bg);
            copy.run(dst, modeFor(dst, mid, C, P, D));
        } else if (D.format == kPixIndexed) {
            QViFltResize resize(C, D, src, prog);
            PixPort mid{sized(P, D.width, D.height), &resize};
            QViFltDither dither(C, D, mid, prog);
            // Without a palette record the method falls back to 0 and the filter receives a null
            // palette.
            dither.setup(pal ? pal->method : 0, pal, P.background);
            PixInfo_t DI = dither.dstInfo();
            DI.hasAlpha = 0;   // dithered rows carry indices or opaque colours
            PixPort dport{DI, &dither};
            QViFltCopy copy(C, D, dport, prog);
            copy.setup(0, &bg);
            // chooseMode can be called directly because the resize ahead of the dither has already
            // brought the rows to D's size.
            copy.run(dst, chooseMode(dst, dport, C));
        }
        source.end(i);
        writer.end(i);
    });
}
