#pragma once
// The file stream interface every format handler reads and writes through,
// its C run-time implementation StdIO, and an in-memory file system MemIO
// for tests and fuzzing. Handlers obtain their stream from the injectable
// stream factory.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "imagelib/core/Records.h"
#include "imagelib/core/XErr.h"

class TARVLIB_API iFSIO {
public:
    class TARVLIB_API Err : public iXERR {
    public:
        // A null message takes the file table's text (2000 to 2006).
        Err(int32_t code, const char* msg = nullptr);
        ~Err() override;
    };

    iFSIO();
    virtual ~iFSIO();
    virtual int reserved1(int32_t, int32_t);
    // Deletes the named file, or the stream's own path for null.
    virtual int remove(const char* name);
    virtual int64_t fileSize(const char* name);
    // mode "rb" or "wb". Writing goes to a temporary file beside the target;
    // commit() replaces the target, close() without commit deletes it.
    virtual int open(const char* name, const char* mode);
    virtual int close();
    virtual int flush();
    virtual int setBuffer(void* buf, int32_t size);
    // Maps the last C error to 2005, 2001 or 2006; throws with raise != 0.
    virtual int error(int raise);
    virtual int64_t seek(int64_t offset, int origin);
    virtual int64_t tell();
    virtual int eof();
    virtual int getc(int minimum);
    virtual int putc(int byte, int minimum);
    virtual int32_t read(void* buf, int32_t size, int32_t minimum, int64_t pos);
    virtual int32_t write(const void* buf, int32_t size, int32_t minimum, int64_t pos);
    // Completes a write: the written file replaces the target. Returns 1;
    // failures raise. Not open for writing: 0.
    virtual int commit();
};

// The members a stream overrides: the whole interface.
#define TARV_STREAM_MEMBERS \
    int remove(const char* name) override; \
    int64_t fileSize(const char* name) override; \
    int open(const char* name, const char* mode) override; \
    int close() override; \
    int flush() override; \
    int setBuffer(void* buf, int32_t size) override; \
    int error(int raise) override; \
    int64_t seek(int64_t offset, int origin) override; \
    int64_t tell() override; \
    int eof() override; \
    int getc(int minimum) override; \
    int putc(int byte, int minimum) override; \
    int32_t read(void* buf, int32_t size, int32_t minimum, int64_t pos) override; \
    int32_t write(const void* buf, int32_t size, int32_t minimum, int64_t pos) override; \
    int commit() override;

// Buffered C run-time streams, deny-write share mode on Windows.
class TARVLIB_API StdIO : public iFSIO {
public:
    StdIO();
    ~StdIO() override;
    TARV_STREAM_MEMBERS

    const char* path() const { return path_; }
    int lastErrno() const { return lastErrno_; }

private:
    int shortTransfer(int64_t got, int64_t minimum);
    void explainWriteFailure(int64_t unwritten);
    int64_t missingBytes(int64_t end) const;
    void dropTemp();
    int64_t seekTo(int64_t offset, int origin);
    void moved(int64_t bytes);

    char path_[261] = {};
    FILE* fp_ = nullptr;
    int lastErrno_ = 0;
    bool writing_ = false;
    std::string temp_;   // temporary file of a write
    // Where the stream stands and, while writing, where the file ends (-1:
    // unknown): a seek to where it already is then leaves the run time's
    // buffer alone, which a real seek would flush.
    int64_t pos_ = -1;
    int64_t end_ = -1;
};

// A set of named in-memory files (names compared byte for byte).
class TARVLIB_API MemFS {
public:
    void put(const std::string& name, std::vector<uint8_t> bytes);
    bool get(const std::string& name, std::vector<uint8_t>& out) const;
    bool exists(const std::string& name) const;
    // What a host reports of a file here: its size and name; false when
    // there is none.
    bool facts(const std::string& name, FileInfo_t& info) const;
    void erase(const std::string& name);
    // Failure injection: writes beyond this many bytes fail with 2005.
    void setWriteLimit(int64_t bytes) { writeLimit_ = bytes; }

private:
    friend class MemIO;
    mutable std::mutex lock_;
    std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> files_;
    int64_t writeLimit_ = -1;
};

// A stream over a MemFS with the iFSIO rules: short reads with a minimum
// raise, end of file is 4003 as for StdIO.
class TARVLIB_API MemIO : public iFSIO {
public:
    explicit MemIO(MemFS& fs);
    ~MemIO() override;
    TARV_STREAM_MEMBERS

    // Counters for tests.
    int64_t readCalls() const { return readCalls_; }
    int64_t seekCalls() const { return seekCalls_; }

private:
    MemFS& fs_;
    std::string name_;
    std::shared_ptr<std::vector<uint8_t>> data_;
    bool open_ = false;
    bool writing_ = false;
    bool atEof_ = false;
    int pendingErr_ = 0;
    int64_t pos_ = 0;
    int64_t readCalls_ = 0;
    int64_t seekCalls_ = 0;
};

#undef TARV_STREAM_MEMBERS

namespace tarv {
// Every handler opens its files through a stream from this factory: StdIO
// by default; tests and fuzzing install one that hands out MemIO streams.
using StreamFactory = std::function<std::unique_ptr<iFSIO>()>;
TARVLIB_API std::unique_ptr<iFSIO> newStream();
// Installs a factory (an empty one restores StdIO); returns the previous.
TARVLIB_API StreamFactory setStreamFactory(StreamFactory f);
} // namespace tarv
