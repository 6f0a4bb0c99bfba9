/*
 * Each link puts itself in a file-wide pointer when it is built. It clears the pointer when
 * destroyed only if it is still the one registered, so window() returns the latest link made, or
 * null.
 */
#include "tools/signal/filter_power_link.h"

namespace {
FilterWindowLink* filterWindow = nullptr;
SpectrumWindowLink* spectrumWindow = nullptr;
}  // namespace

FilterWindowLink::FilterWindowLink() { filterWindow = this; }
FilterWindowLink::~FilterWindowLink() {
    if (filterWindow == this) filterWindow = nullptr;
}
FilterWindowLink* FilterWindowLink::window() { return filterWindow; }

SpectrumWindowLink::SpectrumWindowLink() { spectrumWindow = this; }
SpectrumWindowLink::~SpectrumWindowLink() {
    if (spectrumWindow == this) spectrumWindow = nullptr;
}
SpectrumWindowLink* SpectrumWindowLink::window() { return spectrumWindow; }
