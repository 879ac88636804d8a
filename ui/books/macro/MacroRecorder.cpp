/*
 * Copies a recorder and carries it to and from its binary record. Write and Read go through the
 * fields in one shared order, so a change to either must be matched in the other. The tracks
 * handle their own bytes; this code adds the count in front of them.
 */
#include "ui/books/macro/MacroRecorder.h"

#include "engine/tiles/ARCBase.h"
#include "ui/books/macro/MacroInArc.h"
#include "ui/books/macro/MacroTrack.h"

namespace {

// Three one-byte flags, each kept as 0 or 1.
void readFlags(MacroInArc& ar, uint8_t& a, uint8_t& b, uint8_t& c)
{
    uint8_t bytes[3];
    ar.read(bytes, 3);
    a = bytes[0] != 0;
    b = bytes[1] != 0;
    c = bytes[2] != 0;
}

} // namespace

CMacro::CMacro() = default;
CMacro::~CMacro() = default;

CMacro* CMacro::Clone() const
{
    // The smart pointer frees the half-filled copy if cloning a track throws; release() then hands
    // the finished one to the caller, who must delete it.
    std::unique_ptr<CMacro> copy(new CMacro);
    copy->format = format;
    copy->name = name;
    copy->firstFlag = firstFlag;
    copy->secondFlag = secondFlag;
    copy->expanded = expanded;
    copy->functionKey = functionKey;
    copy->shift = shift;
    copy->ctrl = ctrl;
    copy->menu = menu;
    copy->tracks.reserve(tracks.size());
    for (const auto& t : tracks)
        copy->tracks.emplace_back(t->Clone());
    return copy.release();
}

bool CMacro::Write(QV::ARCBase& ar) const
{
    QV::writeI32(ar, format);
    name.write(ar);
    const uint8_t flags[3] = {firstFlag, secondFlag, expanded};
    ar.write(flags, 3);
    QV::writeI32(ar, functionKey);
    const uint8_t mods[3] = {shift, ctrl, menu};
    ar.write(mods, 3);
    QV::writeI32(ar, static_cast<int32_t>(tracks.size()));
    // A track without a step ends the write with false. The count and earlier tracks are already
    // in the archive by then, so the output must be discarded.
    for (const auto& t : tracks)
        if (!t->Write(ar))
            return false;
    return true;
}

void CMacro::Read(MacroInArc& ar)
{
    format = ar.readInt32();
    ar.readText(name);
    readFlags(ar, firstFlag, secondFlag, expanded);
    const int32_t key = ar.readInt32();
    // A key outside the range becomes 0, no key: 113 and 123 stay, 112 and 124 give 0.
    functionKey = key >= kFirstKey && key <= kLastKey ? key : 0;
    readFlags(ar, shift, ctrl, menu);
    const int32_t count = ar.readInt32();
    // Must come before the cast below, where a negative count would become a huge size_t.
    ar.checkCount(count, CMacroCmd::kMinRecord);
    tracks.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<CMacroCmd> t(CMacroCmd::ReadNew(ar));
        tracks.push_back(std::move(t));
    }
}
