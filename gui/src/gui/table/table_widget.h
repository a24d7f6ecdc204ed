#pragma once
// The base of every result table page: a table view over one TableModel with
// a cell menu ("Copy" plus a subclass's actions), copying the selection as
// blank-separated text (the platform's copy keys), column-width fitting and CSV export.

#include <QList>
#include <QModelIndex>
#include <QTableView>
#include <QWidget>

#include <cstdint>

#include "gui/gui_export.h"

class QAction;
class QMenu;
class QVBoxLayout;

namespace gui::internal {

class TableModel;
class HeaderView;

enum class ResizeContentsMode : std::uint8_t {
  Header = 0,          // 9 pixels per character of the header
  HeaderAndCells = 2,  // 10 pixels per character of the longest of header and cells
};

class GUI_EXPORT TableView : public QTableView {
  Q_OBJECT

 public:
  explicit TableView(QWidget* parent = nullptr);
  ~TableView() override;

 protected:
  void setupUi();
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class GUI_EXPORT TableWidget : public QWidget {
  Q_OBJECT

 public:
  // Parts not handed in are made here; the widget owns the model either way.
  explicit TableWidget(QWidget* parent = nullptr, TableModel* model = nullptr, TableView* tableView = nullptr,
                       HeaderView* headerView = nullptr);
  ~TableWidget() override;

  // Asks for a CSV file (suggesting `name`.csv in the documents folder) and writes the table to it.
  void exportData(const QString& name);
  void horizontalHeaderResizeToContents(ResizeContentsMode mode);
  // The menu groups for a cell; the base offers one empty group.
  virtual QList<QList<QAction*>> getActions(const QModelIndex& index);

  TableModel* getModel() const { return model; }
  TableView* getTableView() const { return tableView; }
  HeaderView* getHeaderView() const { return headerView; }

  // Copies of more selected cells than this are refused with a message: export CSV instead.
  static constexpr std::int64_t MAX_COPY_CELLS = 1000000;
  // The text holds a separator for every cell of the selection's bounding rectangle: a
  // rectangle of more cells than this is refused too, however few of them are selected.
  static constexpr std::int64_t MAX_COPY_SPAN = 20000000;

 protected:
  void setupUi();
  void setupActionsAndSlots();
  void keyPressEvent(QKeyEvent* event) override;

  TableModel* model = nullptr;
  TableView* tableView = nullptr;
  HeaderView* headerView = nullptr;
  QVBoxLayout* mainLayout = nullptr;
  QMenu* contextMenu = nullptr;

 private slots:
  void onContextMenuRequested(const QPoint& pos);
  void onCopySelectionRequested();
};

}  // namespace gui::internal
