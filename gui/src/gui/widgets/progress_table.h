#pragma once
// One row per stage of the running job (processing and post-processing of a
// new project, or the loading of a saved one): status, percentage, times.
// setTaskType chooses the rows; the job's threads drive them through the slots.

#include <QString>
#include <QTableWidget>

#include <chrono>
#include <cstdint>

#include "analyzer/project_type.h"
#include "gui/task_threads.h"
#include "gui/widgets/project_meta_types.h"

namespace gui::internal {

class ProgressTableWidget : public QTableWidget {
  Q_OBJECT

 public:
  explicit ProgressTableWidget(QWidget* parent = nullptr, const QString& title = {});

  void setupUi(const QString& title);
  void setTaskType(analyzer::ProjectType type, StartProjectType start);
  void clearProjectState();
  std::uint32_t row() const { return currentRow; }

 public slots:
  void onProcessStarted();
  void onProcessUpdated(const AnalyzerCallbackArgs_t& args);
  // The texts follow the latest report only: a batch shows as its last report.
  void onProcessUpdatedInBatches(const QList<AnalyzerCallbackArgs_t>& reports);
  void onDetectFinished();
  void onProcessFinished();
  void onPostProcessFinished();
  void onOpenFinished();
  // Marks the current row failed with the error's name; no later row starts.
  void onProcessFailed(const QString& errorName);

 private:
  void setupSpeciesProjectItems();
  void setupBondsProjectItems();
  void setupOpenProjectItems();
  void setupRows(const QStringList& tasks);
  void setEmptyItems();
  void adjustHeightForRows();
  void setStart();
  void setFinished();
  bool hasCurrentRow() const { return currentRow < static_cast<std::uint32_t>(rowCount()); }
  void setCell(int column, const QString& text);

  std::chrono::system_clock::time_point startTime;
  std::chrono::system_clock::time_point stopTime;
  std::uint32_t currentRow = 0;
};

}  // namespace gui::internal
