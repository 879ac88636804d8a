/*
 * Gives the library its byte streams, over disk files through the C run time and over named
 * in-memory files behind a mutex, with shared rules for short transfers. Callers take a stream
 * from newStream, open it, transfer bytes and, for a write, commit before closing. A write stays
 * apart from its target until commit: on disk in a temporary file, in memory in a private buffer.
 * A transfer below the caller's minimum throws, and a lesser shortfall only shows in the returned
 * count. The disk stream carries the cause in errno, the memory stream in a pending code.
 */
#include "imagelib/core/FSIO.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cerrno>
#include <cstring>

#include "imagelib/core/Text.h"
#include "imagelib/core/host.h"

namespace {

// Plain ftell returns a long, 32 bits wide on Windows, which cannot express positions past 2 GB.
int64_t tell64(FILE* fp)
{
#if defined(_WIN32)
    return _ftelli64(fp);
#else
    return ftello(fp);
#endif
}

int seek64(FILE* fp, int64_t off, int origin)
{
#if defined(_WIN32)
    return _fseeki64(fp, off, origin);
#else
    return fseeko(fp, static_cast<off_t>(off), origin);
#endif
}

// Causes not named here, 0 included, end as kErrIO, so a failure without an error number still
// yields an error code.
int codeOfErrno(int e)
{
    if (e == ENOSPC)
        return kErrDiskFull;
    if (e == EACCES)
        return kErrReadOnly;
    // A target whose folder is gone cannot be opened: no I/O fault.
    if (e == ENOENT || e == ENOTDIR)
        return kErrOpen;
#if !defined(_WIN32)
    if (e == EROFS)
        return kErrReadOnly;
#endif
    return kErrIO;
}

// Before a write: no error number of the run time's or the system's.
void clearWriteErrors()
{
    errno = 0;
#if defined(_WIN32)
    // explainWriteFailure reads 0 here as "the system named no cause", so a value left by an
    // earlier call must not remain.
    _doserrno = 0;
#endif
}

// Both streams end here when the data stops too early: the reading itself worked, so the file is
// reported as damaged, not as an I/O fault.
[[noreturn]] void throwEndOfFile() { throw iFSIO::Err(kErrMaybeDamaged, xerrFormatText(kErrMaybeDamaged)); }

std::atomic<unsigned> gTempCounter{0};

} // namespace

// ---- iFSIO base: answers as a closed stream --------------------------------

iFSIO::iFSIO() = default;
iFSIO::~iFSIO() = default;
int iFSIO::reserved1(int32_t, int32_t) { return 0; }
int iFSIO::remove(const char*) { return 0; }
int64_t iFSIO::fileSize(const char*) { return 0; }
int iFSIO::open(const char*, const char*) { return 0; }
int iFSIO::close() { return 0; }
int iFSIO::flush() { return 0; }
int iFSIO::setBuffer(void*, int32_t) { return 0; }
int iFSIO::error(int) { return 0; }
int64_t iFSIO::seek(int64_t, int) { return -1; }
int64_t iFSIO::tell() { return -1; }
int iFSIO::eof() { return -1; }
int iFSIO::getc(int) { return -1; }
int iFSIO::putc(int, int) { return -1; }
int32_t iFSIO::read(void*, int32_t, int32_t, int64_t) { return -1; }
int32_t iFSIO::write(const void*, int32_t, int32_t, int64_t) { return -1; }
int iFSIO::commit() { return 0; }

// ---- StdIO ------------------------------------------------------------------

StdIO::StdIO() = default;
StdIO::~StdIO() { close(); }

int StdIO::remove(const char* name)
{
    // path_ holds the target's name, not the temporary file's, so null deletes the file the caller
    // named in open.
    const char* p = name ? name : path_;
    errno = 0;
    if (std::remove(p) == 0)
        return 1;
    lastErrno_ = errno;
    return 0;
}

