/*
 * Draws the bar on one terminal line, returning to its start with a carriage return on each
 * redraw. shownPercent is -1 while nothing is shown; finish erases the line and resets it, so a
 * later show draws again, and the destructor calls finish.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <unistd.h>

namespace
{
constexpr int barWidth = 40;
}

ProgressBar::ProgressBar (const char* barTitle) : title (barTitle), enabled (isatty (STDERR_FILENO) != 0) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::show (double fraction)
{
    // Truncates, e.g. 0.999 shows 99%, so 100% appears only at the end.
    const int percent = (int) (std::clamp (fraction, 0.0, 1.0) * 100.0);
    if (! enabled || percent == shownPercent)
        return;
    shownPercent = percent;
    // E.g. 50% fills 20 of the 40 cells.
    const int filled = percent * barWidth / 100;
    char bar[barWidth + 1];
    std::fill_n (bar, filled, '#');
    std::fill_n (bar + filled, barWidth - filled, '.');
    bar[barWidth] = '\0';
    std::fprintf (stderr, "\r%s [%s] %3d%%", title, bar, percent);
    std::fflush (stderr);
}

void ProgressBar::finish()
{
    if (! enabled || shownPercent < 0)
        return;
    std::fprintf (stderr, "\r\033[K");
    std::fflush (stderr);
    shownPercent = -1;
}
