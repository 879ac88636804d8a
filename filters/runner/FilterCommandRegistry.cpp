/*
 * Holds the filter commands in one process-wide list, created on first use, and finds them by
 * command id or macro kind. Replacing an entry keeps its place in the list; macro kinds are not
 * checked for duplicates.
 */
#include "filters/runner/FilterCommandRegistry.h"

#include "filters/framework/RowWhere.h"

FilterCommandRegistry& FilterCommandRegistry::instance()
{
    static FilterCommandRegistry registry;
    return registry;
}

void FilterCommandRegistry::add(const FilterCommandEntry& entry)
{
    for (FilterCommandEntry& e : entries_)
        if (e.commandId == entry.commandId) {
            e = entry;
            return;
        }
    entries_.push_back(entry);
}

const FilterCommandEntry* FilterCommandRegistry::byId(int commandId) const
{
    return QV::rowWhere(entries_, &FilterCommandEntry::commandId, commandId);
}

const FilterCommandEntry* FilterCommandRegistry::byMacroKind(int macroKind) const
{
    return QV::rowWhere(entries_, &FilterCommandEntry::macroKind, macroKind);
}
