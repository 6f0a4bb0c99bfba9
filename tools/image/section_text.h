// The texts of section pictures drawn with the platform's fonts through QtGui (no widgets). A
// program that uses it must have a QGuiApplication (a console program can make one on the
// "offscreen" platform); without one no text is drawn.
//
// The command line loads this module on demand (dlopen) for its pictures alone, so that its
// other subcommands start without loading Qt at all; the module then makes the application
// object itself (OffscreenTextPainter).
#pragma once

#include "tools/image/section_export.h"

class QtSectionTextPainter : public SectionTextPainter {
public:
    void DrawText(SectionPicture& picture, const SectionText& text, int points) override;
};

// The name of the module's entry point, and its type: makes the application object of a
// console program on the offscreen platform (once) and returns a new painter for the caller to
// delete. Qt's own notes go to standard error only when they are errors.
constexpr const char* kOffscreenTextPainterEntry = "TrevmarOffscreenTextPainter";
extern "C" SectionTextPainter* TrevmarOffscreenTextPainter();
using OffscreenTextPainterEntry = SectionTextPainter* (*)();
