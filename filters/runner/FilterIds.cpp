/*
 * Holds the current and last filter ids, both -1 at start, and tells by binary search whether an
 * id belongs to the Filter menu.
 */
#include "filters/runner/FilterIds.h"

#include <algorithm>
#include <iterator>

int currentFilterId = -1;
int lastFilterId = -1;

namespace {

// The commands of the Filter menu, sorted.
constexpr unsigned kMenuIds[] = {
    34049, 34065, 34067, 34068, 34081, 34082, 34083, 34084, 34085, 34086, 34087, 34097, 34098, 34099,
    34100, 34112, 34113, 34115, 34129, 34130, 34131, 34132, 34133, 34134, 34135, 34136, 34145, 34146,
    34147, 34148, 34149, 34150, 34151, 34152, 34154, 34161, 34180, 34193, 34194, 34195, 34196, 34197,
    34209, 34210, 34225, 34226, 34227, 34242, 34243, 34244, 34245, 34246, 34935, 34936, 34938, 34940,
    34941, 34942, 34943, 34944, 34945, 34946, 34947, 34948, 34949, 34950, 34999,
};

} // namespace

// A new id must go in at its ascending place, or the search can miss ids. 34050 lies between 34049
// and 34065 and gives false.
bool isFilterMenuId(unsigned id) { return std::binary_search(std::begin(kMenuIds), std::end(kMenuIds), id); }

void resetFilterIdsForTest()
{
    currentFilterId = -1;
    lastFilterId = -1;
}
