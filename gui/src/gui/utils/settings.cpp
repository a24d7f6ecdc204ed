/*
 * Keeps user preferences in setting.ini under the user's application folder and reads them back as
 * typed values. The setters go through store(), which writes and syncs at once. Enum values are
 * saved as their text names and parsed with a fallback, so a missing or unknown entry still yields
 * a usable value.
 */
#include "gui/settings.h"

#include "analyzer/exports.h"
#include "gui/formatters.h"
#include "gui/location.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {
QString fromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

NivarelSettings::NivarelSettings()
    : Settings(Location::buildPath(Location::buildPath(Location::USER_APP_PATH, "configs"), "setting.ini")) {
  // The analyzer holds its own copy of this flag, so the saved value is pushed into it here and
  // again on each change.
  AnalyzerMutableSettings().dumpReadableResults =
      value(QStringLiteral("Setting/DumpReadableResults"), false).toBool();
}

// The immediate sync() matters for the language switch: the restarted process must find the new
// value on disk.
void NivarelSettings::store(const QString& key, const QVariant& value) {
  setValue(key, value);
  sync();
}

void NivarelSettings::enableOpenExploreAfterExport(bool on) {
  store(QStringLiteral("Setting/OpenExploreAfterExport"), on);
}

void NivarelSettings::enableDumpReadableResults(bool on) {
  store(QStringLiteral("Setting/DumpReadableResults"), on);
  AnalyzerMutableSettings().dumpReadableResults = on;
}

void NivarelSettings::enable3DComputationWithoutTrajectory(bool on) {
  store(QStringLiteral("Setting/Enable3DComputationWithoutTrajectory"), on);
}

void NivarelSettings::enableAtomValenceLimit(bool on) {
  store(QStringLiteral("Setting/EnableAtomValenceLimit"), on);
}

void NivarelSettings::setStyle(QSS::Style style) {
  store(QStringLiteral("Window/Style"), fromView(EnumIO<QSS::Style>::str(style)));
  // Emitted after storing, so a slot that calls getStyle() with an empty name already reads the
  // new style.
  emit styleChanged(static_cast<std::uint8_t>(style));
}

QSS::Style NivarelSettings::getStyle(const QString& name) const {
  const QString text =
      name.isEmpty() ? value(QStringLiteral("Window/Style"), QStringLiteral("Light")).toString() : name;
  return EnumIO<QSS::Style>::tryFrom(text.toStdString()).value_or(QSS::Style::Light);
}

void NivarelSettings::setChemTraceLayoutDirection(TraceDirection direction) {
  store(QStringLiteral("ChemTrace/LayoutDirection"), fromView(EnumIO<TraceDirection>::str(direction)));
}

TraceDirection NivarelSettings::getChemTraceLayoutDirection() const {
  const QString text = value(QStringLiteral("ChemTrace/LayoutDirection"), QString()).toString();
  // An unparsed text gives an empty optional, which equals no direction, so it ends in
  // LeftToRight.
  return EnumIO<TraceDirection>::tryFrom(text.toStdString()) == TraceDirection::TopToBottom
             ? TraceDirection::TopToBottom
             : TraceDirection::LeftToRight;
}

void NivarelSettings::setLanguage(Language language) {
  store(QStringLiteral("Setting/Language"), fromView(EnumIO<Language>::str(language)));
}

bool NivarelSettings::openExploreAfterExport() const {
  return value(QStringLiteral("Setting/OpenExploreAfterExport"), false).toBool();
}

}  // namespace gui::internal
