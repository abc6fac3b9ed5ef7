/*
 * Writes a float WAV to a private temporary file beside the destination and gives it the
 * permissions a newly created file would get. Only after the write succeeds is it renamed over the
 * destination. Each failure after the temporary file is made removes it, and every failure reports
 * its reason in error.
 */
#include "OutputFile.h"

#include "WavFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// 'out.wav' gives '.', '/out.wav' gives '/', and 'a/b/out.wav' gives 'a/b'.
std::string folderOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr (0, slash);
}

} // namespace

bool replaceWithWav (const std::string& path, const AudioSignal& signal, std::string& error)
{
    struct stat existing {};
    // A folder at the path is reported plainly here instead of surfacing later as a failed rename.
    if (stat (path.c_str(), &existing) == 0 && S_ISDIR (existing.st_mode))
    {
        error = path + " is a folder";
        return false;
    }

    // The temporary file sits in the destination's folder, so the rename replaces the file in
    // place. mkstemp replaces the six X characters and creates the file.
    std::string pattern = folderOf (path) + "/.orvane-render-XXXXXX";
    std::vector<char> name (pattern.begin(), pattern.end());
    name.push_back ('\0');
    const int descriptor = mkstemp (name.data());
    if (descriptor < 0)
    {
        const int reason = errno;
        error = "cannot create a file in " + folderOf (path) + ": " + std::strerror (reason);
        return false;
    }
    const std::string temporary (name.data());

    // mkstemp makes the file private; give it the permissions a newly created file would get.
    const mode_t mask = umask (0);
    umask (mask);
    fchmod (descriptor, 0666 & ~mask);
    close (descriptor);

    if (! writeWavFloat32 (temporary, signal))
    {
        error = "cannot write " + temporary;
        std::remove (temporary.c_str());
        return false;
    }
    // On failure the temporary file is removed, and path keeps its previous content.
    if (std::rename (temporary.c_str(), path.c_str()) != 0)
    {
        const int reason = errno;
        error = "cannot replace " + path + ": " + std::strerror (reason);
        std::remove (temporary.c_str());
        return false;
    }
    return true;
}
