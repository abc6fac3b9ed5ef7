#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

// Variants of a saved state, as a damaged project may hand them over, each loaded into a target
// that holds the untouched values first: every variant must restore the saved values whole or
// change nothing. Returns how many variants restored them.
//   restoreUntouched (): puts the untouched values back into the target
//   loadVariant (index): loads variant index (0 to count - 1) into it
//   values (): what the target holds now
//   describe (index): names the variant in a failure message
template <typename Values, typename RestoreUntouched, typename LoadVariant, typename ReadValues, typename Describe>
int restoringVariants (std::size_t count, const Values& saved, const Values& untouched, RestoreUntouched restoreUntouched,
                       LoadVariant loadVariant, ReadValues values, Describe describe)
{
    int restoring = 0;
    for (std::size_t index = 0; index < count; ++index)
    {
        restoreUntouched();
        if (values() != untouched)
        {
            ADD_FAILURE() << "the untouched values did not come back before " << describe (index);
            return restoring;
        }

        loadVariant (index);

        const Values now = values();
        if (now == saved)
            ++restoring;
        else
            EXPECT_EQ (now, untouched) << describe (index);
    }
    return restoring;
}

// The saved state cut to every length from none of its bytes to all of them.
//   loadCut (length): loads the first length bytes of the saved state into the target
template <typename Values, typename RestoreUntouched, typename LoadCut, typename ReadValues>
int restoringCuts (std::size_t size, const Values& saved, const Values& untouched, RestoreUntouched restoreUntouched,
                   LoadCut loadCut, ReadValues values)
{
    return restoringVariants (size + 1, saved, untouched, restoreUntouched, loadCut, values, [size] (std::size_t length) {
        return "the cut to " + std::to_string (length) + " of " + std::to_string (size) + " bytes";
    });
}
