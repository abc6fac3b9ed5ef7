#pragma once

#include <gtest/gtest.h>

#include <cstddef>

// A saved state cut to every length from none of its bytes to all of them, as a damaged project
// may hand it over, each loaded into a target that holds the untouched values first: every cut
// must restore the saved values whole or change nothing. Returns how many cuts restored them.
//   restoreUntouched (): puts the untouched values back into the target
//   loadCut (length): loads the first length bytes of the saved state into it
//   values (): what the target holds now
template <typename Values, typename RestoreUntouched, typename LoadCut, typename ReadValues>
int restoringCuts (std::size_t size, const Values& saved, const Values& untouched, RestoreUntouched restoreUntouched,
                   LoadCut loadCut, ReadValues values)
{
    int restoring = 0;
    for (std::size_t length = 0; length <= size; ++length)
    {
        restoreUntouched();
        if (values() != untouched)
        {
            ADD_FAILURE() << "the untouched values did not come back before the cut to " << length << " bytes";
            return restoring;
        }

        loadCut (length);

        const Values now = values();
        if (now == saved)
            ++restoring;
        else
            EXPECT_EQ (now, untouched) << "cut to " << length << " of " << size << " bytes";
    }
    return restoring;
}
