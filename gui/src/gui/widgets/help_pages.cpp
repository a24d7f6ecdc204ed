/*
 * Builds the addresses of the help pages and opens them. One host setting decides the kind: with a
 * host the address is a web address, without one every page leads to the same local README.md.
 * openHelpPage() tells the two apart by the address itself.
 */
#include "gui/widgets/help_pages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "gui/build_info.h"
#include "gui/formatters.h"
#include "gui/location.h"
#include "gui/window_utils.h"
#include "tellog/tellog.h"

namespace gui::internal {

QString helpAddress(const QString& host, const QString& page) {
  // The page is dropped here, so the home page and the manual share one file.
  if (host.isEmpty()) return QUrl::fromLocalFile(shippedDocumentationPath()).toString();
  return QStringLiteral("https://") + host + page;
}

QString homePageUrl() { return helpAddress(QString::fromUtf8(build::kHomePageHost), {}); }

QString userManualUrl() {
  return helpAddress(QString::fromUtf8(build::kHomePageHost), QStringLiteral("/NivarelUserManual"));
}

QString shippedDocumentationPath() { return Location::buildPath(Location::APP_PATH, "README.md"); }

void openHelpPage(const QString& address, QWidget* parent) {
  const QUrl url(address);
  if (!url.isLocalFile()) {
    // Web addresses leave here; the error box below covers local files only.
    openUrlWithEdge(address);
    return;
  }
  const QString path = url.toLocalFile();
  const bool present = QFileInfo(path).isFile();
  // A missing file is never handed to the desktop; both failures go on to the message, where
  // `present` picks the wording.
  if (present && QDesktopServices::openUrl(url)) return;
  const QString title = QObject::tr("Error");
  const QString text =
      present ? QObject::tr("Failed to open the documentation, you can read the file directly:\n%1")
                    .arg(QDir::toNativeSeparators(path))
              : QObject::tr("The documentation file is missing:\n%1").arg(QDir::toNativeSeparators(path));
  LOG_ERROR("{}: {}", title, text);
  QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

}  // namespace gui::internal
