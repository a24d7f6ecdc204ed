#pragma once
// Counts per block of consecutive timesteps: the user picks Start, Stop and
// Step, and each row shows what occurred in one block, most frequent first.
// The view searches its cells, saves the table as CSV and prints it.
// Call initialize() once the project's timesteps and results exist (again
// after they change), never while an engine stage is running.

#include <QHash>
#include <QList>
#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gui/gui_export.h"

class QTableWidgetItem;
class QPrinter;
namespace Ui {
class CustomizedStatisticsTableWidget;
}

namespace gui::internal {

class GUI_EXPORT CustomizedStatisticsTableWidget : public QWidget {
  Q_OBJECT

 public:
  struct BlockInfo {
    std::uint32_t startIndex = 0;
    std::uint32_t stopIndex = 0;
    std::uint32_t startTimestep = 0;
    std::uint32_t stopTimestep = 0;
    std::int32_t step = 1;
  };
  // One map per block, in block order: item key to its count in the block.
  using StatisticsMapList = std::vector<std::map<std::string, std::uint32_t>>;

  explicit CustomizedStatisticsTableWidget(QWidget* parent);
  ~CustomizedStatisticsTableWidget() override;

  void initialize();
  std::optional<BlockInfo> getBlockInfo() const;
  virtual StatisticsMapList getStatisticsMapList() = 0;
  void updateCompleter();

  Ui::CustomizedStatisticsTableWidget* form() const { return ui; }

 private slots:
  void onFindTextRequested();
  void onPrintTableRequested();
  void onSaveAsFileRequested();
  void onUpdateTableRequested();
  void onTimestepValueChanged(int value);

 private:
  void forgetMatches();
  void printTable(QPrinter* printer);

  QHash<std::uint32_t, std::int32_t> timestepIndexMap;
  Ui::CustomizedStatisticsTableWidget* ui = nullptr;
  QList<QTableWidgetItem*> matches;
  std::int32_t nextMatch = 0;
};

// Reactions counted by their equation, from the engine's reaction results.
class GUI_EXPORT CustomizedReactionsStatisticsTableWidget : public CustomizedStatisticsTableWidget {
  Q_OBJECT

 public:
  explicit CustomizedReactionsStatisticsTableWidget(QWidget* parent = nullptr);
  StatisticsMapList getStatisticsMapList() override;
};

}  // namespace gui::internal
