#pragma once
// A neighbourhood engine whose rows each depend only on the source planes,
// so the frame may run a band's row calls on several workers. Such engines
// all read in row order with no option.
namespace QV {

template <class Buff>
class IndependentRows : public Buff {
public:
    IndependentRows() : Buff(0, 0) {}

    bool rowsIndependent() const override { return true; }
};

} // namespace QV
