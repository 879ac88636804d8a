/*
 * Keeps one replaceable callback for the panel's colours; with none installed the query returns
 * false and leaves both colours untouched.
 */
#include "filters/dialogs/commands/FilterCommand.h"

namespace {
FilterPanelColours& colourSource()
{
    static FilterPanelColours source;
    return source;
}
} // namespace

void setFilterPanelColours(FilterPanelColours source) { colourSource() = std::move(source); }

bool filterPanelColours(QV::Color16& draw, QV::Color16& back)
{
    if (!colourSource())
        return false;
    colourSource()(draw, back);
    return true;
}
