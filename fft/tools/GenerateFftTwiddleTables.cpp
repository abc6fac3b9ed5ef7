// Writes the constant twiddle tables of the AVX tier as C++ source:
//   GenerateFftTwiddleTables <directory>
// writes AvxTwiddleTables.h and AvxTwiddleTables.cpp into the directory (fft/avx in the source
// tree; the build target orvane_fft_twiddle_tables does exactly that).
//
// Every entry is the exact cos(2 pi a / M) or -sin(2 pi a / M) rounded to ten decimal places, and
// written as that decimal literal, so that the compiler rounds it to the nearest float. Exact
// zeros are written as zeros.

#include <cmath>
#include <cstdio>
#include <cstring>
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
    {2, 8, false},   {3, 8, false},   {4, 8, false},   {5, 8, false},   {6, 8, false},   {8, 8, false},
    {3, 24, false},  {6, 24, false},  {8, 24, false},  {4, 32, false},  {8, 40, false},  {3, 48, false},
    {5, 48, false},  {8, 48, false},  {3, 64, false},  {4, 64, false},  {8, 64, false},  {8, 72, false},
    {5, 144, false}, {4, 192, false}, {5, 192, false}, {4, 256, false}, {4, 512, false}, {8, 512, false},
    {2, 4, true},
};

std::string tableName (const TableShape& shape)
{
    return (shape.repeatedRows ? "twiddleRowsR" : "twiddleTableR") + std::to_string (shape.radix) + "L"
           + std::to_string (shape.length) + (shape.repeatedRows ? "Twice" : "");
}

int blocksPerRow (const TableShape& shape) { return shape.length < blockWidth ? 1 : shape.length / blockWidth; }

int floatCount (const TableShape& shape) { return (shape.radix - 1) * blocksPerRow (shape) * 2 * blockWidth; }

// The entry as a literal: the value rounded to ten decimals, the angle reduced exactly first.
std::string literal (long a, long m, bool sine)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double angle = 2.0L * pi * static_cast<long double> (a % m) / static_cast<long double> (m);
    const long double value = sine ? -sinl (angle) : cosl (angle);
    char text[32];
    std::snprintf (text, sizeof text, "%.10Lf", value);
    if (std::strtod (text, nullptr) == 0.0)
        return "0.0f";
    return std::string (text) + "f";
}

std::vector<std::string> entries (const TableShape& shape)
{
    const long m = static_cast<long> (shape.radix) * shape.length;
    std::vector<std::string> result;
    for (int t = 1; t < shape.radix; ++t)
        for (int b = 0; b < blocksPerRow (shape); ++b)
            for (bool sine : {false, true})
                for (int lane = 0; lane < blockWidth; ++lane)
                {
                    const long k = shape.repeatedRows ? lane % shape.length : blockWidth * b + lane;
                    result.push_back (literal (t * k, m, sine));
                }
    return result;
}

const char* banner = "// DO NOT EDIT: written by fft/tools/GenerateFftTwiddleTables.cpp\n"
                     "// (cmake --build <build directory> --target orvane_fft_twiddle_tables).\n";

bool writeHeader (const std::string& path)
{
    FILE* file = std::fopen (path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::fprintf (file, "%s\n#pragma once\n\n", banner);
    std::fprintf (file, "// Twiddle tables (r, L) of the AVX split-block stages, M = r L: rows t = 1..r-1, each of L/8\n"
                        "// blocks of cos(2 pi t k / M) for k = 8b..8b+7 followed by -sin(2 pi t k / M). The rows of a\n"
                        "// ...Twice table hold k = 0..L-1 repeated across the eight lanes. Forward stages multiply by\n"
                        "// the stored value, backward stages by its conjugate.\n\n");
    std::fprintf (file, "namespace fft_avx\n{\n");
    for (const TableShape& shape : tables)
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
    for (const TableShape& shape : tables)
    {
        std::fprintf (file, "alignas (64) const float %s[%d] = {\n", tableName (shape).c_str(), floatCount (shape));
        const std::vector<std::string> values = entries (shape);
        for (std::size_t i = 0; i < values.size(); ++i)
            std::fprintf (file, "%s%s,%s", i % blockWidth == 0 ? "    " : " ", values[i].c_str(), i % blockWidth == blockWidth - 1 ? "\n" : "");
        std::fprintf (file, "};\n\n");
    }
    std::fprintf (file, "} // namespace fft_avx\n");
    return std::fclose (file) == 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    if (! writeHeader (directory + "/AvxTwiddleTables.h") || ! writeSource (directory + "/AvxTwiddleTables.cpp"))
    {
        std::fprintf (stderr, "%s: cannot write the tables into %s\n", argv[0], directory.c_str());
        return 1;
    }
    return 0;
}
