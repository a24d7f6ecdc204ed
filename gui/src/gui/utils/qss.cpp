/*
 * Loads the application's style sheets, applies them and reads the plot colors out of them.
 * getStylePath() maps a style to a file, loadStyle() reads it and unscrambles it when it starts
 * with the marker, and paletteColor() picks a color from a comment in the sheet. The color getters
 * go through palette(), which keeps one table per style for the rest of the run, so later edits to
 * a sheet do not change them.
 */
#include "gui/qss.h"

#include <QApplication>
#include <QFileInfo>

#include <array>

#include "gui/file_stream.h"
#include "gui/formatters.h"
#include "gui/location.h"
#include "gui/settings.h"
#include "gui/utils/qss_key.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

enum PaletteSlot {
  Background,
  Axis,
  Line,
  Grid,
  Reference,
  Text,
  LegendBackground,
  LegendBorder,
  LegendText,
  SlotCount
};

// The order must match PaletteSlot, since fillPalette() uses one index for both the token and its
// color.
constexpr const char* kTokens[SlotCount] = {
    "custom-plot-background",
    "custom-plot-axis",
    "custom-plot-line",
    "custom-plot-grid",
    "custom-plot-reference",
    "custom-plot-text",
    "custom-plot-legend-background",
    "custom-plot-legend-border",
    "custom-plot-legend-text",
};

using PlotPalette = std::array<QColor, SlotCount>;

PlotPalette fillPalette(QSS::Style style) {
  const QString sheet = QSS::loadStyle(QSS::getStylePath(style));
  PlotPalette palette;
  for (int i = 0; i < SlotCount; ++i) palette[i] = QSS::paletteColor(sheet, QLatin1String(kTokens[i]));
  return palette;
}

// Each static is filled the first time its style is asked for, so only sheets in use are read. A
// sheet that failed to load leaves invalid colors, which also stay. Unlisted values share the
// Light table.
const PlotPalette& palette(QSS::Style style) {
  switch (style) {
    case QSS::Style::Orange: {
      static const PlotPalette orangePalette = fillPalette(QSS::Style::Orange);
      return orangePalette;
    }
    case QSS::Style::Dark: {
      static const PlotPalette darkPalette = fillPalette(QSS::Style::Dark);
      return darkPalette;
    }
    case QSS::Style::Admin: {
      static const PlotPalette adminPalette = fillPalette(QSS::Style::Admin);
      return adminPalette;
    }
    case QSS::Style::Light:
    default: {
      static const PlotPalette lightPalette = fillPalette(QSS::Style::Light);
      return lightPalette;
    }
  }
}

}  // namespace

QString QSS::getStylePath(Style style) {
  const char* file = nullptr;
  switch (style) {
    case Style::Light:
      file = "light.qss";
      break;
    case Style::Orange:
      file = "orange.qss";
      break;
    case Style::Dark:
      file = "dark.qss";
      break;
    case Style::Admin:
      file = "kestrov.qss";
      break;
  }
  // A value outside the enum matches no case and gives an empty path.
  if (!file) return {};
  return Location::buildPath(Location::buildPath(Location::getAppResourcesPath(), "styles"), file);
}

// Decodes the hex text and XORs each byte with the key, which repeats: counting from 0, with a
// 4-byte key, byte 5 meets key byte 1. The key must not be empty, as its length is the divisor.
QString QSS::unscramble(const QString& scrambled) {
  const QByteArray bytes = QByteArray::fromHex(scrambled.trimmed().toLatin1());
  const std::string_view key = qss_key::KEY;
  QByteArray plain(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    plain[i] = static_cast<char>(bytes[i] ^ key[static_cast<std::size_t>(i) % key.size()]);
  }
  return QString::fromUtf8(plain);
}

QString QSS::loadStyle(const QString& styleFilePath) {
  if (!QFileInfo::exists(styleFilePath)) {
    LOG_ERROR("Failed: {}, return", fmt::format("qss `{}` not found", styleFilePath));
    return {};
  }
  FileStream file;
  if (!file.open(styleFilePath, {QIODevice::ReadOnly | QIODevice::Text, QStringConverter::Utf8}).ok()) {
    LOG_ERROR("Check failed, return {}", "file.open(styleFilePath)");
    return {};
  }
  const QString text = file.readAll();
  if (!file.good()) {
    LOG_ERROR("Failed: {}, return", fmt::format("Read qss `{}` failed", styleFilePath));
    return {};
  }
  const QLatin1String marker(qss_key::MARKER.data(), static_cast<qsizetype>(qss_key::MARKER.size()));
  if (text.startsWith(marker)) return unscramble(text.mid(marker.size()));
  return text;
}

void QSS::refreshStyle(const QString& styleSheet) { qApp->setStyleSheet(styleSheet); }

void QSS::refreshAndUpdateSettings(Style style) {
  LOG_INFO("Switching to style {}", EnumIO<Style>::str(style));
  NivarelSettings::instance().setStyle(style);
  // When the sheet cannot be read this applies an empty one, while the style setting stays
  // changed.
  refreshStyle(loadStyle(getStylePath(style)));
}

QColor QSS::paletteColor(const QString& styleSheet, const QString& token) {
  // The colon keeps a token from matching a longer one that begins with it. A comment holding
  // custom-plot-axis: #102030 yields #102030 after trimming; a missing or unclosed comment gives
  // an invalid color.
  const QString opening = QStringLiteral("/* %1:").arg(token);
  const qsizetype start = styleSheet.indexOf(opening, 0, Qt::CaseInsensitive);
  if (start < 0) return {};
  const qsizetype from = start + opening.size();
  const qsizetype end = styleSheet.indexOf(QStringLiteral("*/"), from);
  if (end < 0) return {};
  return QColor::fromString(styleSheet.mid(from, end - from).trimmed());
}

QColor QSS::getBackgroundColor(Style style) { return palette(style)[Background]; }
QColor QSS::getPlotAxisColor(Style style) { return palette(style)[Axis]; }
QColor QSS::getPlotLineColor(Style style) { return palette(style)[Line]; }
QColor QSS::getPlotGridColor(Style style) { return palette(style)[Grid]; }
QColor QSS::getPlotReferenceLineColor(Style style) { return palette(style)[Reference]; }
QColor QSS::getPlotTextColor(Style style) { return palette(style)[Text]; }
QColor QSS::getPlotLegendBackgroundColor(Style style) { return palette(style)[LegendBackground]; }
QColor QSS::getPlotLegendBorderColor(Style style) { return palette(style)[LegendBorder]; }
QColor QSS::getPlotLegendTextColor(Style style) { return palette(style)[LegendText]; }

}  // namespace gui::internal
