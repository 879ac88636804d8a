/*
 * Keeps one record per id, holding a window position and a block of bytes, and converts the whole
 * set to and from a byte stream. The setters create a missing record, while the getters only look
 * and report false when there is nothing to give. In the stream a file header and a count come
 * first, then each record as id, x, y, length and data. The contents of the blocks are not
 * interpreted here.
 */
#include "document/dialogs/WindowStateStore.h"

#include <cstring>

#include "document/dialogs/StateWords.h"
#include "engine/bitmap/document/FileHeader.h"

namespace {

int32_t readInt32(const uint8_t* p) { return statewords::int32At(p, 0); }

// Lowest byte first, matching what readInt32 decodes. The value is made unsigned so that the
// shifts also work on negative numbers.
void appendInt32(std::vector<uint8_t>& out, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 24));
}

} // namespace

// A linear search over the records. The pointer refers into records_, so it does not outlive a
// call of read, which clears them.
StateRecord* WindowStateStore::find(int32_t id)
{
    for (StateRecord& r : records_)
        if (r.id == id)
            return &r;
    return nullptr;
}

const StateRecord* WindowStateStore::find(int32_t id) const
{
    for (const StateRecord& r : records_)
        if (r.id == id)
            return &r;
    return nullptr;
}

StateRecord& WindowStateStore::findOrAdd(int32_t id)
{
    if (StateRecord* r = find(id))
        return *r;
    StateRecord& r = records_.emplace_back();
    r.id = id;
    return r;
}

bool WindowStateStore::getBlob(int32_t id, std::vector<uint8_t>& out) const
{
    // Cleared before the search, so a false result leaves an empty vector and no old bytes.
    out.clear();
    const StateRecord* r = find(id);
    if (!r || r->data.empty())
        return false;
    out = r->data;
    return true;
}

void WindowStateStore::setBlob(int32_t id, const void* data, size_t size)
{
    StateRecord& r = findOrAdd(id);
    // An empty block releases its memory but keeps the record, because the record may still carry
    // a position.
    if (!data || size == 0) {
        r.data.clear();
        r.data.shrink_to_fit();
        return;
    }
    const auto* b = static_cast<const uint8_t*>(data);
    r.data.assign(b, b + size);
}

bool WindowStateStore::getPosition(int32_t id, int32_t& x, int32_t& y) const
{
    const StateRecord* r = find(id);
    // Only x marks a missing position; y is not tested. On false the caller's x and y are
    // unchanged, so they can hold defaults.
    if (!r || r->x == kNoPosition)
        return false;
    x = r->x;
    y = r->y;
    return true;
}

void WindowStateStore::setPosition(int32_t id, int32_t x, int32_t y)
{
    StateRecord& r = findOrAdd(id);
    r.x = x;
    r.y = y;
}

bool WindowStateStore::read(const uint8_t* bytes, size_t size)
{
    // The old records go first, even if the input is then rejected. A failure further down keeps
    // the records read up to that point.
    records_.clear();
    if (!bytes || size < size_t(QV::kFileHeaderSize) + 4)
        return false;
    const int version = QV::fileHeaderVersion(bytes, QV::FileKind::WindowState);
    if (version < 0 || version > kVersion)
        return false;
    size_t at = QV::kFileHeaderSize;
    // Read as unsigned, so a negative count turns into a huge one and fails the limit below.
    const auto count = static_cast<uint32_t>(readInt32(bytes + at));
    at += 4;
    if (count > kMaxRecords)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        // at never exceeds size, so the subtraction cannot wrap. Comparing what is left also
        // avoids an overflow that at + length could have.
        if (size - at < 16)
            return false;
        StateRecord r;
        r.id = readInt32(bytes + at);
        r.x = readInt32(bytes + at + 4);
        r.y = readInt32(bytes + at + 8);
        const auto length = static_cast<uint32_t>(readInt32(bytes + at + 12));
        at += 16;
        if (length > kMaxLength || length > size - at)
            return false;
        r.data.assign(bytes + at, bytes + at + length);
        at += length;
        // When an id repeats, the later record replaces the earlier one in its place, which keeps
        // ids unique for find.
        if (StateRecord* earlier = find(r.id))
            *earlier = std::move(r);
        else
            records_.push_back(std::move(r));
    }
    return true;
}

std::vector<uint8_t> WindowStateStore::write() const
{
    std::vector<uint8_t> out(QV::kFileHeaderSize);
    QV::makeFileHeader(out.data(), QV::FileKind::WindowState, kVersion);
    // A block over the limit would end the next reading there, losing the
    // records after it: it is left out.
    int32_t count = 0;
    for (const StateRecord& r : records_)
        count += r.data.size() <= kMaxLength;
    appendInt32(out, count);
    for (const StateRecord& r : records_) {
        // The same test as in the count above; if the two differed, the stored count would not
        // match the records that follow.
        if (r.data.size() > kMaxLength)
            continue;
        appendInt32(out, r.id);
        appendInt32(out, r.x);
        appendInt32(out, r.y);
        // The length precedes the data so that read can check it first. A record with 10 bytes of
        // data takes 16 + 10 = 26 bytes.
        appendInt32(out, static_cast<int32_t>(r.data.size()));
        out.insert(out.end(), r.data.begin(), r.data.end());
    }
    return out;
}
