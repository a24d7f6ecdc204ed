#pragma once
// Small helpers the windows share: the window icon, elapsed-time text, sizing and centring on
// the primary screen, opening web pages, splitter layouts. GUI thread only.

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QSize>
#include <QSizePolicy>
#include <QString>

#include "gui/gui_export.h"

class QBoxLayout;
class QFontMetrics;
class QWidget;

namespace gui::internal {

// The logo at the sizes window systems take for a window icon (X11 refuses the full-size picture).
GUI_EXPORT QIcon applicationWindowIcon();
// "0 days 1 hours 2 minutes 5 seconds".
GUI_EXPORT QString calcElapsedDatetime(const QDateTime& start, const QDateTime& end);
// The primary screen's size scaled by the ratios; an empty size without a screen.
GUI_EXPORT QSize getDesktopSize(float widthRatio, float heightRatio);
// The sizing functions change nothing (and warn) when there is no screen.
GUI_EXPORT void moveToCenter(QWidget* widget);
GUI_EXPORT void resizeWidget(QWidget* widget, float widthRatio, float heightRatio);
GUI_EXPORT void resizeWidgetAndMoveToCenter(QWidget* widget, float widthRatio, float heightRatio);
GUI_EXPORT void resizeWidgetAndShowInCenter(QWidget* widget, float widthRatio, float heightRatio);
// Opens the address with the desktop's default handler; a failure is shown to the user.
GUI_EXPORT void openUrlWithEdge(const QString& url);
// A box layout without margins holding one splitter over the widgets; install it on a widget.
GUI_EXPORT QBoxLayout* createVerticalSplitterBoxLayout(QList<QWidget*> widgets, QList<int> stretches,
                                                       QList<QSizePolicy::Policy> policies);
GUI_EXPORT QBoxLayout* createHorizontalSplitterBoxLayout(QList<QWidget*> widgets, QList<int> stretches,
                                                         QList<QSizePolicy::Policy> policies);
// The text as it fits in `width` pixels: whole, or with "…" in the middle of what stands before
// its last "/", so that a path keeps its file name (and what follows it); a file name wider
// than the width alone is elided in its middle.
GUI_EXPORT QString elidedPath(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace gui::internal
