// Every AVX kernel's output, bit for bit, on fixed inputs: a hash per kernel against the recorded
// one. Changes to how the kernels move data (the form of their loads and stores, the lane
// shuffles) must leave every output bit unchanged; a deliberate change of the arithmetic records
// the new hashes, which a failure prints in the table's own form.
//
// The inputs are exact binary fractions made from integers, and the kernels' arithmetic is a fixed
// sequence of IEEE single-precision operations without contraction, so the hashes are the same on
// every processor and emulator that runs the AVX tier.

#include "FftKernelChecks.h"
#include "FftProcessor.h"
#include "FftTiers.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct RecordedHashes
{
    int n;
    uint64_t hashes[4]; // in the order of `variants`: forward, forward scaled, backward, backward scaled
};

const RecordedHashes recordedHashes[] = {
    {12, {0xa89254bc8e53da4c, 0xadbad1973457ef3a, 0xa7e71fd778181596, 0xd11bd10ebf6b9399}},
    {15, {0x0b929144a878ec6f, 0xee0a89c949c5bcdb, 0x577a6d4387d3efc3, 0xeb72ed7853d9d297}},
    {16, {0x6dd58257581770b1, 0xa3168b4495d81541, 0x5509fce3b5879975, 0x8b20f6ca7d521d3d}},
    {20, {0x5cde2ad8dc594f1b, 0x0e993baf66574643, 0xe94951bc809eb90f, 0xdd4bec296c5a609f}},
    {24, {0x149bde247d03e924, 0x139d5d0ec7301c9f, 0x570db116c2967e6d, 0xddeb7a59cc0ad17f}},
    {30, {0x119340bf9b68ca02, 0xa8b9e8427729d6db, 0x9bfee3bb7eeefdc6, 0xca6dd968106e89dd}},
    {32, {0x31db979506944806, 0xcb361742d465fab0, 0x0880ae40ee2019ae, 0x5f11edddd24a7750}},
    {36, {0x4c689cc275ba4f9b, 0xa354020e621ee8a0, 0x9ec772d750d3045f, 0xe14aa918c1daa854}},
    {40, {0xbbac05a7a69c05b3, 0xda9c91ad4e4666dd, 0xdfb52f4d79b5cacc, 0x1dd9e7a0db6e5e9a}},
    {45, {0x72fa354a19ff4211, 0xe401dbb3bff83959, 0x8e008567ac29fbc5, 0xa1c689b534923c63}},
    {48, {0x602d57b9b080ba4e, 0xcc95a54f8dbbcf75, 0xca3ff30ed4bbbb99, 0x7479f50ee102e59b}},
    {60, {0xb7e587bbd1a33a2c, 0x54d1839ffd44a17f, 0x5600d4d6a87c16ea, 0x04fda93b1592e98a}},
    {64, {0xbc8c92a36ea6f03f, 0xc108ba4a4cef84ed, 0xf28e41c07ebaf753, 0xe4aa1606e7b1e865}},
    {72, {0x4be7992f2b2b176b, 0x5bb642f1cb42371b, 0x7f8be203b84ba7d7, 0x127f1eb57eb77721}},
    {80, {0x3f78e30336d40775, 0x2094dbf8f2828387, 0x7a2e0460d2fff436, 0x53dd0978d7bfc516}},
    {90, {0x669bef020a3112fd, 0x2a167d334141e9d1, 0x97ddc6604959cf6d, 0x6cedbbd3ca502096}},
    {96, {0xdac68790b1875e69, 0xb704d36c774c9b8a, 0xd6697c3d2c93bddf, 0x5c7eb410ffb8b20e}},
    {120, {0xf2f1018cdd3cf19c, 0x69312c84c6a562ba, 0x87c5d0e12f7d5e96, 0x922d392705789097}},
    {128, {0xa05790ee8862ef21, 0x6f09d8d82e9f3327, 0xacb4ca9c0e1937e5, 0x643a1665fe46d85b}},
    {144, {0x59658acd80aec884, 0x4eb26a2fb3cff806, 0x93d10f736ce72feb, 0x759c07709bb2bda1}},
    {160, {0xd1c89201252d2010, 0x5c12ab74cb1820a6, 0x6dd67204a9250a2a, 0xafe8768e38a58237}},
    {180, {0x744bd167345f1c2c, 0x67a30e6b2d1916af, 0x509c371d788ceaf6, 0x2d50b230834cdae7}},
    {192, {0x5311d67c8b6df2bf, 0xe070d0167d7a4938, 0xdc42014d1c318564, 0x77dec8d708cb2f20}},
    {240, {0x0649e8e6ae2e618c, 0xe98c051cfa7c855f, 0xa1d2c7592863500e, 0x70dab4fc4895b450}},
    {256, {0xb5a63e928b9837ee, 0xcd45c8cc08c655de, 0x09308ca2e624d245, 0x34e5f56da765516d}},
    {288, {0x85a0b29a71b57aee, 0xb8750e4f75a1c4d7, 0x9cb56a3a98d85183, 0xe65484fdb0d1ee64}},
    {320, {0x43ed4bd23d312504, 0x0a27c119443fb7ed, 0x1bc8c11831f899cb, 0x911124500d116193}},
    {360, {0xb71d72bfc49702ae, 0xb99085290037a5eb, 0xd48d46e74e8acd3c, 0x1ce229252c8f6248}},
    {384, {0xe561578491bc65af, 0xb3a001eba557e252, 0x5c3a2fefa89ea6d8, 0xaacfe87020c20826}},
    {480, {0x12cee8ba84f6ce70, 0x6e4582485faa5c3c, 0xe54efa7ddf5a1d9a, 0x166f0ab051f96669}},
    {512, {0x6e52fbe53aba6388, 0x9abaf0861b342274, 0x0d8c43fb43409036, 0xcc82d57be1f6b6da}},
    {576, {0x4ae6d255d34af94c, 0x3e8bd61a1c4d515b, 0x483b3735bf6d3a37, 0xd14bc5eac2fe1d6b}},
    {640, {0x227f0439d2dbe0b0, 0x20484dc497b9d3a7, 0x2839ac6c01f4d197, 0xb8b4bb3b3e469481}},
    {720, {0x7f69d47ec1c88c24, 0x44661496c53c46ca, 0x54f7a63b04037016, 0xdcfdde19be3e82e1}},
    {768, {0xbc05200b14beb613, 0x9c7e38401f6e0392, 0x7f713ec8bac51c73, 0xa0f1dcc78647fa04}},
    {960, {0xfbf02b43d8a9a444, 0x0ba81797aba6b2f4, 0x985968aeec97c3b4, 0xbc04faf59f169440}},
    {1024, {0x094b42278928bf36, 0x9a7ce32b1ae4d888, 0x47c423228e97ab5f, 0x1c41d7dc8ba7ddb1}},
    {2048, {0xa82e484bdf90fb58, 0x5a80d55c9f2836f3, 0x7de492bc6bab2d29, 0x6a8c4e3c8cf4272e}},
    {4096, {0x091d7db67c5dc9b6, 0xd58fb61f7f26cdc6, 0x05003845c579f8b5, 0xc722674e8cb12545}},
};

