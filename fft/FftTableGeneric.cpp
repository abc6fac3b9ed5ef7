/*
 * The generic tier's size table: every power of two from 2 to 4096, then mixed sizes from 6 to
 * 960, each entry a size with two pointers. Both getters search this one array with
 * findFftSizeEntry and take the forward or backward family's pair from the entry found, so the two
 * directions look sizes up in the same list.
 */
#include "FftSizeTable.h"
#include "FftTiers.h"

namespace
{
// Every size of the library; the generic kernels fill these entries.
constexpr FftSizeEntry genericSizes[] = {
    {2, nullptr, nullptr},    {4, nullptr, nullptr},    {8, nullptr, nullptr},    {16, nullptr, nullptr},
    {32, nullptr, nullptr},   {64, nullptr, nullptr},   {128, nullptr, nullptr},  {256, nullptr, nullptr},
    {512, nullptr, nullptr},  {1024, nullptr, nullptr}, {2048, nullptr, nullptr}, {4096, nullptr, nullptr},
    {6, nullptr, nullptr},    {12, nullptr, nullptr},   {15, nullptr, nullptr},   {20, nullptr, nullptr},
    {24, nullptr, nullptr},   {30, nullptr, nullptr},   {36, nullptr, nullptr},   {40, nullptr, nullptr},
    {45, nullptr, nullptr},   {48, nullptr, nullptr},   {60, nullptr, nullptr},   {72, nullptr, nullptr},
    {80, nullptr, nullptr},   {90, nullptr, nullptr},   {96, nullptr, nullptr},   {120, nullptr, nullptr},
    {144, nullptr, nullptr},  {160, nullptr, nullptr},  {180, nullptr, nullptr},  {192, nullptr, nullptr},
    {240, nullptr, nullptr},  {288, nullptr, nullptr},  {320, nullptr, nullptr},  {360, nullptr, nullptr},
    {384, nullptr, nullptr},  {480, nullptr, nullptr},  {576, nullptr, nullptr},  {640, nullptr, nullptr},
    {720, nullptr, nullptr},  {768, nullptr, nullptr},  {960, nullptr, nullptr},
};
} // namespace

const FftKernelPair* getForwardFftKernelsGeneric (int32_t size)
{
    // A size the array does not list, such as 10 or 8192, gives null, as the tier declarations
    // state.
    return familyPair (findFftSizeEntry (genericSizes, size), FftFamily::forward);
}

const FftKernelPair* getBackwardFftKernelsGeneric (int32_t size)
{
    return familyPair (findFftSizeEntry (genericSizes, size), FftFamily::backward);
}
