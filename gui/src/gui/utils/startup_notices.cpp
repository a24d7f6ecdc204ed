/*
 * Gathers the load problems of the preferences, the Chinese translation and the recent projects
 * list, and shows them in one message box. The three singletons keep their own load results; the
 * code here only reads them and words them. Translations::initialize() has to run first, or a
 * failed translation is not yet known.
 */
#include "gui/startup_notices.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QObject>

#include "gui/common.h"
#include "gui/formatters.h"
#include "gui/histories.h"
#include "gui/settings.h"
#include "gui/translations.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

// A store whose file did not read: `moved` (%1 the file, %2 where it went)
// when the file was moved aside, `kept` (%1 the file) when it stayed.
template <typename Store>
void addStoreNotice(QStringList& notices, const Store& store, const char* moved, const char* kept) {
  if (store.loadStatus().ok()) return;
  // The texts arrive as variables, so the QT_TRANSLATE_NOOP marks at the call sites are what lets
  // Qt's tools collect them. Their context must stay the same "QObject" as here.
  notices << (store.movedAside().isEmpty()
                  ? QCoreApplication::translate("QObject", kept).arg(store.fileName())
                  : QCoreApplication::translate("QObject", moved).arg(store.fileName(), store.movedAside()));
}

}  // namespace

QStringList startupNotices() {
  QStringList notices;
  addStoreNotice(
      notices, NivarelSettings::instance(),
      QT_TRANSLATE_NOOP("QObject",
                        "Your preferences in %1 could not be read. The file was moved to %2 and the "
                        "default preferences are used."),
      QT_TRANSLATE_NOOP("QObject",
                        "Your preferences in %1 could not be read. The default preferences are used "
                        "and changes may not be saved."));
  if (const QString& file = Translations::instance().unloadedTranslation(); !file.isEmpty()) {
    notices << QObject::tr(
                   "The Chinese translation %1 could not be loaded. %2 starts in English and keeps "
                   "English as its language.")
                   .arg(file, QAPP_NAME);
  }
  addStoreNotice(
      notices, Histories::instance(),
      QT_TRANSLATE_NOOP("QObject",
                        "The recent projects list %1 could not be read. The file was moved to %2 and "
                        "the list starts empty."),
      QT_TRANSLATE_NOOP("QObject",
                        "The recent projects list %1 could not be read. New projects are not "
                        "remembered in this run."));
  return notices;
}

void showStartupNotices(QWidget* parent) {
  static bool shown = false;
  if (shown) return;
  // Set before anything is collected, so a first call that finds nothing also uses up the one
  // showing, and a call made while the box is open returns at once.
  shown = true;
  const QStringList notices = startupNotices();
  if (notices.isEmpty()) return;
  const QString title = QObject::tr("%1 Start-up Warning").arg(QAPP_NAME);
  const QString text = notices.join(QStringLiteral("\n\n"));
  // Logged first, because the box blocks until the user answers.
  LOG_WARN("{}: {}", title, text);
  QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

}  // namespace gui::internal
