#pragma once
// Path sets built by hand for the tests, and a deep dump of their state.
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/tiles/BuffArc.h"

namespace QV::FStroke::test {

using P = TmpPoint<float>;

struct Built {
    std::vector<Pt*> anchors;
    std::vector<Pt*> handles;
    std::vector<UnitBez*> units;
};

// A contour of n units: anchors on a line from (x, y), handles above them.
// A closed contour reuses its first anchor as the last; start, when given,
// is the first anchor (shared with another contour).
inline Built addContour(Basis& b, int n, bool closed, float x, float y, Pt* start = nullptr)
{
    Built c;
    const int anchors = closed ? n : n + 1;
    for (int k = 0; k < anchors; ++k) {
        if (k == 0 && start) {
            c.anchors.push_back(start);
            continue;
        }
        auto* p = new Pt(P(x + 10.0f * static_cast<float>(k), y), &b);
        b.attach(p);
        c.anchors.push_back(p);
    }
    for (int k = 0; k < n; ++k) {
        auto* h1 = new Pt(P(x + 10.0f * static_cast<float>(k) + 3.0f, y - 4.0f), &b);
        auto* h2 = new Pt(P(x + 10.0f * static_cast<float>(k) + 7.0f, y - 4.0f), &b);
        b.attach(h1);
        b.attach(h2);
        c.handles.push_back(h1);
        c.handles.push_back(h2);
        Pt* p0 = c.anchors[static_cast<size_t>(k)];
        Pt* p3 = c.anchors[static_cast<size_t>((k + 1) % anchors)];
        auto* u = new UnitBez(p0, h1, h2, p3, &b);
        b.attach(u);
        c.units.push_back(u);
    }
    for (int k = 0; k + 1 < n; ++k) {
        c.units[static_cast<size_t>(k)]->linkNext = c.units[static_cast<size_t>(k + 1)];
        c.units[static_cast<size_t>(k + 1)]->linkPrev = c.units[static_cast<size_t>(k)];
    }
    if (closed && n > 0) {
        c.units.back()->linkNext = c.units.front();
        c.units.front()->linkPrev = c.units.back();
    }
    return c;
}

inline int pickIn(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// One to four contours of one to five units, open or closed, some starting
// at an anchor of an earlier one, and up to two lone points.
inline void addRandomContours(Basis& b, std::mt19937& rng)
{
    std::vector<Pt*> anchors;
    const int contours = pickIn(rng, 1, 4);
    for (int i = 0; i < contours; ++i) {
        Pt* shared = nullptr;
        if (!anchors.empty() && pickIn(rng, 0, 2) == 0)
            shared = anchors[static_cast<size_t>(pickIn(rng, 0, static_cast<int>(anchors.size()) - 1))];
        const bool closed = !shared && pickIn(rng, 0, 2) == 0;
        Built c = addContour(b, pickIn(rng, 1, 5), closed, static_cast<float>(pickIn(rng, -50, 50)),
                             static_cast<float>(pickIn(rng, -50, 50)), shared);
        anchors.insert(anchors.end(), c.anchors.begin(), c.anchors.end());
    }
    for (int i = pickIn(rng, 0, 2); i > 0; --i)
        b.attach(new Pt(P(static_cast<float>(pickIn(rng, -9, 9)), 1.5f), &b));
}

inline std::vector<Base*> elementsOf(Basis& b)
{
    std::vector<Base*> all;
    for (Base* e = b.firstElement(); e; e = b.elementAfter(e))
        all.push_back(e);
    return all;
}

// Stable numbers for objects across dumps.
class Ids {
public:
    std::string of(const void* p)
    {
        if (!p)
            return "-";
        auto it = ids_.find(p);
        if (it == ids_.end())
            it = ids_.emplace(p, static_cast<int>(ids_.size())).first;
        std::string s("#");
        s += std::to_string(it->second);
        return s;
    }

private:
    std::map<const void*, int> ids_;
};

inline std::string bits(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return std::to_string(u);
}

// Element order, owners and states, both positions, links, slots, users,
// join flags, names, dependents and the active list.
inline std::string dump(Basis& b, Ids& ids)
{
    std::ostringstream out;
    for (Base* e = b.firstElement(); e; e = b.elementAfter(e)) {
        out << ids.of(e) << " t" << e->typeCode() << " s" << int(e->state) << " o"
            << (e->owner == &b ? "b" : ids.of(e->owner)) << " n" << (e->name.text() ? e->name.text() : "~")
            << " l" << ids.of(e->linkPrev) << "," << ids.of(e->linkNext);
        std::vector<std::string> users;
        for (int i = 0; i < e->userCount(); ++i)
            users.push_back(ids.of(e->user(i)));
        out << " u";
        for (auto& u : users)
            out << u << ",";
        if (e->dependents) {
            out << " d";
            for (int i = 0; i < e->dependents->count(); ++i)
                out << ids.of((*e->dependents)[i]) << ",";
        }
        if (e->isPt()) {
            auto* p = static_cast<Pt*>(e);
            out << " b" << bits(p->basePos.x) << "," << bits(p->basePos.y) << " c" << bits(p->curPos.x) << ","
                << bits(p->curPos.y);
        }
        if (e->typeCode() == Base::TypeUnitBez) {
            auto* u = static_cast<UnitBez*>(e);
            out << " p";
            for (Pt* q : u->pts)
                out << ids.of(q) << ",";
            out << " j" << int(u->joinStart) << int(u->joinEnd) << " x" << ids.of(u->unitLinkA) << ","
                << ids.of(u->unitLinkB);
        }
        out << "\n";
    }
    out << "active";
    for (int i = 0; i < b.active.count(); ++i)
        out << " " << ids.of(b.active[i]);
    out << "\n";
    return out.str();
}

inline std::vector<uint8_t> record(Basis& b)
{
    BuffArc out;
    b.write(out);
    return std::vector<uint8_t>(out.data, out.data + out.size);
}

} // namespace QV::FStroke::test
