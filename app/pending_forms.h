// Tool windows whose tool is not in this build yet: each has its caption, its "Help" button
// (where it has a help topic) and a "Close" button, so every launcher button opens something.
// A tool that gets built replaces its class here with its own window module.
#pragma once

#include "widgets/tool_dialog.h"

class TPendingToolForm : public TToolDialog {
    Q_OBJECT
public:
    TPendingToolForm(const char* caption, const char* helpTopic);
};

#define TREVMAR_PENDING_FORM(Class, caption, topic)   \
    class Class : public TPendingToolForm {           \
    public:                                           \
        Class() : TPendingToolForm(caption, topic) {} \
    };

TREVMAR_PENDING_FORM(TModifyHeadersForm, "Reformat/Recalculate", "reformat")
TREVMAR_PENDING_FORM(TSegyToJpegForm, "SEGY to JPEG", "segy2jpeg")

#undef TREVMAR_PENDING_FORM
