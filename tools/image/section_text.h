// The texts of section pictures drawn with the platform's fonts through QtGui (no widgets). A
// program that uses it must have a QGuiApplication (a console program can make one on the
// "offscreen" platform); without one no text is drawn.
#pragma once

#include "tools/image/section_export.h"

class QtSectionTextPainter : public SectionTextPainter {
public:
    void DrawText(SectionPicture& picture, const SectionText& text, int points) override;
};