// Uses a handle of its own, so the position of an open stream does not move. A file that cannot be
// opened gives 0 like an empty one; lastErrno_ tells the two apart.
int64_t StdIO::fileSize(const char* name)
{
    errno = 0;
    FILE* f = name ? std::fopen(name, "rb") : nullptr;
    if (!f) {
        lastErrno_ = name ? errno : ENOENT;
        return 0;
    }
    int64_t size = 0;
    if (seek64(f, 0, SEEK_END) == 0)
        size = tell64(f);
    std::fclose(f);
    lastErrno_ = 0;
    return size < 0 ? 0 : size;
}

int StdIO::open(const char* name, const char* mode)
{
    path_[0] = 0;
    // path_ has 261 bytes, so 259 characters and the terminator fit the copy made below.
    if (!name || !mode || std::strlen(name) > 259) {
        lastErrno_ = ENAMETOOLONG;
        return 0;
    }
    writing_ = mode[0] == 'w';
    const char* target = name;
    if (writing_) {
        // The data goes to a temporary file in the target's folder; commit
        // replaces the target, so a failed save leaves the old file intact.
        size_t folder = 0;
        for (size_t i = 0; name[i];) {
            unsigned char c = static_cast<unsigned char>(name[i]);
            // In a double-byte code page the second byte of a character may equal a backslash.
            // Skipping the pair whole keeps the folder from being cut inside a character.
            if (isLeadByte(c) && name[i + 1]) {
                i += 2;
                continue;
            }
            // Stepping first makes folder the length up to and including the separator:
            // "C:\pics\a.gif" gives 8, "C:a.gif" gives 2, and a bare "a.gif" leaves 0, the current
            // folder.
            ++i;
            if (c == '\\' || c == '/' || c == ':')
                folder = i;
        }
        // Unique per process, call and moment: two saves into one folder
        // never share a temporary file.
        uint64_t seed = (uint64_t(std::time(nullptr)) << 20) ^ uint64_t(std::clock()) ^
                        (uint64_t(reinterpret_cast<uintptr_t>(this)) << 16) ^
                        (uint64_t(gTempCounter.fetch_add(1)) * 0x9E3779B97F4A7C15ull);
        // The name uses bits 0 to 31 and 40 to 55 of the seed; this folds the upper bits into the
        // lower ones first.
        seed ^= seed >> 29;
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, "~tv%08x%04x.tmp", unsigned(seed), unsigned(seed >> 40) & 0xFFFFu);
        temp_.assign(name, folder);
        temp_ += suffix;
        target = temp_.c_str();
    }
    errno = 0;
    fp_ = tarv::host().openFile(target, mode);
    if (!fp_) {
        lastErrno_ = errno;
        temp_.clear();
        writing_ = false;
        return 0;
    }
    std::memcpy(path_, name, std::strlen(name) + 1);
    lastErrno_ = 0;
    pos_ = 0;
    // A new file ends at 0. For reading the end stays unknown, so a seek from the end goes to the
    // run time.
    end_ = writing_ ? 0 : -1;
    return 1;
}

void StdIO::dropTemp()
{
    if (!temp_.empty()) {
        std::remove(temp_.c_str());
        temp_.clear();
    }
}

// Ends the stream and discards a write that was not committed. With nothing open it only resets
// the fields, so the destructor may follow a commit or an earlier close.
int StdIO::close()
{
    if (fp_) {
        if (std::ferror(fp_)) {
            std::clearerr(fp_);
            seek64(fp_, 0, SEEK_SET);
        }
        std::fclose(fp_);
        fp_ = nullptr;
    }
    // Comes after fclose, as Windows generally refuses to delete a file the run time still holds
    // open.
    dropTemp();
    writing_ = false;
    lastErrno_ = 0;
    pos_ = end_ = -1;
    return 1;
}

