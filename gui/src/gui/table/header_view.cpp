#include "gui/table/header_view.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "gui/utils/checked_connect.h"

namespace gui::internal {

HeaderView::HeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { setupUi(); }

HeaderView::~HeaderView() = default;

void HeaderView::setupUi() {
  setSectionsClickable(true);
  setHighlightSections(true);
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
  style()->polish(this);
  QHeaderView::paintEvent(event);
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
