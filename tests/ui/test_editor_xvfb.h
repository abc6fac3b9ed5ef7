#pragma once

// An X display for the tests that need one (pop-up menus, real windows): $DISPLAY when it works,
// else an Xvfb started for the program. Call virtualDisplay() before anything asks the framework
// for the desktop, which opens its connection to the display once.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

extern char** environ;

namespace orvane::test
{
// Xlib, loaded the way the framework loads it (it is not linked).
template <typename Function>
Function x11Function (const char* name)
{
    static void* const x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    return x11 != nullptr ? reinterpret_cast<Function> (dlsym (x11, name)) : nullptr;
}

inline bool canConnect (const char* displayName)
{
    const auto openDisplay = x11Function<void* (*) (const char*)> ("XOpenDisplay");
    const auto closeDisplay = x11Function<int (*) (void*)> ("XCloseDisplay");
    void* connection = openDisplay != nullptr && closeDisplay != nullptr ? openDisplay (displayName) : nullptr;
    if (connection == nullptr)
        return false;
    closeDisplay (connection);
    return true;
}

// An X server of our own for the length of the program, unless a working one is given.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        if (const char* given = std::getenv ("DISPLAY"); given != nullptr && *given != 0 && canConnect (given))
        {
            name = given;
            return;
        }

        // Not :0, where the framework looks when $DISPLAY is empty: test programs running beside
        // this one would connect to our server and lose their connection when it stops. Xvfb
        // exits at once when another server holds the number, so the next one is tried.
        for (int number = firstDisplayNumber; number < firstDisplayNumber + displayNumbersToTry; ++number)
        {
            if (startServer (number))
            {
                name = ":" + std::to_string (number);
                setenv ("DISPLAY", name.c_str(), 1);
                return;
            }
        }
    }

    ~VirtualDisplay() { stopServer(); }

    bool available() const { return ! name.empty(); }

private:
    static constexpr int firstDisplayNumber = 99;
    static constexpr int displayNumbersToTry = 100;

    // The process that holds a display number, from the lock file every X server writes.
    static pid_t lockHolder (int number)
    {
        std::ifstream lock ("/tmp/.X" + std::to_string (number) + "-lock");
        long pid = 0;
        return lock >> pid ? (pid_t) pid : 0;
    }

    // Starts Xvfb on a display number and waits until it, and not a server already holding the
    // number, accepts clients; false when it does not.
    bool startServer (int number)
    {
        const std::string displayName = ":" + std::to_string (number);
        const char* arguments[] = { "Xvfb", displayName.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        const bool spawned = posix_spawnp (&server, "Xvfb", &actions, nullptr, const_cast<char**> (arguments), environ) == 0;
        posix_spawn_file_actions_destroy (&actions);

        if (! spawned)
        {
            server = 0;
            return false;
        }

        for (int attempt = 0; attempt < 200; ++attempt)
        {
            if (lockHolder (number) == server && canConnect (displayName.c_str()))
                return true;
            if (waitpid (server, nullptr, WNOHANG) == server)
            {
                server = 0;
                return false;
            }
            usleep (50000);
        }

        stopServer();
        return false;
    }

    void stopServer()
    {
        if (server > 0)
        {
            kill (server, SIGTERM);
            waitpid (server, nullptr, 0);
            server = 0;
        }
    }

    std::string name;
    pid_t server = 0;
};

// Without a window manager some window-manager atoms do not exist; Xlib's default handler would
// end the process over the resulting BadAtom errors, which the framework only tolerates in
// applications of its own. Errors are ignored from here on.
inline void ignoreXErrors()
{
    using ErrorHandler = int (*) (void*, void*);
    if (auto set = x11Function<ErrorHandler (*) (ErrorHandler)> ("XSetErrorHandler"))
        set ([] (void*, void*) { return 0; });
}

// The server outlives everything that talks to it: the framework's own connections close at its
// shutdown after the tests, and a hosted plug-in's copy of the framework stays loaded until exit.
inline const VirtualDisplay& virtualDisplay()
{
    static const VirtualDisplay display;
    return display;
}
} // namespace orvane::test
