#pragma once
// The application's style sheets and the plot colours kept in their comments
// ("/* custom-plot-grid: #d0d0d0 */"). Switch styles with
// refreshAndUpdateSettings; plots read their colours through the getters.

#include <QColor>
#include <QString>

#include <cstdint>

#include "gui/gui_export.h"
#include "utils/enum_io.hpp"

namespace gui::internal {

class GUI_EXPORT QSS {
 public:
  enum class Style : std::uint8_t {
    Light = 0,
    Orange = 1,
    Dark = 2,
    Admin = 3,
  };

  // The style's file under resources/styles; empty for a value outside the enumeration.
  static QString getStylePath(Style style);
  // The style sheet of the file, unscrambled when it is scrambled; empty on any failure (logged).
  static QString loadStyle(const QString& styleFilePath);
  static void refreshStyle(const QString& styleSheet);
  // Stores the style in the user settings and applies its style sheet.
  static void refreshAndUpdateSettings(Style style);

  static QColor getBackgroundColor(Style style);
  static QColor getPlotAxisColor(Style style);
  static QColor getPlotLineColor(Style style);
  static QColor getPlotGridColor(Style style);
  static QColor getPlotReferenceLineColor(Style style);
  static QColor getPlotTextColor(Style style);
  static QColor getPlotLegendBackgroundColor(Style style);
  static QColor getPlotLegendBorderColor(Style style);
  static QColor getPlotLegendTextColor(Style style);

  // The colour of a "/* token: colour */" comment; invalid when there is none or it is no colour.
  static QColor paletteColor(const QString& styleSheet, const QString& token);
  // The plain text of a scrambled style sheet (the text after the marker).
  static QString unscramble(const QString& scrambled);
};

}  // namespace gui::internal

template <>
struct EnumIOTraits<gui::internal::QSS::Style> {
  static constexpr EnumStringEntry<gui::internal::QSS::Style> ENTRIES[] = {
      {gui::internal::QSS::Style::Light, "Light"}, {gui::internal::QSS::Style::Orange, "Orange"},
      {gui::internal::QSS::Style::Dark, "Dark"},   {gui::internal::QSS::Style::Admin, "Admin"},
      {gui::internal::QSS::Style{}, ""},
  };
};
