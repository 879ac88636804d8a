#pragma once
// The node of a path set's element list: a circular doubly linked list
// whose head is the path set itself.
namespace QV::FStroke {

class Chain {
public:
    Chain() = default;
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    // Links this node right after at.
    void insertNodeAfter(Chain* at)
    {
        prev = at;
        next = at->next;
        at->next->prev = this;
        at->next = this;
    }

    // Takes this node out; its links then point at itself.
    void unlinkNode()
    {
        if (next)
            next->prev = prev;
        if (prev)
            prev->next = next;
        next = prev = this;
    }

    Chain* next = nullptr;
    Chain* prev = nullptr;
};

} // namespace QV::FStroke
