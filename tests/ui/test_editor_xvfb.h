#pragma once

// An X display for the tests that need one (pop-up menus, real windows): $DISPLAY when it works,
// else an Xvfb started for the program. Call virtualDisplay() before anything asks the framework
// for the desktop, which opens its connection to the display once.

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

        int ready[2];
        if (pipe (ready) != 0)
            return;

        // Xvfb picks a free display number and writes it to the descriptor once it accepts clients.
        const std::string fd = std::to_string (ready[1]);
        const char* arguments[] = { "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                                    nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addclose (&actions, ready[0]);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        const bool spawned = posix_spawnp (&server, "Xvfb", &actions, nullptr, const_cast<char**> (arguments), environ) == 0;
        posix_spawn_file_actions_destroy (&actions);
        close (ready[1]);

        std::string number;
        if (spawned)
        {
            pollfd wait { ready[0], POLLIN, 0 };
            char c = 0;
            while (poll (&wait, 1, 10000) > 0 && read (ready[0], &c, 1) == 1 && c != '\n')
                number += c;
        }
        close (ready[0]);

        if (! spawned)
            server = 0;
        else if (number.empty())
            stopServer();
        else if (canConnect ((":" + number).c_str()))
        {
            name = ":" + number;
            setenv ("DISPLAY", name.c_str(), 1);
        }
        else
            stopServer();
    }

    ~VirtualDisplay() { stopServer(); }

    bool available() const { return ! name.empty(); }

private:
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
