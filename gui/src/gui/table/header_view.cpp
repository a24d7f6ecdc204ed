#include "gui/table/header_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

#include "gui/utils/checked_connect.h"

namespace gui::internal {

HeaderView::HeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { setupUi(); }

HeaderView::~HeaderView() = default;

void HeaderView::setupUi() {
  setSectionsClickable(true);
  setHighlightSections(true);
  // A text wider than its section reads "C269H149…", never a middle cut from both ends.
  setTextElideMode(Qt::ElideRight);
  NVK_CONNECT_OR_ABORT(this, &QHeaderView::sectionCountChanged, this, [this]() { fittedSections.clear(); });
}

QList<QList<QAction*>> HeaderView::getActions(int) { return {QList<QAction*>()}; }

void HeaderView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    const int section = logicalIndexAt(static_cast<int>(event->position().x()));
    const QList<QList<QAction*>> groups = getActions(section);
    if (!groups.isEmpty()) {
      QMenu menu;
      QList<QMetaObject::Connection> connections;
      for (int g = 0; g < groups.size(); ++g) {
        if (g > 0) menu.addSeparator();
        for (QAction* action : groups[g]) {
          menu.addAction(action);
          const auto connection =
              connect(action, &QAction::triggered, this, [this, section]() { emit itemRightClicked(section); });
          if (!connection) {
            LOG_ERROR("Failed: {}", "connect failed");
            std::abort();
          }
          connections.append(connection);
        }
      }
      menu.exec(event->globalPosition().toPoint());
      for (const auto& connection : connections) disconnect(connection);
    }
  }
  QHeaderView::mousePressEvent(event);
}

void HeaderView::mouseReleaseEvent(QMouseEvent* event) { QHeaderView::mouseReleaseEvent(event); }

void HeaderView::paintEvent(QPaintEvent* event) {
  // A polish under a style sheet sets the palette, which asks for another paint: polishing at
  // every paint would paint without end. Only a style sheet new since the last polish gets one.
  const QString sheet = qApp->styleSheet();
  if (sheet != polishedStyleSheet) {
    polishedStyleSheet = sheet;
    style()->polish(this);
  }
  fitSectionsInView();
  QHeaderView::paintEvent(event);
}

void HeaderView::fitSectionsInView() {
  if (orientation() != Qt::Horizontal || count() == 0 || model() == nullptr) return;
  const int first = visualIndexAt(0);
  if (first < 0) return;
  int last = visualIndexAt(viewport()->width() - 1);
  if (last < 0) last = count() - 1;
  // Wider than this a section is not made: its text is elided instead.
  const int widest = std::max(defaultSectionSize(), viewport()->width() / 2);
  for (int visual = first; visual <= last; ++visual) {
    const int section = logicalIndex(visual);
    if (section < 0 || isSectionHidden(section) || sectionResizeMode(section) != Interactive) continue;
    // Once fitted, a section keeps the width it has, also one a user narrowed.
    if (fittedSections.contains(section)) continue;
    fittedSections.insert(section);
    const int wanted = std::min(widest, sectionSizeFromContents(section).width());
    if (wanted > sectionSize(section)) resizeSection(section, wanted);
  }
}

void HeaderView::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
  QHeaderView::initStyleOptionForIndex(option, logicalIndex);
  if (option->text.isEmpty()) return;
  // The style sheet's drawing of a label does not elide; the text is elided here, with the
  // font the label is drawn in (bold on a highlighted section).
  QStyleOptionHeader measured(*option);
  measured.rect = orientation() == Qt::Horizontal
                      ? QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height())
                      : QRect(0, sectionViewportPosition(logicalIndex), width(), sectionSize(logicalIndex));
  const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &measured, this);
  QFont labelFont = font();
  if (option->state & QStyle::State_On) labelFont.setBold(true);
  option->text = QFontMetrics(labelFont).elidedText(option->text, textElideMode(), label.width());
}

bool HeaderView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip && model() != nullptr) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int section = logicalIndexAt(help->pos());
    const QString text =
        section < 0 ? QString() : model()->headerData(section, orientation(), Qt::DisplayRole).toString();
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, viewport());
    }
    return true;
  }
  return QHeaderView::viewportEvent(event);
}

void HeaderView::reset() {
  fittedSections.clear();
  QHeaderView::reset();
}

CheckableHeaderView::CheckableHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {}

CheckableHeaderView::~CheckableHeaderView() { qDeleteAll(containers); }

void CheckableHeaderView::setupUi(const QList<int>& sections) {
  for (int section : sections) {
    auto* container = new QWidget();
    auto* layout = new QHBoxLayout(container);
    layout->setAlignment(Qt::AlignCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* box = new QCheckBox();
    box->setChecked(false);
    layout->addWidget(box);
    containers.append(container);
    checkBoxes.insert(section, box);
  }
}

void CheckableHeaderView::mousePressEvent(QMouseEvent* event) { QHeaderView::mousePressEvent(event); }

void CheckableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  QHeaderView::paintSection(painter, rect, logicalIndex);
  painter->restore();
  if (checkBoxes.contains(logicalIndex)) {
    // The box is drawn centred in its section, in the state of the stored box.
    QStyleOptionButton option;
    const QSize box = style()->sizeFromContents(QStyle::CT_CheckBox, &option, QSize(), this);
    option.rect = QRect(rect.center() - QPoint(box.width() / 2, box.height() / 2), box).intersected(rect);
    option.state = QStyle::State_Enabled |
                   (checkBoxes.value(logicalIndex)->isChecked() ? QStyle::State_On : QStyle::State_Off);
    style()->drawControl(QStyle::CE_CheckBox, &option, painter, this);
  }
}

}  // namespace gui::internal
