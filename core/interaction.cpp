/*
 * Answers SilentInteraction's message boxes without showing anything.
 */
#include "core/interaction.h"

Answer SilentInteraction::message(MessageKind, const std::string&, const std::string&,
                                  MessageButtons buttons) {
    // Each button set gets its declining answer; only a lone Ok box returns Ok.
    switch (buttons) {
        case MessageButtons::Ok: return Answer::Ok;
        case MessageButtons::OkCancel: return Answer::Cancel;
        case MessageButtons::YesNo: return Answer::No;
        case MessageButtons::YesNoCancel: return Answer::Cancel;
        case MessageButtons::AbortRetryIgnore:
        case MessageButtons::Abort: return Answer::Abort;
    }
    // Reached only for a value outside the enumeration.
    return Answer::Cancel;
}
