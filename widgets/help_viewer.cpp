/*
 * Keeps the help folder in a function-local static and maps a topic to a page in the folder's html
 * subfolder. ShowHelpTopic warns through the owner's Interaction when that page is absent,
 * otherwise it opens a non-modal dialog whose browser resolves links inside the html folder.
 * SetHelpFolder has to be called before pages are looked up.
 */
#include "widgets/help_viewer.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "widgets/form_interaction.h"

namespace {
std::string& Folder() {
    static std::string folder;
    return folder;
}
}  // namespace

void SetHelpFolder(const std::string& folder) { Folder() = folder; }
std::string HelpFolder() { return Folder(); }

// With folder "help" and topic "cut" the page is "help/html/cut.htm".
std::string HelpPagePath(const std::string& topic) { return Folder() + "/html/" + topic + ".htm"; }

QWidget* ShowHelpTopic(QWidget* owner, const std::string& topic) {
    const std::string page = HelpPagePath(topic);
    if (!FileExists(page)) {
        FormInteraction(owner).message(MessageKind::Warning,
                                       "The help page for \"" + topic + "\" is missing:\n" + page,
                                       "Help");
        return nullptr;
    }
    // A child of the calling window, so a modal tool window does not block it.
    auto* window = new QDialog(owner);
    window->setObjectName("HelpWindow");
    // The dialog deletes itself when closed, so the returned pointer is valid only until the user
    // closes the window.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle("Trevmar Help");
    auto* browser = new QTextBrowser(window);
    browser->setObjectName("HelpBrowser");
    // Links are not passed to the system browser; the search path lets relative links between
    // pages resolve inside the html folder.
    browser->setOpenExternalLinks(false);
    browser->setSearchPaths({QString::fromStdString(Folder() + "/html")});
    browser->setSource(QUrl::fromLocalFile(QString::fromStdString(page)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    // The Close button emits rejected; routing it to close() rather than reject() triggers the
    // delete on close.
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(browser);
    layout->addWidget(buttons);
    window->resize(640, 480);
    window->show();
    return window;
}
