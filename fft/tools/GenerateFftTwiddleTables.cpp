// Writes the constant twiddle tables of one tier as C++ source:
//   GenerateFftTwiddleTables <directory> [avx | sse | generic]
// writes AvxTwiddleTables.{h,cpp} (the default), SseTwiddleTables.{h,cpp} or
// GenericTwiddleTables.{h,cpp} into the directory (fft/avx, fft/sse or fft/generic in the source
// tree; the build target orvane_fft_twiddle_tables writes all three).
//
// Every entry is the exact cos(2 pi a / M) or -sin(2 pi a / M) rounded to ten decimal places (six
// in the generic tier), and written as that decimal literal, so that the compiler rounds it to the
// nearest float. Exact zeros are written as zeros. The generic tier's block twiddles are the
// nearest floats themselves.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr int blockWidth = 8;

// One split-block table of the stages of radix r over sub-transforms of length L: rows
// t = 1..r-1, each of max(1, L / W) blocks of W cosines cos(2 pi t k / (r L)) followed by W
// negated sines. Lane l of block b holds k = W b + l, or k = l mod L in a table of repeated rows.
struct TableShape
{
    int radix;
    int length;
    bool repeatedRows;
};

// (r, L) of every split-block stage of the AVX kernels, in the order of the header.
const TableShape tables[] = {
    {3, 4, false},   {3, 5, false},   {4, 5, false},   {3, 6, false},   {5, 6, false},   {6, 6, false},
    {2, 8, false},   {3, 8, false},   {4, 8, false},   {5, 8, false},   {6, 8, false},   {8, 8, false},
    {5, 16, false},  {3, 24, false},  {4, 24, false},  {5, 24, false},  {6, 24, false},  {8, 24, false},
    {3, 32, false},  {4, 32, false},  {4, 40, false},  {8, 40, false},  {3, 48, false},  {5, 48, false},
    {8, 48, false},  {3, 64, false},  {4, 64, false},  {8, 64, false},  {4, 72, false},  {5, 72, false},
    {8, 72, false},  {5, 96, false},  {5, 128, false}, {5, 144, false}, {4, 192, false}, {5, 192, false},
    {4, 256, false}, {4, 512, false}, {8, 512, false}, {2, 4, true},    {3, 4, true},    {9, 4, true},
};

// (r, L) of the split-halves last stages: (r - 1) rows of L cosines cos(2 pi t k / (r L)),
// t = 1..r-1, k = 0..L-1, then (r - 1) rows of L negated sines, one row after the other.
struct HalvesShape
{
    int radix;
    int length;
};

const HalvesShape halvesTables[] = {{3, 15}, {5, 12}, {5, 18}, {5, 36}};

std::string tableName (const TableShape& shape)
{
    return (shape.repeatedRows ? "twiddleRowsR" : "twiddleTableR") + std::to_string (shape.radix) + "L"
           + std::to_string (shape.length) + (shape.repeatedRows ? "Twice" : "");
}

int blocksPerRow (const TableShape& shape, int width = blockWidth) { return shape.length < width ? 1 : shape.length / width; }

int floatCount (const TableShape& shape, int width = blockWidth) { return (shape.radix - 1) * blocksPerRow (shape, width) * 2 * width; }

// cos(2 pi a / M) or -sin(2 pi a / M), the angle reduced exactly first.
long double exactValue (long a, long m, bool sine)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double angle = 2.0L * pi * static_cast<long double> (a % m) / static_cast<long double> (m);
    return sine ? -sinl (angle) : cosl (angle);
}

// The entry as a literal: the value rounded to the given number of decimals.
std::string literal (long a, long m, bool sine, int decimals = 10)
{
    char text[32];
    std::snprintf (text, sizeof text, "%.*Lf", decimals, exactValue (a, m, sine));
    if (std::strtod (text, nullptr) == 0.0)
        return "0.0f";
    return std::string (text) + "f";
}

std::vector<std::string> entries (const TableShape& shape, int width = blockWidth, int decimals = 10)
{
    const long m = static_cast<long> (shape.radix) * shape.length;
    std::vector<std::string> result;
    for (int t = 1; t < shape.radix; ++t)
        for (int b = 0; b < blocksPerRow (shape, width); ++b)
            for (bool sine : {false, true})
                for (int lane = 0; lane < width; ++lane)
                {
                    const long k = shape.repeatedRows ? lane % shape.length : width * b + lane;
                    result.push_back (literal (t * k, m, sine, decimals));
                }
    return result;
}

std::string tableName (const HalvesShape& shape)
{
    return "halvesTableR" + std::to_string (shape.radix) + "L" + std::to_string (shape.length);
}

