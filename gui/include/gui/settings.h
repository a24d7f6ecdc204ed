#pragma once
// The user's preferences in ~/.local/share/Nivarel-Lesk/configs/setting.ini,
// through the process-wide NivarelSettings::instance(). Setters write and
// flush at once.

#include <QSettings>
#include <QString>

#include <cstdint>
#include <utility>

#include "gui/gui_export.h"
#include "gui/ini_file.h"
#include "gui/language.h"
#include "gui/qss.h"
#include "gui/status.h"
#include "utils/enum_io.hpp"

namespace gui::internal {

// A singleton settings object in INI format over one file; a damaged file is
// moved aside before the object opens it (see prepareSettingsFile).
template <typename T>
class Settings : public QSettings {
 public:
  static T& instance() {
    static T value;
    return value;
  }

  // How reading the file went at construction; a failure means the store runs on defaults.
  const GuiStatus& loadStatus() const { return check_.status; }
  // Where the damaged file was moved at construction; empty when none was.
  const QString& movedAside() const { return check_.movedTo; }

 protected:
  explicit Settings(const QString& path)
      : QSettings(prepareSettingsFile(path, pending()), QSettings::IniFormat), check_(std::move(pending())) {}

 private:
  // The check runs before the base class opens the file, so before any member exists.
  static IniFileCheck& pending() {
    static IniFileCheck check;
    return check;
  }

  IniFileCheck check_;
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
