#pragma once
// The administrator variant's settings, configs/kestrov.ini beside the
// program: its language and the installer folders it publishes from. Reach it
// through Settings<KestrovSettings>::instance().

#include <QString>

#include "gui/gui_export.h"
#include "gui/language.h"
#include "gui/settings.h"
#include "gui/status.h"

namespace gui::internal {

class GUI_EXPORT KestrovSettings : public Settings<KestrovSettings> {
  friend class Settings<KestrovSettings>;

 public:
  GuiStatus setLanguage(Language language);
  // Fail, changing nothing, when the folder does not exist.
  GuiStatus setLeskInstallersPath(const QString& folder);
  GuiStatus setTovuInstallersPath(const QString& folder);
  // Fail, changing nothing, when the text holds no three-part version.
  GuiStatus setLeskLatestVersion(const QString& version);
  GuiStatus setTovuLatestVersion(const QString& version);
  // Publishes the latest installer of both editions; records their versions
  // when "Installer/AutoUpdateLatestVersion" is on.
  GuiStatus initialize();

 private:
  KestrovSettings();
  void store(const QString& key, const QVariant& value);
};

}  // namespace gui::internal
