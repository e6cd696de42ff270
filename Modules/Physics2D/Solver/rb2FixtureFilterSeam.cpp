// Stand-in for the fixture's filter data until the solver has fixtures: the
// fixture's own source defines rb2GetFixtureFilterData and this file goes.
#include "Modules/Physics2D/Solver/rb2WorldCallbacks.h"

const rb2Filter& rb2GetFixtureFilterData(const rb2Fixture*)
{
    static const rb2Filter defaultFilter;
    return defaultFilter;
}