// 2 N floats k / 2^20, k drawn from [-2^20, 2^20) by a fixed integer generator.
std::vector<float> fixedInput (int n)
{
    std::vector<float> values (2 * static_cast<std::size_t> (n));
    uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t> (n);
    for (float& value : values)
    {
        state = state * 1664525u + 1013904223u;
        value = static_cast<float> (static_cast<int32_t> (state >> 11) - (1 << 20)) / static_cast<float> (1 << 20);
    }
    return values;
}

// FNV-1a over the floats' bit patterns.
uint64_t hashBits (const std::vector<float>& values)
{
    uint64_t hash = 0xcbf29ce484222325u;
    for (const float value : values)
    {
        uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        for (int byte = 0; byte < 4; ++byte)
        {
            hash ^= (bits >> (8 * byte)) & 0xFFu;
            hash *= 0x100000001b3u;
        }
    }
    return hash;
}

std::string tableLine (int n, const uint64_t (&hashes)[4])
{
    char line[128];
    std::snprintf (line, sizeof line, "{%d, {0x%016" PRIx64 ", 0x%016" PRIx64 ", 0x%016" PRIx64 ", 0x%016" PRIx64 "}},", n, hashes[0],
                   hashes[1], hashes[2], hashes[3]);
    return line;
}

TEST (AvxKernelOutputs, AreBitForBitTheRecordedOnes)
{
    if (! processorHasUsableAvx())
        GTEST_SKIP() << "the processor has no usable AVX";
    for (const RecordedHashes& recorded : recordedHashes)
    {
        const SizeKernels kernels {recorded.n, getForwardFftKernelsAvx (recorded.n), getBackwardFftKernelsAvx (recorded.n)};
        ASSERT_NE (kernels.forward, nullptr) << "N = " << recorded.n;
        const std::vector<float> input = fixedInput (recorded.n);
        uint64_t actual[4];
        for (int v = 0; v < 4; ++v)
            actual[v] = hashBits (kernels.run (variants[v], input));
        bool same = true;
        for (int v = 0; v < 4; ++v)
            same = same && actual[v] == recorded.hashes[v];
        EXPECT_TRUE (same) << "N = " << recorded.n << " gives\n    " << tableLine (recorded.n, actual);
    }
}
} // namespace
