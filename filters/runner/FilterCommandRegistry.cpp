#include "filters/runner/FilterCommandRegistry.h"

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
    for (const FilterCommandEntry& e : entries_)
        if (e.commandId == commandId)
            return &e;
    return nullptr;
}

const FilterCommandEntry* FilterCommandRegistry::byMacroKind(int macroKind) const
{
    for (const FilterCommandEntry& e : entries_)
        if (e.macroKind == macroKind)
            return &e;
    return nullptr;
}
