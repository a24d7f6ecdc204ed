#pragma once
// The application's help pages: the web site the build names, or, in a build
// that names none, the documentation shipped beside the programs (README.md in
// the application folder), opened as a local file.

#include <QString>

class QWidget;

namespace gui::internal {

// "https://<host><page>" for a host, else the shipped documentation's file address.
QString helpAddress(const QString& host, const QString& page);
// The home page and the user manual of this build's site.
QString homePageUrl();
QString userManualUrl();
// README.md in the application folder.
QString shippedDocumentationPath();
// Opens a help address; a local file that is missing or that nothing can open
// is named in an error box over `parent`.
void openHelpPage(const QString& address, QWidget* parent);

}  // namespace gui::internal
