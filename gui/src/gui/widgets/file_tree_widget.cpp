/*
 * Builds the tree of result pages and turns a double-click into itemClicked() with the page's
 * type. onProcessFinished() drops the old tree, creates the groups that suit the engine's project
 * type and then sets which of them are visible. Two lookups follow the tree: items_ leads from a
 * type to its tree item, itemTypes_ from a tree item back to its type. Both hold plain pointers to
 * items the tree owns, so they have to be emptied together with it.
 */
#include "gui/widgets/file_tree_widget.h"

#include "analyzer/exports.h"
#include "tellog/tellog.h"

namespace gui::internal {

FileTreeWidget::FileTreeWidget(QWidget* parent, const QString& title) : QTreeWidget(parent) { setupUi(title); }

void FileTreeWidget::setupUi(const QString& title) {
  setWindowTitle(title);
  setColumnCount(1);
  // A first heading only; setupItems() replaces it with the file container's project name on each
  // rebuild.
  setHeaderLabel(QString::fromStdString(AnalyzerSimulator().projectInfo.name));
  if (!connect(this, &QTreeWidget::itemDoubleClicked, this,
               [this](QTreeWidgetItem* item, int) {
                 // An item without an entry in itemTypes_ is ignored. The direct connection runs
                 // this inside the tree's own signal, while the item pointer is still valid.
                 if (auto found = itemTypes_.constFind(item); found != itemTypes_.constEnd()) {
                   emit itemClicked(found.value());
                 }
               },
               Qt::DirectConnection)) {
    LOG_ERROR("Failed: {}", "connect failed");
    // Without this connection no page could be opened from the tree, so the program stops here.
    std::abort();
  }
}

// clear() deletes the tree items, which leaves the pointers in both lookups dangling until the
// next two lines drop them. The null entries also tell the show methods that a group does not
// exist.
void FileTreeWidget::clearProjectState() {
  clear();
  itemTypes_.clear();
  items_.fill(nullptr);
}

// The switch names 23 types, as many as items_ has slots. A new type needs a label here and a
// larger array, because itemOf() uses the enum value as an index without checking it.
QString FileTreeWidget::treeItemLabel(ResultItemType item) const {
  switch (item) {
    case ResultItemType::Molecules: return tr("Molecules");
    case ResultItemType::MoleculesTable: return tr("Molecular Table");
    case ResultItemType::MoleculesNumberStatisticsTable: return tr("Total Molecular Counts");
    case ResultItemType::MoleculesNumberTable: return tr("Molecules Count vs Time");
    case ResultItemType::MoleculesNumberPlot: return tr("Molecules Count Plot");
    case ResultItemType::Mass: return tr("Mass");
    case ResultItemType::MassTable: return tr("Mass Distribution");
    case ResultItemType::MassPlot: return tr("TG/DTG Curves");
    case ResultItemType::Reactions: return tr("Reactions");
    case ResultItemType::ReactionsTable: return tr("Reaction Table");
    case ResultItemType::ReactionsNumberStatisticsTable: return tr("Total Reaction Counts");
    case ResultItemType::CustomizedReactionsStatisticsTable: return tr("Custom Reaction Statistics");
    case ResultItemType::ReactionsNumberTable: return tr("Reactions Count vs Time");
    case ResultItemType::ReactionsNumberPlot: return tr("Reactions Count Plot");
    case ResultItemType::Statistics: return tr("Statistics");
    case ResultItemType::StatisticsTable: return tr("Statistics Table");
    case ResultItemType::StatisticsBondsTable: return tr("Bond Statistics");
    case ResultItemType::StatisticsFragmentsTable: return tr("Fragment Statistics");
    case ResultItemType::StatisticsFunctionalGroupsTable: return tr("Functional Groups Statistics");
    case ResultItemType::Visualization: return tr("Visualization");
    case ResultItemType::AtomTrace: return tr("Atom Trace");
    case ResultItemType::MoleculeTrace: return tr("Molecule Trace");
    case ResultItemType::TrajectoryVisualization: return tr("Trajectory View");
  }
  // Reached only by a value outside the cases above; the item then gets an empty label.
  LOG_CRITICAL("Unknown FileTreeItemType {}", static_cast<unsigned>(item));
  return {};
}

void FileTreeWidget::onProcessFinished() {
  clearProjectState();
  // Items must exist before the visibility step below, which looks them up through itemOf().
  setupItems();
  // Every type other than SpeciesReaxc takes the second branch, while setupItems() adds the extra
  // groups for BondsReaxc alone.
  if (AnalyzerProjectType() == analyzer::ProjectType::SpeciesReaxc) {
    showSpeciesProjectItems();
  } else {
    showBondsProjectItems();
  }
}

void FileTreeWidget::showSpeciesProjectItems() {
  for (auto [group, visible] : {std::pair{ResultItemType::Molecules, true}, {ResultItemType::Mass, true},
                                {ResultItemType::Reactions, false}, {ResultItemType::Statistics, false}}) {
    // setupItems() creates no Reactions or Statistics group for a species project, so those
    // entries are null and are skipped.
    if (QTreeWidgetItem* item = itemOf(group)) item->setHidden(!visible);
  }
}

void FileTreeWidget::showBondsProjectItems() {
  for (auto group : {ResultItemType::Molecules, ResultItemType::Mass, ResultItemType::Reactions,
                     ResultItemType::Statistics}) {
    // Unhides the four groups that showSpeciesProjectItems() can hide or show; Visualization is
    // not touched by either method.
    if (QTreeWidgetItem* item = itemOf(group)) item->setHidden(false);
  }
}

QTreeWidgetItem* FileTreeWidget::createTreeItem(ResultItemType item, QTreeWidget* parent) {
  // The constructor adds the item to the tree as a top-level row, and the tree owns it from then
  // on.
  auto* treeItem = new QTreeWidgetItem(parent, QStringList{treeItemLabel(item)});
  // itemOf() returns a reference into items_, so this stores the pointer. A second item of the
  // same type would take over the slot, while itemTypes_ would know both.
  itemOf(item) = treeItem;
  itemTypes_.insert(treeItem, item);
  return treeItem;
}

QTreeWidgetItem* FileTreeWidget::createTreeItem(ResultItemType item, QTreeWidgetItem* parent) {
  // Here the parent is a group: the new item becomes its last child and is deleted with it, so the
  // order of the calls is the order of the rows.
  auto* treeItem = new QTreeWidgetItem(parent, QStringList{treeItemLabel(item)});
  itemOf(item) = treeItem;
  itemTypes_.insert(treeItem, item);
  return treeItem;
}

void FileTreeWidget::setupItems() {
  setHeaderLabel(QString::fromStdString(AnalyzerFileContainer().projectName()));
  setupMoleculesItems();
  setupMassItems();
  // These pages are built for bonds projects only; a species project ends up with the Molecules
  // and Mass groups.
  if (AnalyzerProjectType() == analyzer::ProjectType::BondsReaxc) {
    setupReactionsItems();
    setupStatisticItems();
    setupVisualizationItems();
  }
  // Comes last because it opens only the items that exist at this moment.
  expandAll();
}

void FileTreeWidget::setupMoleculesItems() {
  // The group is registered like its children, so a double-click on it emits its own type too;
  // receivers have to expect group types.
  QTreeWidgetItem* group = createTreeItem(ResultItemType::Molecules, this);
  for (auto item : {ResultItemType::MoleculesTable, ResultItemType::MoleculesNumberStatisticsTable,
                    ResultItemType::MoleculesNumberTable, ResultItemType::MoleculesNumberPlot}) {
    createTreeItem(item, group);
  }
}

void FileTreeWidget::setupMassItems() {
  QTreeWidgetItem* group = createTreeItem(ResultItemType::Mass, this);
  createTreeItem(ResultItemType::MassTable, group);
  createTreeItem(ResultItemType::MassPlot, group);
}

void FileTreeWidget::setupReactionsItems() {
  QTreeWidgetItem* group = createTreeItem(ResultItemType::Reactions, this);
  for (auto item : {ResultItemType::ReactionsTable, ResultItemType::ReactionsNumberStatisticsTable,
                    ResultItemType::CustomizedReactionsStatisticsTable, ResultItemType::ReactionsNumberTable,
                    ResultItemType::ReactionsNumberPlot}) {
    createTreeItem(item, group);
  }
}

void FileTreeWidget::setupStatisticItems() {
  QTreeWidgetItem* group = createTreeItem(ResultItemType::Statistics, this);
  for (auto item : {ResultItemType::StatisticsBondsTable, ResultItemType::StatisticsFragmentsTable,
                    ResultItemType::StatisticsFunctionalGroupsTable}) {
    createTreeItem(item, group);
  }
}

void FileTreeWidget::setupVisualizationItems() {
  QTreeWidgetItem* group = createTreeItem(ResultItemType::Visualization, this);
  createTreeItem(ResultItemType::AtomTrace, group);
  createTreeItem(ResultItemType::MoleculeTrace, group);
  const auto& range = AnalyzerSimulator().contextLayout.trajRange;
  // The trajectory page needs a non-empty range: start 0 and stop 10 add it, equal bounds such as
  // 0 and 0 leave it out.
  if (range.start < range.stop) createTreeItem(ResultItemType::TrajectoryVisualization, group);
}

}  // namespace gui::internal
