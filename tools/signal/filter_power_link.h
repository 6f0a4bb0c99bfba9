// What the band-pass window and the spectrum window know of each other, and nothing more: the
// commands each holds back while the other runs (they share the file list and the filter's
// values), the filter's values for the spectrum's "Apply filter", and the spectrum shown for a
// file of the filter's list. Each window registers itself here when it is made; neither reaches
// into the other's controls.
#pragma once

#include <string>
#include <vector>

#include "tools/signal/butterworth.h"

class QWidget;

class FilterWindowLink {
public:
    // The commands that must wait while the spectrum window runs.
    virtual std::vector<QWidget*> runCommands() const = 0;
    virtual FilterParameters Parameters() const = 0;

    // The filter window, when one has been made.
    static FilterWindowLink* window();

protected:
    FilterWindowLink();
    ~FilterWindowLink();
};

class SpectrumWindowLink {
public:
    // The commands that must wait while the filter window runs.
    virtual std::vector<QWidget*> runCommands() const = 0;
    // Shows the spectrum window as a window of `owner`, which shows its spectrum of `path` (none
    // when empty), the bars first set to the whole file when `resetRanges`.
    virtual void showSpectrum(QWidget* owner, const std::string& path, bool resetRanges) = 0;
    // Closes the spectrum window if it shows.
    virtual void closeSpectrum() = 0;

    static SpectrumWindowLink* window();

protected:
    SpectrumWindowLink();
    ~SpectrumWindowLink();
};
