#include "gui/widgets/elided_label.h"

#include <QResizeEvent>

#include "gui/window_utils.h"

namespace gui::internal {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // Layouts give an ignored width no room of its own: the text never widens the window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
  fullText_ = text;
  setToolTip(text);
  showElided();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  showElided();
}

void ElidedLabel::showElided() {
  const int width = contentsRect().width() - 2 * margin();
  QLabel::setText(elidedPath(fullText_, fontMetrics(), std::max(width, 0)));
}

}  // namespace gui::internal
