#pragma once
// The result area of the main window: one page per result item. It always
// holds the molecules number plot, drawn live while a species run is
// processed; when a run or an open has finished it adds and fills the
// molecules and mass pages from the engine's result tables.

#include <QHash>
#include <QStackedWidget>
#include <QString>

#include "gui/gui_export.h"
#include "gui/plot/plot_widget.h"
#include "gui/result_item_type.h"
#include "gui/table/result_table_widgets.h"
#include "gui/task_threads.h"

namespace gui::internal {

// The molecules table page: the detailed table over the molecule formulas.
class GUI_EXPORT MoleculesTableWidget : public DetailedTableWidget {
 public:
  explicit MoleculesTableWidget(QWidget* parent = nullptr) : DetailedTableWidget(parent) {}

 protected:
  void closeEvent(QCloseEvent* event) override;
};

class GUI_EXPORT NumberPlotWidget : public PlotWidget {
 public:
  using PlotWidget::PlotWidget;
};

// The live molecule count of a run, or the molecules number table after an open.
class GUI_EXPORT MoleculesNumberPlotWidget : public NumberPlotWidget {
 public:
  explicit MoleculesNumberPlotWidget(QWidget* parent = nullptr);
};

// TG (blue, left axis) and DTG (red, right axis) over the timesteps.
class GUI_EXPORT MassPlotWidget : public DoubleAxesPlotWidget {
 public:
  explicit MassPlotWidget(QWidget* parent = nullptr);
};

class GUI_EXPORT StackedWidget : public QStackedWidget {
  Q_OBJECT

 public:
  explicit StackedWidget(QWidget* parent = nullptr, const QString& title = QString());
  ~StackedWidget() override;

  // True for an existing page index: the export action is offered there.
  bool supportExport(int index) const;

  // The page shown for an item; null when it has none.
  QWidget* pageOf(ResultItemType item) const { return subWidgets.value(item, nullptr); }
  // The item the current page is registered under, if any.
  bool currentItem(ResultItemType& item) const;

 public slots:
  // Connected (queued) to the processing thread's started, updatedInBatches,
  // detectFinished and finished, and to the open thread's own finished.
  void onProcessStarted();
  void onProcessUpdated(const AnalyzerCallbackArgs_t& args);
  // Every report of the batch, in its order, is a point of the live plot.
  void onProcessUpdatedInBatches(const QList<AnalyzerCallbackArgs_t>& reports);
  void onDetectFinished();
  void onProcessFinished();
  // Drops every project page; the molecules number plot stays, empty and current.
  void resetProjectState();
  void createProjectWidgets();
  void updateProjectData();
  // Connected to the project tree's itemClicked.
  void showSelectedSubWidget(gui::internal::ResultItemType item);
  // Connected to the main window's export action: CSV for tables, an image for plots.
  void exportCurrentWidgetData();

 private:
  void setupUi(const QString& title);
  void addPage(QWidget* page, ResultItemType item);
  template <typename Page>
  void removePage(Page*& page, ResultItemType item);
  void createMoleculesWidgets();
  void updateMoleculesData();
  void updateMassData();

  MoleculesTableWidget* moleculesTableWidget = nullptr;
  NumberStatisticsTableWidget* moleculesNumberStatisticsTableWidget = nullptr;
  NumberTableWidget* moleculesNumberTableWidget = nullptr;
  MassTableWidget* massTableWidget = nullptr;
  MassPlotWidget* massPlotWidget = nullptr;
  MoleculesNumberPlotWidget* moleculesNumberPlotWidget = nullptr;
  PlotWidget* processingPlotWidget = nullptr;
  QHash<ResultItemType, QWidget*> subWidgets;
  bool projectWidgetsCreated = false;
};

}  // namespace gui::internal
