#pragma once
// The result table pages: each shows one engine table through its model;
// the plottable ones draw columns in their plot window from the header's
// "Plot" entry, and the searchable ones select the column a search names.

#include <QAction>
#include <QList>

#include "gui/gui_export.h"
#include "gui/table/header_view.h"
#include "gui/table/plottable_table.h"
#include "gui/table/searchable_table.h"
#include "gui/table/table_model.h"

namespace gui::internal {

// A header whose sections offer "Plot"; sections outside the table offer nothing.
class GUI_EXPORT PlotHeaderView : public HorizontalHeaderView {
 public:
  PlotHeaderView();
  QList<QList<QAction*>> getActions(int section) override;

 protected:
  virtual bool plottable(int section) const { return section >= 0 && section < count(); }
};

class GUI_EXPORT DetailedTableHorizontalHeaderView : public PlotHeaderView {};
class GUI_EXPORT MassTableHorizontalHeaderView : public PlotHeaderView {};
class GUI_EXPORT StatisticsTableHorizontalHeaderView : public PlotHeaderView {};
// Only the molecule totals (section 1) can be plotted; section 0 holds the timesteps.
class GUI_EXPORT NumberTableHorizontalHeaderView : public PlotHeaderView {
 protected:
  bool plottable(int section) const override { return section == 1 && section < count(); }
};

class GUI_EXPORT DetailedTableWidget : public SearchableTableWidget, public PlottableTableWidget {
  Q_OBJECT

 public:
  explicit DetailedTableWidget(QWidget* parent = nullptr);
  ~DetailedTableWidget() override;

  DetailedTableModel* tableModel() const { return static_cast<DetailedTableModel*>(model); }
  QList<QList<QAction*>> getActions(const QModelIndex& index) override;

 public slots:
  int getSelectedColumn(const QString& text) override;

 protected:
  void setupSlots();

 private slots:
  void callAddLine(int column);
  void callRemoveOne(int column);
};

class GUI_EXPORT NumberTableWidget : public SearchableTableWidget, public PlottableTableWidget {
  Q_OBJECT

 public:
  explicit NumberTableWidget(QWidget* parent = nullptr);
  ~NumberTableWidget() override;

  NumberTableModel* tableModel() const { return static_cast<NumberTableModel*>(model); }

 public slots:
  int getSelectedColumn(const QString& text) override;

 private slots:
  void callAddLine(int column);
  void callRemoveOne(int column);
};

class GUI_EXPORT MassTableWidget : public TableWidget, public PlottableTableWidget {
  Q_OBJECT

 public:
  explicit MassTableWidget(QWidget* parent = nullptr);
  ~MassTableWidget() override;

  MassTableModel* tableModel() const { return static_cast<MassTableModel*>(model); }

 private slots:
  void callAddLine(int column);
  void callRemoveOne(int column);
};

class GUI_EXPORT StatisticsTableWidget : public TableWidget, public PlottableTableWidget {
  Q_OBJECT

 public:
  explicit StatisticsTableWidget(QWidget* parent = nullptr);
  ~StatisticsTableWidget() override;

  StatisticsTableModel* tableModel() const { return static_cast<StatisticsTableModel*>(model); }

 private slots:
  void callAddLine(int column);
  void callRemoveOne(int column);
};

class GUI_EXPORT NumberStatisticsTableWidget : public SearchableTableWidget {
  Q_OBJECT

 public:
  explicit NumberStatisticsTableWidget(QWidget* parent = nullptr);
  ~NumberStatisticsTableWidget() override;

  NumberStatisticsTableModel* tableModel() const { return static_cast<NumberStatisticsTableModel*>(model); }
};

}  // namespace gui::internal
