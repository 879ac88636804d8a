#pragma once
// A reading stream over another that knows how many bytes are left, so that
// counts and lengths taken from a file are checked before anything is sized
// by them. Every refusal raises the stream error, as a short read does.
#include "engine/tiles/ARCBase.h"

namespace QV {
class String;
}

class MacroInArc : public QV::ARCBase {
public:
    MacroInArc(QV::ARCBase& in, int64_t bytes) : in_(in), left_(bytes < 0 ? 0 : bytes) {}

    int64_t left() const { return left_; }
    int32_t read(void* buffer, int32_t count) override;
    int32_t write(const void*, int32_t) override;   // refused

    int32_t readInt32();
    uint8_t readByte();
    // A counted text (length with its NUL, then the bytes): taken up to its
    // first NUL, without a lead byte that lost its trail; a length of 0
    // leaves no text.
    void readText(QV::String& out);
    // A count of records of at least `smallest` bytes each that can still fit.
    void checkCount(int32_t count, int64_t smallest) const;
    // A length of 0 to the bytes left, and at most `limit`.
    void checkLength(int32_t length, int64_t limit) const;

private:
    QV::ARCBase& in_;
    int64_t left_;
};
