#pragma once

#include <string>
#include <vector>

// A small "--name value" / "--flag" command-line reader for the demo and the benchmarks.
class CommandLine
{
public:
    CommandLine (int argc, char** argv);

    bool flag (const std::string& name) const;
    std::string text (const std::string& name, const std::string& fallback) const;
    double number (const std::string& name, double fallback) const;
    // A comma-separated list of numbers, for example "--sdr 1,3,5".
    std::vector<double> numbers (const std::string& name, const std::vector<double>& fallback) const;

    // Names given on the command line that no query asked for; call after every query.
    std::vector<std::string> unknownNames() const;

private:
    const std::string* find (const std::string& name) const;

    std::vector<std::pair<std::string, std::string>> options;
    mutable std::vector<std::string> asked;
};

// The directory that holds the running program (for output written beside the build).
std::string executableDirectory();
