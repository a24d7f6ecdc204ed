/*
 * Chooses the interface language at start-up and changes it by restarting the program.
 * initialize() comes first: it keeps the application pointer and installs the Chinese files if
 * that language is stored, while English needs no file. changeLanguage() stores the choice and
 * starts a new process, whose own initialize() then applies it. The remaining methods send
 * LanguageChange events, on which widgets can renew their texts.
 */
#include "gui/translations.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTranslator>
#include <QWidget>

#include "gui/formatters.h"
#include "gui/location.h"
#include "gui/settings.h"
#include "tellog/tellog.h"

namespace gui::internal {

Translations& Translations::instance() {
  static Translations translations;
  return translations;
}

// Read from the settings on each call, so it reflects the last setLanguage(). A name that does not
// parse counts as English.
Language Translations::currentLanguage() const {
  const QString name = NivarelSettings::instance()
                           .value(QStringLiteral("Setting/Language"), QStringLiteral("English"))
                           .toString();
  return EnumIO<Language>::tryFrom(name.toStdString()).value_or(Language::English);
}

// False means only that there was no application object; a translation that fails to load still
// returns true.
bool Translations::initialize(QApplication* app) {
  if (!app) {
    LOG_ERROR("Failed: {}, return", "QApplication is null, cannot initialize translations");
    return false;
  }
  app_ = app;
  translator_ = new QTranslator(app);
  if (currentLanguage() != Language::Chinese) return true;

  const QString folder = Location::buildPath(Location::getAppResourcesPath(), "translations");
  if (!translator_->load(APP_CHINESE_TRANSLATION_FILE, folder)) {
    LOG_ERROR("Failed: {}, return", fmt::format("Failed to load Nivarel Chinese translations from {}/{}",
                                                folder, APP_CHINESE_TRANSLATION_FILE));
    // A start in English beats no start; storing it keeps the next start from failing again.
    unloaded_ = Location::buildPath(folder, APP_CHINESE_TRANSLATION_FILE + QStringLiteral(".qm"));
    // From here currentLanguage() gives English, so a later choice of Chinese passes the equality
    // test in changeLanguage() and is tried again.
    NivarelSettings::instance().setLanguage(Language::English);
    LOG_WARN("Starting in English and storing English as the language");
    return true;
  }
  QCoreApplication::installTranslator(translator_);

  // Qt's buttons (OK, Cancel, ...) and its own dialogs; without it they stay English.
  const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  qtTranslator_ = new QTranslator(app);
  if (qtTranslator_->load(QT_CHINESE_TRANSLATION_FILE, qtFolder)) {
    // Qt asks the translator installed last first, so Qt's own file is searched before the
    // program's.
    QCoreApplication::installTranslator(qtTranslator_);
  } else {
    LOG_WARN("Qt's Chinese translation {} not found in {}; Qt's own texts stay English",
             QT_CHINESE_TRANSLATION_FILE, qtFolder);
  }
  return true;
}

bool Translations::changeLanguage(Language language, QWidget* parent) {
  if (language == currentLanguage()) return false;
  const std::string_view view = EnumIO<Language>::str(language);
  const QString name = QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
  const auto answer = QMessageBox::question(
      parent, QObject::tr("Language Switch"),
      QObject::tr(
          "The language will be changed to %1.\n\nThe application will restart for the change to take "
          "effect.\n\nDo you want to continue?")
          .arg(name),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  if (answer != QMessageBox::Yes) return false;

  // Stored before the launch because the new process reads it while starting. If the launch fails,
  // the choice stays stored and takes effect at the next manual start.
  NivarelSettings::instance().setLanguage(language);
  LOG_INFO("Language preference changed to: {}, restarting application", name);
  QStringList arguments = QCoreApplication::arguments();
  // The first argument is the program itself, which startDetached() gets separately: {"app", "x"}
  // is passed on as {"x"}.
  if (!arguments.isEmpty()) arguments.removeFirst();
  if (QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments)) {
    LOG_INFO("Successfully started new instance, exiting current instance");
    // quit() only asks the event loop to end, so the caller still receives true.
    QCoreApplication::quit();
    return true;
  }
  LOG_ERROR("Failed to restart application");
  QMessageBox::critical(parent, QObject::tr("Restart Failed"),
                        QObject::tr("Failed to restart the application automatically.\nPlease restart the "
                                    "application manually for the language change to take effect."),
                        QMessageBox::Ok);
  return false;
}

void Translations::retranslate() {
  if (!app_) {
    LOG_ERROR("Failed: {}, return", "");
    return;
  }
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    QEvent event(QEvent::LanguageChange);
    // sendEvent() delivers before it returns, so an event on the stack is enough.
    QCoreApplication::sendEvent(widget, &event);
  }
}

void Translations::installOn(QWidget* widget) {
  if (!widget) {
    LOG_ERROR("Failed: {}, return", "Widget is null, cannot install translation");
    return;
  }
  if (!app_) {
    LOG_ERROR("Failed: {}, return", "Application is null, cannot install translation");
    return;
  }
  QEvent event(QEvent::LanguageChange);
  QCoreApplication::sendEvent(widget, &event);
}

}  // namespace gui::internal