int StdIO::commit()
{
    if (!fp_ || !writing_)
        return 0;
    clearWriteErrors();
    // Buffered bytes may fail only now or in fclose, so both results count before the target is
    // touched.
    bool ok = std::fflush(fp_) == 0 && !std::ferror(fp_);
    // Saved because fclose may change errno; the first cause found is the one reported.
    int e = errno;
    ok = (std::fclose(fp_) == 0) && ok;
    if (!e)
        e = errno;
    fp_ = nullptr;
    const int64_t end = end_;
    pos_ = end_ = -1;
    if (!ok) {
        // The run time's last bytes did not reach the file.
        errno = e;
        // With the file closed, its size shows what really arrived, and end is the length it
        // should have had.
        explainWriteFailure(missingBytes(end));
        e = errno;
    } else {
        errno = 0;
        ok = tarv::host().replaceFile(temp_.c_str(), path_);
        e = errno;
    }
    if (!ok) {
        // error(1) throws, so the cleanup must precede it. Deleting the file may change errno,
        // which is why e is put back afterwards.
        dropTemp();
        writing_ = false;
        errno = e;
        error(1);
    }
    // The written file has become the target; forgetting its old name leaves a later close nothing
    // to delete.
    temp_.clear();
    writing_ = false;
    return 1;
}

int StdIO::flush()
{
    if (fp_)
        std::fflush(fp_);
    return 1;
}

int StdIO::setBuffer(void* buf, int32_t size)
{
    if (!fp_ || size < 0)
        return 0;
    // The C standard allows this only before the first transfer, and a buffer passed in must
    // outlive the open file.
    return std::setvbuf(fp_, static_cast<char*>(buf), _IOFBF, static_cast<size_t>(size));
}

int StdIO::error(int raise)
{
    // Reads errno as it stands, so no call that could change it may come between the failure and
    // this one.
    int code = codeOfErrno(errno);
    if (raise)
        throw iFSIO::Err(code);
    return code;
}

// A write that failed. The C run time may report a full disk without an
// error number of its own (a short write the system called a success):
// the volume then has less room than what did not fit. A failure that
// names its cause keeps it.
void StdIO::explainWriteFailure(int64_t unwritten)
{
    const int e = errno;
#if defined(_WIN32)
    // Some run times call such a write EINVAL and leave no system error.
    const bool noCause = e == 0 || (e == EINVAL && _doserrno == 0);
#else
    const bool noCause = e == 0;
#endif
    if (!noCause || temp_.empty())
        return;
    const int64_t room = tarv::host().freeSpace(temp_.c_str());
    // With 4096 bytes unwritten and 1000 free this becomes ENOSPC; with 1,000,000 free, or free
    // space unknown (negative), errno keeps its value.
    errno = room >= 0 && room < std::max<int64_t>(unwritten, 1) ? ENOSPC : e;
}

// What the file on the volume lacks of the stream's first `end` bytes,
// at least 1.
int64_t StdIO::missingBytes(int64_t end) const
{
    FileInfo_t facts;
    // For a stream of 10,000 bytes with 8192 in the file, the answer is 1808.
    if (end > 0 && !temp_.empty() && tarv::host().fileFacts(temp_.c_str(), facts))
        return std::max<int64_t>(end - facts.size, 1);
    return 1;
}

// Returns only when the minimum was met. Otherwise a plain end of file throws as damage, and
// anything else throws the code for errno.
int StdIO::shortTransfer(int64_t got, int64_t minimum)
{
    if (got >= minimum)
        return 0;
    if (fp_ && std::feof(fp_) && !std::ferror(fp_))
        throwEndOfFile();
    return error(1);
}

