/*
 * Keeps the links from an element to the units that use it, and answers walks over them. The user
 * array exists only while it is needed: addUser and insertUser make it, and removeUser deletes it
 * with the last entry, so null means no users. The walks append to the caller's list, and
 * collectRelated and collectChains leave out what it already holds.
 */
#include "engine/geometry/path/Base.h"

#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/UnitBez.h"

namespace QV::FStroke {

Base::Base(Basis* o, const char* text) : name(text), owner(o) {}

Base::~Base()
{
    delete dependents;
    delete users;
}

void Base::appendUsers(Array<Base*>& out) const
{
    for (int i = 0; i < userCount(); ++i)
        out.add(user(i));
}

void Base::appendDependents(Array<Base*>& out) const
{
    if (dependents)
        for (int i = 0; i < dependents->count(); ++i)
            out.add((*dependents)[i]);
}

namespace {

bool contains(const Array<Base*>& list, const Base* e)
{
    for (int i = 0; i < list.count(); ++i)
        if (list[i] == e)
            return true;
    return false;
}

} // namespace

// What is found through a user is added before the direct users themselves.
void Base::collectRelated(Array<Base*>& out) const
{
    // Units have no users, so this stays two levels deep.
    for (int i = 0; i < userCount(); ++i) {
        const UnitBez* u = user(i);
        Array<Base*> gathered;
        u->appendUsers(gathered);
        for (int k = 0; k < gathered.count(); ++k)
            gathered[k]->collectRelated(out);
        for (int k = 0; k < gathered.count(); ++k)
            if (!contains(out, gathered[k]))
                out.add(gathered[k]);
    }
    for (int i = 0; i < userCount(); ++i)
        if (!contains(out, user(i)))
            out.add(user(i));
}

void Base::collectChains(Array<UnitBez*>& out, bool viaUsers)
{
    Array<UnitBez*> starts;
    if (viaUsers && isPt()) {
        for (int i = 0; i < userCount(); ++i)
            starts.add(user(i));
    } else if (isUnit()) {
        starts.add(static_cast<UnitBez*>(this));
    }
    if (starts.count() == 0)
        return;
    // Marks stand for "already in out", so each test is constant time.
    Basis* b = starts[0]->owner;
    const uint32_t g = b ? b->beginMarks() : 0;
    constexpr uint32_t kInOut = 1;
    auto has = [&](Base* e) { return b && e->markGeneration == g && (e->markBits & kInOut); };
    auto put = [&](Base* e) {
        if (!b)
            return;
        // A mark from another generation is stale, so its bits are cleared here on first use and
        // no pass over all elements is needed.
        if (e->markGeneration != g) {
            e->markGeneration = g;
            e->markBits = 0;
        }
        e->markBits |= kInOut;
    };
    auto present = [&](UnitBez* u) {
        if (b)
            return has(u);
        for (int i = 0; i < out.count(); ++i)
            if (out[i] == u)
                return true;
        return false;
    };
    for (int i = 0; i < out.count(); ++i)
        put(out[i]);
    // Two users of a point can lie on one contour; the second is then already present and the
    // contour is not walked again.
    for (int i = 0; i < starts.count(); ++i) {
        if (present(starts[i]))
            continue;
        Array<UnitBez*> contour;
        chainUnits(starts[i], contour);
        for (int k = 0; k < contour.count(); ++k)
            if (!present(contour[k])) {
                out.add(contour[k]);
                put(contour[k]);
            }
    }
}

void Base::addUser(UnitBez* unit)
{
    if (!users)
        users = new Array<UnitBez*>(0, 16);
    // Nothing checks for duplicates: a unit added twice is listed twice and needs two removals.
    users->add(unit);
}

int Base::removeUser(UnitBez* unit, int hint)
{
    if (!users)
        return -1;
    int at = -1;
    // The hint is only trusted if the unit is really there, as earlier removals may have shifted
    // the entries.
    if (hint >= 0 && hint < users->count() && (*users)[hint] == unit)
        at = hint;
    for (int i = 0; at < 0 && i < users->count(); ++i)
        if ((*users)[i] == unit)
            at = i;
    if (at >= 0)
        users->remove(at, 1);
    if (users->count() == 0) {
        delete users;
        users = nullptr;
    }
    // Handing this index to insertUser puts the unit back in its old place.
    return at;
}

void Base::insertUser(UnitBez* unit, int index)
{
    if (!users)
        users = new Array<UnitBez*>(0, 16);
    users->insert(index, unit);
}

int Base::memorySize() const
{
    int n = name.capacity();
    if (dependents)
        n += static_cast<int>(sizeof *dependents) + dependents->capacity() * static_cast<int>(sizeof(Base*));
    if (users)
        n += static_cast<int>(sizeof *users) + users->capacity() * static_cast<int>(sizeof(UnitBez*));
    return n;
}

} // namespace QV::FStroke
