#pragma once
// A ring of equally sized work areas lent to users who keep a pointer to the
// one they hold. Every element knows its holder's slot (the back pointer),
// so taking an element away, or destroying it, clears that slot.
#include <new>

namespace QV {

// Base of a ring element: the address of the slot that holds it, or null.
template <class T>
struct WorkBufferElement {
    T** backPointer = nullptr;

    WorkBufferElement() = default;
    WorkBufferElement(const WorkBufferElement&) = delete;
    WorkBufferElement& operator=(const WorkBufferElement&) = delete;
    ~WorkBufferElement()
    {
        if (backPointer)
            *backPointer = nullptr;
    }
};

template <class T>
class WorkBufferRing {
public:
    explicit WorkBufferRing(int n) { build(n); }
    WorkBufferRing(const WorkBufferRing&) = delete;
    WorkBufferRing& operator=(const WorkBufferRing&) = delete;
    ~WorkBufferRing() { destroy(); }

    // Keeps every user's element when n is the current count.
    void resize(int n)
    {
        if (n == count_)
            return;
        destroy();
        build(n);
    }

    // Lends the element after the most recently lent to the user whose
    // pointer lives at slot, taking the oldest loan back when the ring
    // comes round. Null when the ring is empty.
    T* acquire(T** slot)
    {
        if (!elements_) {
            *slot = nullptr;
            return nullptr;
        }
        int e = next_;
        next_ = e + 1 == count_ ? 0 : e + 1;
        if (next_ == oldest_) {
            T& old = elements_[oldest_];
            if (old.backPointer) {
                *old.backPointer = nullptr;
                old.backPointer = nullptr;
            }
            oldest_ = oldest_ + 1 == count_ ? 0 : oldest_ + 1;
        }
        elements_[e].backPointer = slot;
        *slot = &elements_[e];
        return &elements_[e];
    }

    // A user's slot going away: the element forgets it.
    static void detach(T*& slot) noexcept
    {
        if (slot) {
            slot->backPointer = nullptr;
            slot = nullptr;
        }
    }

    int count() const { return count_; }
    int oldest() const { return oldest_; }
    int next() const { return next_; }
    T* element(int i) { return &elements_[i]; }

private:
    void build(int n)
    {
        oldest_ = next_ = 0;
        count_ = 0;
        elements_ = nullptr;
        if (n >= 1)
            elements_ = new T[n];   // on failure the ring stays empty
        count_ = n;
    }

    void destroy()
    {
        delete[] elements_;
        elements_ = nullptr;
        oldest_ = next_ = 0;
    }

    T* elements_ = nullptr;
    int oldest_ = 0;
    int next_ = 0;
    int count_ = 0;
};

} // namespace QV
