#pragma once
// Every filter command by its menu id and by its macro kind: a maker that
// builds the command for a view (dialog commands) or a function that runs
// it at once (immediate commands). Each command library registers its own.
#include <functional>
#include <vector>

class CFilterBase;
class FilterViewHook;

struct FilterCommandEntry {
    int commandId = 0;
    int macroKind = 0;
    // Builds the command (the runner deletes it); null for immediate ones.
    std::function<CFilterBase*(FilterViewHook* view)> make;
    // Runs the command at once on the view's document; false when it could
    // not run.
    std::function<bool(FilterViewHook* view)> runNow;
};

class FilterCommandRegistry {
public:
    static FilterCommandRegistry& instance();

    // Adds or replaces the entry of its command id.
    void add(const FilterCommandEntry& entry);
    const FilterCommandEntry* byId(int commandId) const;
    const FilterCommandEntry* byMacroKind(int macroKind) const;
    bool has(int commandId) const { return byId(commandId) != nullptr; }
    // For tests.
    void clear() { entries_.clear(); }

private:
    std::vector<FilterCommandEntry> entries_;
};

inline void registerFilterCommand(const FilterCommandEntry& entry) { FilterCommandRegistry::instance().add(entry); }
