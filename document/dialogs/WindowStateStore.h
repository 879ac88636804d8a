#pragma once
// The window-state store: small records under numeric ids, each with an
// optional window position and an optional block of a dialog's or box's
// state, and their file "Env\\DialogPos.dat". Portable: the application
// reads the file's bytes and hands them over.
#include <cstddef>
#include <cstdint>
#include <vector>

struct StateRecord {
    int32_t id = 0;
    int32_t x = 0xFFFF;   // both 0xFFFF: no position
    int32_t y = 0xFFFF;
    std::vector<uint8_t> data;
};

class WindowStateStore {
public:
    static constexpr int32_t kNoPosition = 0xFFFF;
    static constexpr uint16_t kVersion = 0x0100;
    // What a file may claim; anything larger is not read.
    static constexpr uint32_t kMaxRecords = 10000;
    static constexpr uint32_t kMaxLength = 65536;

    // A copy of the record's block; false when there is no record or its
    // block is empty.
    bool getBlob(int32_t id, std::vector<uint8_t>& out) const;
    // Replaces the block (an empty one frees it); the position stays. A new
    // record has no position.
    void setBlob(int32_t id, const void* data, size_t size);
    // False when there is no record or it carries no position.
    bool getPosition(int32_t id, int32_t& x, int32_t& y) const;
    // Sets the position; the block stays.
    void setPosition(int32_t id, int32_t x, int32_t y);
    void clear() { records_.clear(); }
    bool empty() const { return records_.empty(); }
    const std::vector<StateRecord>& records() const { return records_; }

    // Replaces the contents with the file's records. A foreign or newer
    // header, or a count over the limit, leaves the store empty. A record
    // cut short or with a length over the limit or past the end ends the
    // reading; the complete records before it stay. A later record with an
    // id already read replaces the earlier one. True only when the whole
    // file was read.
    bool read(const uint8_t* bytes, size_t size);
    // The file's bytes: header, count, records in store order (a record
    // whose block is over the limit is left out).
    std::vector<uint8_t> write() const;

private:
    StateRecord* find(int32_t id);
    const StateRecord* find(int32_t id) const;
    StateRecord& findOrAdd(int32_t id);

    std::vector<StateRecord> records_;
};
