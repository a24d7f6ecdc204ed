/*
 * Builds the work area from nested splitters and keeps the progress frame as high as its content.
 * setupUi(), run by the constructor, creates four frames, each with a layout without margins for
 * other code to fill. Afterwards a layout request of the progress frame, or showing the widget,
 * leads to fitProgressFrame(), which divides the right splitter's height anew.
 */
#include "gui/widgets/central_frame.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace gui::internal {

namespace {

QFrame* styledFrame(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setFrameShape(QFrame::StyledPanel);
  return frame;
}

QVBoxLayout* frameLayout(QFrame* frame) {
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

void hoverHandles(QSplitter* splitter) {
  // WA_Hover makes Qt repaint a handle when the pointer enters or leaves, which hover styles rely
  // on. Call this after adding the widgets, since each one brings its handle.
  for (int i = 0; i < splitter->count(); ++i) splitter->handle(i)->setAttribute(Qt::WA_Hover);
}

}  // namespace

CentralFrame::CentralFrame(QWidget* parent) : QWidget(parent) { setupUi(); }

void CentralFrame::setupUi() {
  mainLayout = new QHBoxLayout();
  mainLayout->setContentsMargins(0, 0, 0, 0);

  projectTreeFrame = styledFrame(this);
  informationFrame = styledFrame(this);
  leftSplitter = new QSplitter(Qt::Vertical, this);
  leftSplitter->addWidget(projectTreeFrame);
  leftSplitter->addWidget(informationFrame);
  leftSplitter->setSizes({150, 80});
  // The sizes above set the starting split; these factors share out height gained or lost later.
  leftSplitter->setStretchFactor(0, 3);
  leftSplitter->setStretchFactor(1, 5);
  hoverHandles(leftSplitter);
  projectTreeLayout = frameLayout(projectTreeFrame);
  informationLayout = frameLayout(informationFrame);

  resultFrame = styledFrame(this);
  progressFrame = styledFrame(this);
  rightSplitter = new QSplitter(Qt::Vertical, this);
  rightSplitter->addWidget(resultFrame);
  rightSplitter->addWidget(progressFrame);
  resultLayout = frameLayout(resultFrame);
  progressLayout = frameLayout(progressFrame);
  progressFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The progress table is as high as its rows: the frame follows it, and the results take the rest.
  progressLayout->setSizeConstraint(QLayout::SetMaximumSize);
  // Without this filter, eventFilter() would not see the frame's layout requests.
  progressFrame->installEventFilter(this);
  rightSplitter->setStretchFactor(0, 1);
  rightSplitter->setStretchFactor(1, 0);
  hoverHandles(rightSplitter);

  mainSplitter = new QSplitter(Qt::Horizontal, this);
  mainSplitter->addWidget(leftSplitter);
  mainSplitter->addWidget(rightSplitter);
  mainSplitter->setSizes({300, 100});
  // Only the right column gets a factor, so extra width goes to it.
  mainSplitter->setStretchFactor(1, 3);
  hoverHandles(mainSplitter);

  mainLayout->addWidget(mainSplitter);
  setLayout(mainLayout);
}

bool CentralFrame::eventFilter(QObject* watched, QEvent* event) {
  // A new row set changes the table's height; fit once the frame's layout has taken it.
  if (watched == progressFrame && event->type() == QEvent::LayoutRequest) {
    QMetaObject::invokeMethod(this, &CentralFrame::fitProgressFrame, Qt::QueuedConnection);
  }
  // The event is passed on, not consumed, so the frame still handles its own layout request.
  return QWidget::eventFilter(watched, event);
}

void CentralFrame::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Fitted again on show, since the splitter may not have its real height before that.
  fitProgressFrame();
}

void CentralFrame::fitProgressFrame() {
  const int progress = progressFrame->minimumSizeHint().height();
  const int total = rightSplitter->height() - rightSplitter->handleWidth();
  // Skips the fit while there is no content height or nothing would be left for the results. With
  // 600 high, a 5 pixel handle and progress 120, the sizes become {475, 120}.
  if (progress <= 0 || total <= progress) return;
  rightSplitter->setSizes({total - progress, progress});
}

}  // namespace gui::internal
