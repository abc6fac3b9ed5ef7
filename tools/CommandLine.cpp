/*
 * Parses "--name value" and "--flag" arguments into ordered pairs once, at construction. Every
 * query goes through find, which records the name it was asked for, so unknownNames can later
 * report the options that no query requested; it is therefore only complete after all queries.
 * executableDirectory reads the Linux /proc/self/exe link.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

CommandLine::CommandLine (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string name = argv[i];
        // Arguments without "--" are ignored unless they were taken as the value of the option
        // before them.
        if (name.rfind ("--", 0) != 0)
            continue;
        name = name.substr (2);
        // The next argument is the value unless it starts with "--": "--sdr 1,3 --quick" gives sdr
        // = "1,3" and quick = "". A single-dash value such as "-3" is still taken as a value.
        const bool hasValue = i + 1 < argc && std::string (argv[i + 1]).rfind ("--", 0) != 0;
        options.emplace_back (name, hasValue ? argv[++i] : "");
    }
}

const std::string* CommandLine::find (const std::string& name) const
{
    // The name is recorded even when the option is absent, so unknownNames only depends on which
    // names were asked for.
    asked.push_back (name);
    // With duplicate options, the first one wins.
    for (const auto& option : options)
        if (option.first == name)
            return &option.second;
    return nullptr;
}

bool CommandLine::flag (const std::string& name) const { return find (name) != nullptr; }

std::string CommandLine::text (const std::string& name, const std::string& fallback) const
{
    const std::string* value = find (name);
    // A flag given without a value counts as absent here, and the fallback is returned.
    return value != nullptr && ! value->empty() ? *value : fallback;
}

double CommandLine::number (const std::string& name, double fallback) const
{
    const std::string* value = find (name);
    // std::atof gives 0 for text that is not a number.
    return value != nullptr && ! value->empty() ? std::atof (value->c_str()) : fallback;
}

std::vector<double> CommandLine::numbers (const std::string& name, const std::vector<double>& fallback) const
{
    const std::string* value = find (name);
    if (value == nullptr || value->empty())
        return fallback;
    std::vector<double> list;
    std::stringstream stream (*value);
    // Empty items are skipped: "1,,3" gives {1, 3}.
    for (std::string item; std::getline (stream, item, ',');)
        if (! item.empty())
            list.push_back (std::atof (item.c_str()));
    return list;
}

std::vector<std::string> CommandLine::unknownNames() const
{
    std::vector<std::string> unknown;
    for (const auto& option : options)
        if (std::find (asked.begin(), asked.end(), option.first) == asked.end())
            unknown.push_back (option.first);
    return unknown;
}

std::string executableDirectory()
{
    char path[4096];
    // readlink does not add a terminator, so the length it returns is used and one byte is kept
    // free; on failure the current directory is used.
    const ssize_t length = readlink ("/proc/self/exe", path, sizeof (path) - 1);
    if (length <= 0)
        return ".";
    const std::string full (path, static_cast<std::size_t> (length));
    const std::size_t slash = full.rfind ('/');
    return slash == std::string::npos ? "." : full.substr (0, slash);
}