// Seeks unless the stream already stands there; the new position, -1 on
// failure.
int64_t StdIO::seekTo(int64_t offset, int origin)
{
    // Stays -1 when the start of the count is unknown, which forces a real seek. From pos_ 100,
    // SEEK_CUR with 20 gives 120.
    int64_t target = -1;
    if (origin == SEEK_SET)
        target = offset;
    else if (origin == SEEK_CUR && pos_ >= 0)
        target = pos_ + offset;
    else if (origin == SEEK_END && end_ >= 0)
        target = end_ + offset;
    // A real seek also clears the end-of-file mark: make it when one is set.
    if (target >= 0 && target == pos_ && !std::feof(fp_) && !std::ferror(fp_))
        return pos_;
    // Set before the attempt, so a failed seek leaves the position marked unknown instead of
    // stale.
    pos_ = -1;
    if (seek64(fp_, offset, origin) != 0)
        return -1;
    // The 64-bit seek of the Windows run time leaves the end-of-file mark.
    if (!std::ferror(fp_))
        std::clearerr(fp_);
    pos_ = tell64(fp_);
    // Landing relative to the end reveals the end: offset -10 arriving at 990 means 1000.
    if (writing_ && origin == SEEK_END && pos_ >= 0)
        end_ = pos_ - offset;
    return pos_;
}

// Bytes read or written at the position.
void StdIO::moved(int64_t bytes)
{
    if (pos_ < 0)
        return;
    pos_ += bytes;
    // Overwriting inside the file keeps the end: with end_ 500, 50 bytes at 0 leave it, while 600
    // bytes raise it to 600.
    if (end_ >= 0 && pos_ > end_)
        end_ = pos_;
}

int64_t StdIO::seek(int64_t offset, int origin)
{
    if (!fp_)
        return 0;
    errno = 0;
    return seekTo(offset, origin);
}

int64_t StdIO::tell()
{
    if (!fp_)
        return -1;
    if (pos_ < 0)
        pos_ = tell64(fp_);
    return pos_;
}

int StdIO::eof()
{
    // The mark appears only once a read has tried to pass the end; after reading exactly the last
    // byte this still gives 0.
    if (fp_ && std::feof(fp_))
        return -1;
    return 0;
}

int StdIO::getc(int minimum)
{
    if (!fp_)
        return -1;
    errno = 0;
    int c = std::fgetc(fp_);
    if (c == EOF)
        c = -1;
    else
        moved(1);
    // A minimum of 0 turns end of file into an exception; with -1 the caller gets -1 back.
    if (c < minimum)
        shortTransfer(c, minimum);
    return c;
}

int StdIO::putc(int byte, int minimum)
{
    if (!fp_)
        return -1;
    clearWriteErrors();
    int c = std::fputc(byte & 0xFF, fp_);
    if (c == EOF) {
        c = -1;
        // How much of the buffer reached the file is now uncertain, so the next position must come
        // from the run time.
        pos_ = end_ = -1;
    } else {
        moved(1);
    }
    if (c < minimum) {
        explainWriteFailure(1);
        error(1);
    }
    return c;
}

int32_t StdIO::read(void* buf, int32_t size, int32_t minimum, int64_t pos)
{
    if (!fp_ || size <= 0 || !buf)
        return 0;
    errno = 0;
    // A negative pos means "continue at the current position".
    if (pos >= 0 && seekTo(pos, SEEK_SET) < 0)
        return minimum > 0 ? shortTransfer(0, minimum) : 0;
    size_t got = std::fread(buf, 1, static_cast<size_t>(size), fp_);
    // After a read error C leaves the file position indeterminate.
    if (std::ferror(fp_))
        pos_ = -1;
    else
        moved(static_cast<int64_t>(got));
    if (static_cast<int64_t>(got) < minimum)
        shortTransfer(static_cast<int64_t>(got), minimum);
    return static_cast<int32_t>(got);
}

int32_t StdIO::write(const void* buf, int32_t size, int32_t minimum, int64_t pos)
{
    if (!fp_ || size <= 0 || !buf)
        return 0;
    clearWriteErrors();
    if (pos >= 0 && seekTo(pos, SEEK_SET) < 0) {
        if (minimum <= 0)
            return 0;
        // A seek writes out what the buffer held first.
        explainWriteFailure(missingBytes(end_) + size);
        return error(1);
    }
    size_t put = std::fwrite(buf, 1, static_cast<size_t>(size), fp_);
    if (put < static_cast<size_t>(size))
        pos_ = end_ = -1;
    else
        moved(static_cast<int64_t>(put));
    if (static_cast<int64_t>(put) < minimum) {
        explainWriteFailure(size - static_cast<int64_t>(put));
        error(1);
    }
    return static_cast<int32_t>(put);
}

