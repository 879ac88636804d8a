#pragma once
// Tables of a function of one sample, 65,536 entries per plane, built once
// per setting. A table is built aside and published whole, so a worker
// never sees half of an editor's change; several workers share it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace QV {

class SampleTables {
public:
    using Planes = std::vector<uint16_t>; // plane p at p * 65536

    SampleTables() = default;
    // A copy starts with no table of its own.
    SampleTables(const SampleTables&) {}
    SampleTables& operator=(const SampleTables&) { return *this; }

    // The tables for the setting named by key; f(plane, sample) fills them
    // when the key differs from the last one's.
    template <class F>
    std::shared_ptr<const Planes> get(const std::vector<int32_t>& key, int planeCount, F f)
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!planes_ || key != key_ || planeCount_ != planeCount) {
            auto built = std::make_shared<Planes>(static_cast<size_t>(planeCount) * 65536);
            uint16_t* out = built->data();
            for (int p = 0; p < planeCount; ++p)
                for (int s = 0; s < 65536; ++s)
                    *out++ = f(p, static_cast<uint16_t>(s));
            key_ = key;
            planeCount_ = planeCount;
            planes_ = std::move(built);
        }
        return planes_;
    }

private:
    std::mutex lock_;
    std::vector<int32_t> key_;
    int planeCount_ = 0;
    std::shared_ptr<const Planes> planes_;
};

} // namespace QV