int floatCount (const HalvesShape& shape) { return 2 * (shape.radix - 1) * shape.length; }

std::vector<std::string> entries (const HalvesShape& shape)
{
    const long m = static_cast<long> (shape.radix) * shape.length;
    std::vector<std::string> result;
    for (bool sine : {false, true})
        for (int t = 1; t < shape.radix; ++t)
            for (long k = 0; k < shape.length; ++k)
                result.push_back (literal (t * k, m, sine));
    return result;
}

const char* banner = "// DO NOT EDIT: written by fft/tools/GenerateFftTwiddleTables.cpp\n"
                     "// (cmake --build <build directory> --target orvane_fft_twiddle_tables).\n";

// Values eight to a line after the indent, each followed by a comma.
void writeValues (FILE* file, const std::vector<std::string>& values, const char* indent)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        std::fprintf (file, "%s%s,%s", i % 8 == 0 ? indent : " ", values[i].c_str(), i % 8 == 7 || i + 1 == values.size() ? "\n" : "");
}

bool writeHeader (const std::string& path)
{
    FILE* file = std::fopen (path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::fprintf (file, "%s\n#pragma once\n\n", banner);
    std::fprintf (file, "// Twiddle tables (r, L) of the AVX split-block stages, M = r L: rows t = 1..r-1, each of L/8\n"
                        "// blocks of cos(2 pi t k / M) for k = 8b..8b+7 followed by -sin(2 pi t k / M). The rows of a\n"
                        "// ...Twice table hold k = 0..L-1 repeated across the eight lanes. Forward stages multiply by\n"
                        "// the stored value, backward stages by its conjugate.\n"
                        "//\n"
                        "// Halves tables (r, L) of the split-halves last stages: the r - 1 rows of L cosines, t = 1..r-1,\n"
                        "// then the r - 1 rows of L negated sines; cos(2 pi t k / M) at float (t - 1) L + k.\n\n");
    std::fprintf (file, "namespace fft_avx\n{\n");
    for (const TableShape& shape : tables)
        std::fprintf (file, "alignas (64) extern const float %s[%d];\n", tableName (shape).c_str(), floatCount (shape));
    for (const HalvesShape& shape : halvesTables)
        std::fprintf (file, "alignas (64) extern const float %s[%d];\n", tableName (shape).c_str(), floatCount (shape));
    std::fprintf (file, "} // namespace fft_avx\n");
    return std::fclose (file) == 0;
}

bool writeSource (const std::string& path)
{
    FILE* file = std::fopen (path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::fprintf (file, "%s\n#include \"avx/AvxTwiddleTables.h\"\n\nnamespace fft_avx\n{\n", banner);
    const auto writeTable = [file] (const auto& shape) {
        std::fprintf (file, "alignas (64) const float %s[%d] = {\n", tableName (shape).c_str(), floatCount (shape));
        writeValues (file, entries (shape), "    ");
        std::fprintf (file, "};\n\n");
    };
    for (const TableShape& shape : tables)
        writeTable (shape);
    for (const HalvesShape& shape : halvesTables)
        writeTable (shape);
    std::fprintf (file, "} // namespace fft_avx\n");
    return std::fclose (file) == 0;
}

// The tiers of 128-bit vectors: split blocks of four values, 16-byte alignment.
constexpr int baselineBlockWidth = 4;

// (r, L) of every split-block stage of the SSE tier, in the order of the header.
const TableShape sseTables[] = {
    {3, 8, false},   {3, 24, false},  {3, 48, false},  {3, 64, false},  {4, 8, false},   {4, 32, false},
    {4, 64, false},  {4, 192, false}, {4, 256, false}, {4, 512, false}, {5, 8, false},   {5, 48, false},
    {5, 144, false}, {5, 192, false}, {6, 8, false},   {6, 24, false},  {8, 8, false},   {8, 24, false},
    {8, 40, false},  {8, 48, false},  {8, 64, false},  {8, 72, false},  {8, 512, false},
};

// (r, L) of the generic tier's split-block stages; its entries are rounded to six decimals.
const TableShape genericTables[] = {
    {3, 4, false},   {3, 8, false},  {3, 12, false}, {3, 20, false}, {3, 24, false},  {3, 64, false},
    {3, 256, false}, {4, 4, false},  {4, 8, false},  {4, 12, false}, {4, 16, false},  {4, 24, false},
    {4, 32, false},  {4, 36, false}, {4, 48, false}, {4, 64, false}, {4, 72, false},  {4, 96, false},
    {4, 144, false}, {5, 4, false},  {5, 8, false},  {5, 16, false}, {5, 24, false},  {5, 32, false},
    {5, 36, false},  {5, 48, false}, {5, 64, false}, {5, 72, false}, {5, 96, false},  {5, 128, false},
    {5, 144, false}, {5, 192, false},
};

// (r, L) of the generic tier's interleaved stages: rows t = 1..r-1 of L pairs
// cos(2 pi t k / (r L)), -sin(2 pi t k / (r L)), k = 0..L-1.
struct InterleavedShape
{
    int radix;
    int length;
};

const InterleavedShape genericInterleavedTables[] = {{3, 5}, {3, 6}, {3, 15}, {5, 6}, {5, 18}};

std::string tableName (const InterleavedShape& shape)
{
    return "interleavedTableR" + std::to_string (shape.radix) + "L" + std::to_string (shape.length);
}

std::vector<std::string> entries (const InterleavedShape& shape, int decimals)
{
    const long m = static_cast<long> (shape.radix) * shape.length;
    std::vector<std::string> result;
    for (int t = 1; t < shape.radix; ++t)
        for (long k = 0; k < shape.length; ++k)
            for (bool sine : {false, true})
                result.push_back (literal (t * k, m, sine, decimals));
    return result;
}

// The lowest `bits` bits of i in reverse order.
long reverseBits (long i, int bits)
{
    long result = 0;
    for (int bit = 0; bit < bits; ++bit)
        result |= ((i >> bit) & 1) << (bits - 1 - bit);
    return result;
}

// The float nearest to cos(2 pi a / M) or -sin(2 pi a / M), written with enough digits to
// convert back to that float.
std::string nearestFloatLiteral (long a, long m, bool sine)
{
    const float value = static_cast<float> (exactValue (a, m, sine));
    if (value == 0.0f)
        return "0.0f";
    char text[32];
    std::snprintf (text, sizeof text, "%#.9g", static_cast<double> (value));
    return std::string (text) + "f";
}

// Row p of blockTwiddleTable: the real (p even) or imaginary part of w_b^m, m = p / 2 + 1, for
// the block numbers b = 0..1023. With w_b = e^(-i pi vdc(b) / 2) and vdc(b) = rev_10(b) / 1024,
// w_b^m = e^(-2 pi i m rev_10(b) / 4096).
std::vector<std::string> blockTwiddleRow (int p)
{
    std::vector<std::string> result;
    for (long b = 0; b < 1024; ++b)
        result.push_back (nearestFloatLiteral ((p / 2 + 1) * reverseBits (b, 10), 4096, p % 2 == 1));
    return result;
}

// bitReversalIndexTable: for N = 2^n = 32..4096 in turn, the N / 16 entries 2 rev_n(16 g).
std::vector<std::string> bitReversalIndices()
{
    std::vector<std::string> result;
    for (int n = 5; n <= 12; ++n)
        for (long g = 0; g < (1L << n) / 16; ++g)
            result.push_back (std::to_string (2 * reverseBits (16 * g, n)));
    return result;
}

// One table of a 128-bit tier as written: its declarator and its values, in rows for an array of
// arrays.
struct TableText
{
    std::string declarator;
    std::vector<std::vector<std::string>> rows;
};

// What the table files of a 128-bit tier hold.
struct BaselineTier
{
    const char* stem;   // of the file names
    const char* folder; // under fft/, for the include
    const char* nameSpace;
    int decimals;
    std::vector<TableShape> splitTables;
    std::vector<InterleavedShape> interleavedTables;
    bool powerOfTwoTables; // blockTwiddleTable and bitReversalIndexTable
    const char* description;
};

const BaselineTier sseTier = {
    "SseTwiddleTables", "sse", "fft_sse", 10, {std::begin (sseTables), std::end (sseTables)}, {}, false,
    "// Twiddle tables (r, L) of the SSE split-block stages, M = r L: rows t = 1..r-1, each of L/4\n"
    "// blocks of cos(2 pi t k / M) for k = 4b..4b+3 followed by -sin(2 pi t k / M), each the exact\n"
    "// value rounded to ten decimals. Forward stages multiply by the stored value, backward stages by\n"
    "// its conjugate.\n",
};

const BaselineTier genericTier = {
    "GenericTwiddleTables",
    "generic",
    "fft_generic",
    6,
    {std::begin (genericTables), std::end (genericTables)},
    {std::begin (genericInterleavedTables), std::end (genericInterleavedTables)},
    true,
    "// The generic tier's own tables. Twiddle tables (r, L), M = r L, each entry the exact value\n"
    "// rounded to six decimals:\n"
    "// - twiddleTable: rows t = 1..r-1, each of L/4 split blocks of cos(2 pi t k / M) for\n"
    "//   k = 4b..4b+3 followed by -sin(2 pi t k / M);\n"
    "// - interleavedTable: rows t = 1..r-1 of L pairs (cos(2 pi t k / M), -sin(2 pi t k / M)).\n"
    "// Forward stages multiply by the stored value, backward stages by its conjugate.\n"
    "//\n"
    "// blockTwiddleTable[2 (m - 1)][b] and [2 (m - 1) + 1][b]: the real and the imaginary part of\n"
    "// w_b^m, m = 1..3, the nearest floats; w_b = e^(-i pi vdc(b) / 2), vdc(b) the bits of the block\n"
    "// number b mirrored behind the binary point. Backward stages use the conjugates.\n"
    "//\n"
    "// bitReversalIndexTable: for N = 2^n = 32, 64, ..., 4096 in turn, from entry N / 16 - 2 on,\n"
    "// the N / 16 entries 2 rev_n(16 g), g = 0..N/16-1: the float index of out at which the last\n"
    "// pass of the power-of-two kernels stores the first value of its group g.\n",
};

std::vector<TableText> tableTexts (const BaselineTier& tier)
{
    std::vector<TableText> result;
    for (const TableShape& shape : tier.splitTables)
        result.push_back ({"const float " + tableName (shape) + "[" + std::to_string (floatCount (shape, baselineBlockWidth)) + "]",
                           {entries (shape, baselineBlockWidth, tier.decimals)}});
    for (const InterleavedShape& shape : tier.interleavedTables)
        result.push_back ({"const float " + tableName (shape) + "[" + std::to_string (2 * (shape.radix - 1) * shape.length) + "]",
                           {entries (shape, tier.decimals)}});
    if (tier.powerOfTwoTables)
    {
        TableText twiddles = {"const float blockTwiddleTable[6][1024]", {}};
        for (int p = 0; p < 6; ++p)
            twiddles.rows.push_back (blockTwiddleRow (p));
        result.push_back (twiddles);
        const std::vector<std::string> indices = bitReversalIndices();
        result.push_back ({"const uint16_t bitReversalIndexTable[" + std::to_string (indices.size()) + "]", {indices}});
    }
    return result;
}

bool writeBaselineHeader (const BaselineTier& tier, const std::string& path)
{
    FILE* file = std::fopen (path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::fprintf (file, "%s\n#pragma once\n\n%s\n%snamespace %s\n{\n", banner, tier.description,
                  tier.powerOfTwoTables ? "#include <cstdint>\n\n" : "", tier.nameSpace);
    for (const TableText& table : tableTexts (tier))
        std::fprintf (file, "alignas (16) extern %s;\n", table.declarator.c_str());
    std::fprintf (file, "} // namespace %s\n", tier.nameSpace);
    return std::fclose (file) == 0;
}

bool writeBaselineSource (const BaselineTier& tier, const std::string& path)
{
    FILE* file = std::fopen (path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::fprintf (file, "%s\n#include \"%s/%s.h\"\n\nnamespace %s\n{\n", banner, tier.folder, tier.stem, tier.nameSpace);
    for (const TableText& table : tableTexts (tier))
    {
        std::fprintf (file, "alignas (16) %s = {\n", table.declarator.c_str());
        if (table.rows.size() == 1)
            writeValues (file, table.rows[0], "    ");
        else
            for (const std::vector<std::string>& row : table.rows)
            {
                std::fprintf (file, "    {\n");
                writeValues (file, row, "        ");
                std::fprintf (file, "    },\n");
            }
        std::fprintf (file, "};\n\n");
    }
    std::fprintf (file, "} // namespace %s\n", tier.nameSpace);
    return std::fclose (file) == 0;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string tier = argc == 3 ? argv[2] : "avx";
    if ((argc != 2 && argc != 3) || (tier != "avx" && tier != "sse" && tier != "generic"))
    {
        std::fprintf (stderr, "usage: %s <output directory> [avx | sse | generic]\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    const BaselineTier* baseline = tier == "sse" ? &sseTier : tier == "generic" ? &genericTier : nullptr;
    const bool written = baseline == nullptr
                             ? writeHeader (directory + "/AvxTwiddleTables.h") && writeSource (directory + "/AvxTwiddleTables.cpp")
                             : writeBaselineHeader (*baseline, directory + "/" + baseline->stem + ".h")
                                   && writeBaselineSource (*baseline, directory + "/" + baseline->stem + ".cpp");
    if (! written)
    {
        std::fprintf (stderr, "%s: cannot write the tables into %s\n", argv[0], directory.c_str());
        return 1;
    }
    return 0;
}