// ---- MemFS / MemIO ----------------------------------------------------------

void MemFS::put(const std::string& name, std::vector<uint8_t> bytes)
{
    std::lock_guard<std::mutex> g(lock_);
    // Swaps in a new block instead of changing the old one, so streams already reading this name
    // keep their bytes.
    files_[name] = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
}

bool MemFS::get(const std::string& name, std::vector<uint8_t>& out) const
{
    std::lock_guard<std::mutex> g(lock_);
    auto it = files_.find(name);
    if (it == files_.end())
        return false;
    out = *it->second;
    return true;
}

bool MemFS::facts(const std::string& name, FileInfo_t& info) const
{
    std::lock_guard<std::mutex> g(lock_);
    auto it = files_.find(name);
    if (it == files_.end())
        return false;
    info.size = int64_t(it->second->size());
    // Clearing first and copying one byte less keeps the name terminated; a longer one is cut.
    std::memset(info.name, 0, sizeof info.name);
    std::strncpy(info.name, name.c_str(), sizeof info.name - 1);
    return true;
}

bool MemFS::exists(const std::string& name) const
{
    std::lock_guard<std::mutex> g(lock_);
    return files_.count(name) != 0;
}

void MemFS::erase(const std::string& name)
{
    std::lock_guard<std::mutex> g(lock_);
    files_.erase(name);
}

MemIO::MemIO(MemFS& fs) : fs_(fs) {}
MemIO::~MemIO() { close(); }

int MemIO::remove(const char* name)
{
    std::string n = name ? name : name_;
    if (!fs_.exists(n)) {
        errno = ENOENT;
        return 0;
    }
    fs_.erase(n);
    return 1;
}

int64_t MemIO::fileSize(const char* name)
{
    if (!name)
        return 0;
    std::lock_guard<std::mutex> g(fs_.lock_);
    auto it = fs_.files_.find(name);
    return it == fs_.files_.end() ? 0 : static_cast<int64_t>(it->second->size());
}

int MemIO::open(const char* name, const char* mode)
{
    if (!name || !mode || std::strlen(name) > 259) {
        errno = ENAMETOOLONG;
        return 0;
    }
    writing_ = mode[0] == 'w';
    if (writing_) {
        // Private until commit, so readers of this name see the old file meanwhile.
        data_ = std::make_shared<std::vector<uint8_t>>();
    } else {
        std::lock_guard<std::mutex> g(fs_.lock_);
        auto it = fs_.files_.find(name);
        if (it == fs_.files_.end()) {
            errno = ENOENT;
            return 0;
        }
        // Shares the stored bytes without copying; write refuses a stream opened for reading, so
        // they stay unchanged.
        data_ = it->second;
    }
    name_ = name;
    open_ = true;
    atEof_ = false;
    pos_ = 0;
    return 1;
}

int MemIO::close()
{
    open_ = false;
    writing_ = false;
    data_.reset();
    return 1;
}

int MemIO::commit()
{
    if (!open_ || !writing_)
        return 0;
    fs_.put(name_, std::move(*data_));
    close();
    return 1;
}

int MemIO::flush() { return 1; }
int MemIO::setBuffer(void*, int32_t) { return open_ ? 0 : 0; }

int MemIO::error(int raise)
{
    // Taken and cleared together, so one failure is not reported again for a later one.
    int code = pendingErr_ ? pendingErr_ : kErrIO;
    pendingErr_ = 0;
    if (raise)
        throw iFSIO::Err(code);
    return code;
}

