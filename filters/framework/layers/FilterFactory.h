#pragma once
// Adjustment-layer filters rebuilt from their records: the class name picks
// a reader; records of classes registered later are kept whole; unknown
// classes are skipped.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tools/Pinsel.h"
#include "filters/framework/FilterPixBlk.h"

namespace QV {

class ARCBase;

// Limits of a record a reader accepts.
constexpr uint32_t kFilterNameMax = 64;             // including the NUL
constexpr uint32_t kFilterBodyMax = 1024u * 1024u;  // 1 MiB

// Reads a class's own fields (after the Filter part) from a record body.
using LayerFilterClassReader = Pinsel::FilterPixBlk* (*)(ARCBase& body);

// Registers (or replaces) the reader of a class name.
void registerLayerFilterClass(const char* name, LayerFilterClassReader reader);

// The factory's class names in the order they are matched.
const std::vector<std::string>& layerFilterClassNames();

// Reads one filter record. Null for a class nobody knows (its body is
// skipped); a record that is malformed or read short or long raises 100005
// with the stream just after the record when its length was valid.
Pinsel::FilterPixBlk* readFilterRecord(ARCBase& archive);

// A record kept whole until its class is registered: it changes nothing and
// writes its record back byte for byte.
class KeptFilterRecord : public Pinsel::FilterPixBlk {
public:
    KeptFilterRecord(std::string name, std::vector<uint8_t> body)
        : name_(std::move(name)), body_(std::move(body)) {}

    void write(ARCBase& archive) override;
    int processBlock(Pinsel*, const Point&, PixBlkList&, PixBlk16&, PixBlk16&) override { return 0; }
    const char* className() const override { return name_.c_str(); }
    const std::vector<uint8_t>& body() const { return body_; }

private:
    std::string name_;
    std::vector<uint8_t> body_;
};

} // namespace QV
