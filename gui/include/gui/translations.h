#pragma once
// The interface language: English, or Chinese installed at start-up when the
// user settings ask for it, with Qt's own translation for Qt's buttons and
// dialogs. A new choice takes effect through a restart.

#include <QString>

#include "gui/gui_export.h"
#include "gui/language.h"

class QApplication;
class QTranslator;
class QWidget;

namespace gui::internal {

// Base name of the Chinese translation file in resources/translations.
inline const QString APP_CHINESE_TRANSLATION_FILE = QStringLiteral("nivarel_zh_CN");
// Base name of Qt's own Chinese translation in Qt's translations folder.
inline const QString QT_CHINESE_TRANSLATION_FILE = QStringLiteral("qt_zh_CN");

class GUI_EXPORT Translations {
 public:
  static Translations& instance();

  // Installs the Chinese translators when it is the stored language. When the
  // application's own cannot be loaded the program runs in English and stores
  // English (see unloadedTranslation); false only without an application.
  bool initialize(QApplication* app);
  Language currentLanguage() const;
  // The translation file that could not be loaded at start-up; empty when none failed.
  const QString& unloadedTranslation() const { return unloaded_; }
  // Asks, stores the language and restarts the program; true when the restart has begun.
  bool changeLanguage(Language language, QWidget* parent);
  // Sends a language-change event to every top-level widget.
  void retranslate();
  void installOn(QWidget* widget);

 private:
  Translations() = default;

  QApplication* app_ = nullptr;
  QTranslator* translator_ = nullptr;
  QTranslator* qtTranslator_ = nullptr;
  QString unloaded_;
};

}  // namespace gui::internal
