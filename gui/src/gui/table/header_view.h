#pragma once
// Column headers of the result tables. A right-click opens a menu built from
// the action groups a subclass offers for the section; the chosen entry is
// reported as itemRightClicked(section). A header text is shown whole or
// elided at its end, and its tooltip holds the whole text.

#include <QHeaderView>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include "gui/gui_export.h"

class QAction;
class QCheckBox;

namespace gui::internal {

class GUI_EXPORT HeaderView : public QHeaderView {
  Q_OBJECT

 public:
  explicit HeaderView(QWidget* parent = nullptr);
  ~HeaderView() override;

  // The menu groups for `section` (-1 right of the last section); the base offers one empty group.
  virtual QList<QList<QAction*>> getActions(int section);

 signals:
  void itemRightClicked(int idx);
  // Asks the table for a plot of the column.
  void plot(int idx);

 protected:
  void setupUi();
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  // The section's text elided at its end to the room its label has.
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

 public:
  void reset() override;

 private:
  // Widens the sections in view, each once, to their header texts (a table may have
  // far more columns than anyone looks at, so none is measured before it shows).
  void fitSectionsInView();

  QSet<int> fittedSections;
  QString polishedStyleSheet;
};

class GUI_EXPORT HorizontalHeaderView : public HeaderView {
 public:
  explicit HorizontalHeaderView(QWidget* parent = nullptr) : HeaderView(parent) {}
};

// A header with a check box drawn on chosen sections. The header owns the boxes.
class GUI_EXPORT CheckableHeaderView : public QHeaderView {
  Q_OBJECT

 public:
  explicit CheckableHeaderView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
  ~CheckableHeaderView() override;

  void setupUi(const QList<int>& sections);
  const QMap<int, QCheckBox*>& boxes() const { return checkBoxes; }

 signals:
  void setBoxToggled(bool checked);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  QMap<int, QCheckBox*> checkBoxes;
  QList<QWidget*> containers;
};

}  // namespace gui::internal
