#pragma once
// The project's result items, grouped by kind; a double-click asks for the
// item's page. Rebuilt from the engine after a run or an open.

#include <QHash>
#include <QString>
#include <QTreeWidget>

#include <array>

#include "gui/result_item_type.h"

namespace gui::internal {

class FileTreeWidget : public QTreeWidget {
  Q_OBJECT

 public:
  explicit FileTreeWidget(QWidget* parent = nullptr, const QString& title = QStringLiteral("Project Document"));

  void setupUi(const QString& title);
  void clearProjectState();
  QString treeItemLabel(ResultItemType item) const;
  void showSpeciesProjectItems();
  void showBondsProjectItems();

 signals:
  void itemClicked(gui::internal::ResultItemType item);

 public slots:
  // Reads the engine state; call only after the stage that filled it has ended.
  void onProcessFinished();

 private:
  QTreeWidgetItem* createTreeItem(ResultItemType item, QTreeWidget* parent);
  QTreeWidgetItem* createTreeItem(ResultItemType item, QTreeWidgetItem* parent);
  void setupItems();
  void setupMoleculesItems();
  void setupMassItems();
  void setupReactionsItems();
  void setupStatisticItems();
  void setupVisualizationItems();
  QTreeWidgetItem*& itemOf(ResultItemType item) { return items_[static_cast<std::size_t>(item)]; }

  std::array<QTreeWidgetItem*, 23> items_{};
  QHash<QTreeWidgetItem*, ResultItemType> itemTypes_;
};

}  // namespace gui::internal
