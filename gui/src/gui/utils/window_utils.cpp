/*
 * Helpers for sizing and centring windows, building splitter layouts, wording elapsed time,
 * opening URLs and shortening paths. The sizing functions share screenSize() and scaled(), with
 * ratios taken as fractions of the screen. With no screen, widgets keep their size and position
 * and getDesktopSize() returns an invalid QSize.
 */
#include "gui/window_utils.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QObject>
#include <QPixmap>
#include <QScreen>
#include <QSplitter>
#include <QUrl>
#include <QWidget>

#include "gui/formatters.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

// The primary screen's size, or nothing (warned) when the application has no screen.
bool screenSize(QSize& size, const char* caller) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) {
    LOG_WARN("No screen to size a window for ({}); left unchanged", caller);
    return false;
  }
  size = screens.first()->size();
  return true;
}

// The casts cut off fractions: 1366 x 768 at 0.25 and 0.25 gives 341 x 192, not 341.5.
QSize scaled(const QSize& size, float widthRatio, float heightRatio) {
  return QSize(static_cast<int>(static_cast<float>(size.width()) * widthRatio),
               static_cast<int>(static_cast<float>(size.height()) * heightRatio));
}

// Stretches and policies are matched to widgets by index and may be shorter lists; widgets beyond
// their end keep their defaults. The returned layout has no parent, so the caller has to install
// it on a widget, which then takes over the splitter.
QBoxLayout* splitterBoxLayout(Qt::Orientation orientation, const QList<QWidget*>& widgets,
                              const QList<int>& stretches, const QList<QSizePolicy::Policy>& policies) {
  auto* splitter = new QSplitter(orientation);
  for (qsizetype i = 0; i < widgets.size(); ++i) {
    QWidget* widget = widgets[i];
    splitter->addWidget(widget);
    if (i < stretches.size()) splitter->setStretchFactor(static_cast<int>(i), stretches[i]);
    if (i < policies.size()) {
      const QSizePolicy current = widget->sizePolicy();
      // Only the policy along the splitter's direction is replaced; the other direction keeps the
      // widget's own.
      widget->setSizePolicy(orientation == Qt::Vertical ? QSizePolicy(current.horizontalPolicy(), policies[i])
                                                        : QSizePolicy(policies[i], current.verticalPolicy()));
    }
  }
  splitter->setOpaqueResize(true);
  auto* layout =
      new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(splitter, 0);
  if (!stretches.isEmpty()) {
    QList<int> sizes;
    // Starting sizes follow the stretches, so {1, 3} asks for 100 and 300. The splitter fits them
    // to the real room in that proportion.
    for (int stretch : stretches) sizes.append(stretch * 100);
    splitter->setSizes(sizes);
  }
  return layout;
}

}  // namespace

QIcon applicationWindowIcon() {
  // The entry point sets this icon on the application: later windows take it from there rather than
  // scale the full-size logo again.
  if (const QIcon current = QGuiApplication::windowIcon(); !current.isNull()) return current;
  const QPixmap logo(QStringLiteral(":/images/nivarel.png"));
  QIcon icon;
  // Each size is scaled from the full logo, not from the previous step, so blur does not add up.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addPixmap(logo.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  return icon;
}

QString calcElapsedDatetime(const QDateTime& start, const QDateTime& end) {
  const qint64 s = start.secsTo(end);
  // Each remainder feeds the next smaller unit: 93784 seconds become 1, 2, 3 and 4, shown as "1
  // days 2 hours 3 minutes 4 seconds". Zero units are shown too.
  const qint64 parts[] = {s / 86400, (s % 86400) / 3600, (s % 3600) / 60, s % 60};
  const char* const units[] = {"days", "hours", "minutes", "seconds"};
  QString text;
  for (int i = 0; i < 4; ++i) text += QStringLiteral("%1 %2 ").arg(parts[i]).arg(QLatin1String(units[i]));
  // Drops the space that the last unit leaves behind.
  text.chop(1);
  return text;
}

QSize getDesktopSize(float widthRatio, float heightRatio) {
  QSize size;
  if (!screenSize(size, "getDesktopSize")) return {};
  return scaled(size, widthRatio, heightRatio);
}

void moveToCenter(QWidget* widget) {
  QSize screen;
  if (!screenSize(screen, "moveToCenter")) return;
  // Uses the size the widget has now, so resize before calling. An 800 wide widget on a 1920 wide
  // screen gets x = 560.
  const QRect geometry = widget->geometry();
  widget->move((screen.width() - geometry.width()) / 2, (screen.height() - geometry.height()) / 2);
}

void resizeWidget(QWidget* widget, float widthRatio, float heightRatio) {
  QSize screen;
  if (!screenSize(screen, "resizeWidget")) return;
  widget->resize(scaled(screen, widthRatio, heightRatio));
}

void resizeWidgetAndMoveToCenter(QWidget* widget, float widthRatio, float heightRatio) {
  QSize screen;
  if (!screenSize(screen, "resizeWidgetAndMoveToCenter")) return;
  const QSize size = scaled(screen, widthRatio, heightRatio);
  widget->resize(size);
  // Centres by the size just requested instead of reading the geometry back.
  widget->move((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
}

void resizeWidgetAndShowInCenter(QWidget* widget, float widthRatio, float heightRatio) {
  // Placed before show(), so the window does not first appear elsewhere and then jump.
  resizeWidgetAndMoveToCenter(widget, widthRatio, heightRatio);
  widget->show();
}

void openUrlWithEdge(const QString& url) {
  // The desktop's registered handler opens the URL, whichever browser that is. TolerantMode lets
  // Qt correct small mistakes in the text.
  if (QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode))) return;
  const QString title = QObject::tr("Error");
  const QString message = QObject::tr("Failed to open browser, you can directly browse:\n%1").arg(url);
  LOG_ERROR("{}: {}", title, message);
  QMessageBox::critical(nullptr, title, message, QMessageBox::Ok);
  LOG_ERROR("Open `{}` failed", url);
}

QBoxLayout* createVerticalSplitterBoxLayout(QList<QWidget*> widgets, QList<int> stretches,
                                            QList<QSizePolicy::Policy> policies) {
  return splitterBoxLayout(Qt::Vertical, widgets, stretches, policies);
}

QBoxLayout* createHorizontalSplitterBoxLayout(QList<QWidget*> widgets, QList<int> stretches,
                                              QList<QSizePolicy::Policy> policies) {
  return splitterBoxLayout(Qt::Horizontal, widgets, stretches, policies);
}

// Shortens the folder part in its middle and keeps the last "/name" whole while there is room for
// it.
QString elidedPath(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
  // Excludes text without a slash (-1) and text whose only slash comes first (0), where there is
  // no folder part to shorten.
  if (slash > 0) {
    const QString name = text.mid(slash);
    // Joined, the two parts may take a pixel more than apart: narrower until the whole fits.
    for (int room = width - metrics.horizontalAdvance(name); room > metrics.horizontalAdvance(QChar(0x2026));
         room -= 2) {
      // With a width of 200 and a name 80 wide, room starts at 120 and falls to 118, 116 and so
      // on. The loop gives up once room is no wider than the ellipsis.
      const QString shown = metrics.elidedText(text.left(slash), Qt::ElideMiddle, room) + name;
      if (metrics.horizontalAdvance(shown) <= width) return shown;
    }
  }
  // The last resort cuts the text as a whole, so the name may be shortened too.
  return metrics.elidedText(text, Qt::ElideMiddle, width);
}

}  // namespace gui::internal