int64_t MemIO::seek(int64_t offset, int origin)
{
    if (!open_)
        return 0;
    ++seekCalls_;
    int64_t base = origin == 0 ? 0 : origin == 1 ? pos_ : static_cast<int64_t>(data_->size());
    int64_t target = 0;
    // Overflow or a target before the start leaves the position as it was. A target past the end
    // is allowed: reads there return nothing, writes fill the gap.
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        return -1;
    pos_ = target;
    atEof_ = false;
    return pos_;
}

int64_t MemIO::tell() { return open_ ? pos_ : -1; }
int MemIO::eof() { return open_ && atEof_ ? -1 : 0; }

int MemIO::getc(int minimum)
{
    if (!open_)
        return -1;
    int c = -1;
    if (pos_ >= 0 && pos_ < static_cast<int64_t>(data_->size()))
        c = (*data_)[static_cast<size_t>(pos_++)];
    else
        atEof_ = true;
    if (c < minimum)
        throwEndOfFile();
    return c;
}

int MemIO::putc(int byte, int minimum)
{
    uint8_t b = static_cast<uint8_t>(byte);
    // Minimum 0 keeps write from throwing, so the caller's own minimum decides below.
    int r = write(&b, 1, 0, -1) == 1 ? (byte & 0xFF) : -1;
    if (r < minimum)
        error(1);
    return r;
}

int32_t MemIO::read(void* buf, int32_t size, int32_t minimum, int64_t pos)
{
    if (!open_ || size <= 0 || !buf)
        return 0;
    ++readCalls_;
    if (pos >= 0) {
        pos_ = pos;
        atEof_ = false;
    }
    // Negative when the position lies past the end. With 10 bytes, position 8 and size 5, two are
    // copied and the end is marked; a minimum of 3 then throws, with those two already in buf.
    int64_t avail = static_cast<int64_t>(data_->size()) - pos_;
    int64_t n = avail <= 0 ? 0 : (avail < size ? avail : size);
    if (n > 0)
        std::memcpy(buf, data_->data() + pos_, static_cast<size_t>(n));
    pos_ += n;
    if (n < size)
        atEof_ = true;
    if (n < minimum)
        throwEndOfFile();
    return static_cast<int32_t>(n);
}

int32_t MemIO::write(const void* buf, int32_t size, int32_t minimum, int64_t pos)
{
    if (!open_ || !writing_ || size <= 0 || !buf)
        return 0;
    if (pos >= 0)
        pos_ = pos;
    int64_t n = size;
    int64_t limit = fs_.writeLimit_ >= 0 ? std::min(fs_.writeLimit_, tarv::maxBlock()) : tarv::maxBlock();
    // With a limit of 100, position 90 and size 20, ten bytes are stored and a full disk is noted
    // for error().
    if (pos_ + n > limit)
        n = limit > pos_ ? limit - pos_ : 0;
    if (n > 0) {
        // Grows only when the write passes the end; resize fills any gap before pos_ with zeros.
        if (static_cast<int64_t>(data_->size()) < pos_ + n)
            data_->resize(static_cast<size_t>(pos_ + n));
        std::memcpy(data_->data() + pos_, buf, static_cast<size_t>(n));
        pos_ += n;
    }
    if (n < size)
        pendingErr_ = kErrDiskFull;
    if (n < minimum)
        error(1);
    return static_cast<int32_t>(n);
}

// ---- stream factory ---------------------------------------------------------

namespace tarv {
namespace {
std::mutex gFactoryLock;
StreamFactory gFactory;
} // namespace

std::unique_ptr<iFSIO> newStream()
{
    // The factory is copied and then called outside the lock, as one that itself used these
    // functions would otherwise block on the mutex.
    StreamFactory f;
    {
        std::lock_guard<std::mutex> g(gFactoryLock);
        f = gFactory;
    }
    if (f)
        return f();
    return std::make_unique<StdIO>();
}

StreamFactory setStreamFactory(StreamFactory f)
{
    std::lock_guard<std::mutex> g(gFactoryLock);
    std::swap(gFactory, f);
    return f;
}
} // namespace tarv
