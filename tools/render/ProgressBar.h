#pragma once

#include <cstdio>

// A one-line progress bar on standard error, drawn only when standard error is a terminal (so
// logs and pipes stay clean). Redrawn when the shown percentage changes.
class ProgressBar
{
public:
    explicit ProgressBar (const char* title);
    ~ProgressBar();
    ProgressBar (const ProgressBar&) = delete;
    ProgressBar& operator= (const ProgressBar&) = delete;

    void show (double fraction);
    // Clears the bar so that the next output starts on a clean line.
    void finish();

private:
    const char* title;
    const bool enabled;
    int shownPercent = -1;
};
