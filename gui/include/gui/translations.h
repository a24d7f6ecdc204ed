#pragma once
// The interface language: English, or Chinese installed at start-up when the
// user settings ask for it. A new choice takes effect through a restart.

#include <QString>

#include "gui/gui_export.h"
#include "gui/language.h"

class QApplication;
class QTranslator;
class QWidget;

namespace gui::internal {

// Base name of the Chinese translation file in resources/translations.
inline const QString APP_CHINESE_TRANSLATION_FILE = QStringLiteral("nivarel_zh_CN");

class GUI_EXPORT Translations {
 public:
  static Translations& instance();

  // Installs the Chinese translator when it is the stored language; false when it cannot be loaded.
  bool initialize(QApplication* app);
  Language currentLanguage() const;
  // Asks, stores the language and restarts the program; true when the restart has begun.
  bool changeLanguage(Language language, QWidget* parent);
  // Sends a language-change event to every top-level widget.
  void retranslate();
  void installOn(QWidget* widget);

 private:
  Translations() = default;

  QApplication* app_ = nullptr;
  QTranslator* translator_ = nullptr;
};

}  // namespace gui::internal
