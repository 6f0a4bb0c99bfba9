// Context help: one HTML page per topic in help/html beside the executable, shown in a window
// of the program's own.
#pragma once

#include <string>

class QWidget;

void SetHelpFolder(const std::string& folder);  // the folder that holds html/
std::string HelpFolder();
std::string HelpPagePath(const std::string& topic);
// Shows the topic in a help window over `owner`; a missing page is reported, not ignored.
// Returns the help window, or nullptr when the page is missing.
QWidget* ShowHelpTopic(QWidget* owner, const std::string& topic);
