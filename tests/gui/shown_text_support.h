#pragma once
// What a user reads: a style over the application's own that records every
// text the widgets' labels draw, with the room it was given and its font, and
// the contrast of a widget's text with its background as drawn.

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "gui/qss.h"

namespace shown_text {

struct Text {
  QString text;
  QRect room;
  QFont font;
};

class Recorder : public QProxyStyle {
 public:
  // Made the application's style (which owns it); style sheets apply over it as before.
  static Recorder* install() {
    auto* recorder = new Recorder();
    QApplication::setStyle(recorder);
    return recorder;
  }

  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                    const QString& text, QPalette::ColorRole role) const override {
    if (!text.isEmpty()) texts.append({text, rect, painter->font()});
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
  }

  mutable QList<Text> texts;

 private:
  Recorder() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
};

// The rows of a test run in each of the four styles: the column "style", one row per style.
inline void addStyleRows() {
  using gui::internal::QSS;
  QTest::addColumn<int>("style");
  for (QSS::Style style : {QSS::Style::Light, QSS::Style::Orange, QSS::Style::Dark, QSS::Style::Admin}) {
    QTest::newRow(EnumIO<QSS::Style>::str(style).data()) << int(style);
  }
}

// Empty when `shown` reads as `whole` or visibly elided at its end ("C269H1…") and fits its
// room; otherwise what is wrong with it.
inline QString fault(const Text& shown, const QString& whole) {
  const QString ellipsis(QChar(0x2026));
  const bool elided = shown.text.endsWith(ellipsis) && shown.text.size() > 1 &&
                      whole.startsWith(shown.text.chopped(1)) && shown.text != whole;
  if (shown.text != whole && !elided) return QString("'%1' shows as '%2'").arg(whole, shown.text);
  const int width = QFontMetrics(shown.font).horizontalAdvance(shown.text);
  if (width > shown.room.width()) {
    return QString("'%1' needs %2 pixels, its room has %3")
        .arg(shown.text)
        .arg(width)
        .arg(shown.room.width());
  }
  return {};
}

// WCAG's contrast ratio of two colours (1 to 21).
inline double contrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& colour) {
    const auto linear = [](double c) {
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The widget drawn four times its size, so that a thin stroke has pixels of its full colour.
inline QImage magnified(QWidget* widget) {
  constexpr int kScale = 4;
  QImage image(widget->size() * kScale, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.scale(kScale, kScale);
  widget->render(&painter);
  return image;
}

// The contrast of the text drawn inside `inner` of `image`: the background is the commonest
// colour there, the text the colour that stands out from it most.
inline double drawnContrast(const QImage& image, const QRect& inner) {
  QHash<QRgb, int> counts;
  for (int y = inner.top(); y <= inner.bottom(); ++y) {
    for (int x = inner.left(); x <= inner.right(); ++x) ++counts[image.pixel(x, y)];
  }
  QRgb background = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      background = it.key();
      most = it.value();
    }
  }
  double best = 1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    best = std::max(best, contrast(background, it.key()));
  return best;
}

}  // namespace shown_text
