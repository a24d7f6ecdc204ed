#pragma once
// The user's preferences in ~/.local/share/Nivarel-Lesk/configs/setting.ini,
// through the process-wide NivarelSettings::instance(). Setters write and
// flush at once.

#include <QSettings>
#include <QString>

#include <cstdint>
#include <utility>

#include "gui/gui_export.h"
#include "gui/language.h"
#include "gui/qss.h"
#include "gui/status.h"
#include "utils/enum_io.hpp"

namespace gui::internal {

// Readies an INI file for a settings object: a file that does not read as
// INI is moved aside to "<file>.bad" so the store starts on defaults; a folder
// standing in its place is left alone. `status` tells what was found; the
// path is returned unchanged.
GUI_EXPORT QString prepareSettingsFile(const QString& path, GuiStatus& status);

// A singleton settings object in INI format over one file.
template <typename T>
class Settings : public QSettings {
 public:
  static T& instance() {
    static T value;
    return value;
  }

  // How reading the file went at construction; a failure means the store runs on defaults.
  const GuiStatus& loadStatus() const { return loadStatus_; }

 protected:
  explicit Settings(const QString& path)
      : QSettings(prepareSettingsFile(path, pending()), QSettings::IniFormat) {
    loadStatus_ = std::move(pending());
  }

 private:
  static GuiStatus& pending() {
    static GuiStatus status;
    return status;
  }

  GuiStatus loadStatus_;
};

enum class TraceDirection : std::uint8_t {
  TopToBottom = 0,
  LeftToRight = 1,
};

class GUI_EXPORT NivarelSettings : public Settings<NivarelSettings> {
  Q_OBJECT
  friend class Settings<NivarelSettings>;

 public:
  void enableOpenExploreAfterExport(bool on);
  // Also sets the engine's switch, so the next result dump follows at once.
  void enableDumpReadableResults(bool on);
  void enable3DComputationWithoutTrajectory(bool on);
  void enableAtomValenceLimit(bool on);
  void setStyle(QSS::Style style);
  // The style `name` names, or the stored one when `name` is empty; Light for any other text.
  QSS::Style getStyle(const QString& name = {}) const;
  void setChemTraceLayoutDirection(TraceDirection direction);
  TraceDirection getChemTraceLayoutDirection() const;
  void setLanguage(Language language);
  bool openExploreAfterExport() const;

 signals:
  // The numeric value of the style just stored.
  void styleChanged(std::uint8_t style);

 private:
  NivarelSettings();
  void store(const QString& key, const QVariant& value);
};

}  // namespace gui::internal

template <>
struct EnumIOTraits<gui::internal::TraceDirection> {
  static constexpr EnumStringEntry<gui::internal::TraceDirection> ENTRIES[] = {
      {gui::internal::TraceDirection::TopToBottom, "TopToBottom"},
      {gui::internal::TraceDirection::LeftToRight, "LeftToRight"},
      {gui::internal::TraceDirection{}, ""},
  };
};
