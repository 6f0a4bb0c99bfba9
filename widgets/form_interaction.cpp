/*
 * Keeps one process-wide InteractionSource and hands each window the Interaction it returns;
 * asking before any source is installed throws logic_error.
 */
#include "widgets/form_interaction.h"

#include <stdexcept>

namespace {
InteractionSource& Source() {
    static InteractionSource source;
    return source;
}
}  // namespace

void SetInteractionSource(InteractionSource source) { Source() = std::move(source); }

Interaction& FormInteraction(QWidget* window) {
    if (!Source()) throw std::logic_error("no Interaction has been installed for the windows");
    return Source()(window);
}
