#pragma once
// Worker threads that run one engine stage or tool synchronously in run(), so
// the GUI thread keeps its event loop. Construct once, connect, start; read
// status() (and the engine state or tool contents) only after the thread has
// finished. Progress arrives as `updated`, queued to receivers on the GUI thread.
// requestInterruption() stops processing, post-processing and opening at their
// next progress report; the thread then ends once the stage's queued work has.

#include <QList>
#include <QMetaType>
#include <QThread>

#include <chrono>
#include <functional>
#include <mutex>

#include "analyzer/callback_args.h"
#include "analyzer/status.h"
#include "analyzer/tool_records.h"
#include "gui/gui_export.h"

using AnalyzerCallbackArgs_t = analyzer::CallbackArgs;
Q_DECLARE_METATYPE(AnalyzerCallbackArgs_t)

namespace gui::internal {

// Registers the types the task threads' signals carry; called by every task thread's constructor.
GUI_EXPORT void registerTaskMetaTypes();

class GUI_EXPORT TaskThread : public QThread {
  Q_OBJECT

 public:
  TaskThread();
  // Each destructor waits for a running stage to return: a running thread is never destroyed.
  ~TaskThread() override;

  // The outcome of the last run; NoInitialzed (38) before a run and while one has called no engine entry.
  const analyzer::Status& status() const { return status_; }

 protected:
  // Each run starts from NoInitialzed, so no earlier outcome is read as this run's.
  void resetStatus();
  // A stage's progress callback: forwards each report until requestInterruption(),
  // then stops the stage at that report (its status becomes a failure).
  analyzer::ProgressCallback reporter(std::function<void(const analyzer::CallbackArgs&)> emitUpdate);
  // After a stage that was asked to stop: waits for the tasks it left queued.
  void endStoppedStage(const char* entry);

  analyzer::Status status_;
};

// The initialisation of a new species project.
class GUI_EXPORT TaskInitThread : public TaskThread {
 public:
  ~TaskInitThread() override;

 protected:
  void run() override;
};

// Preprocessing followed by species processing.
class GUI_EXPORT TaskProcessThread : public TaskThread {
  Q_OBJECT

 public:
  ~TaskProcessThread() override;

 signals:
  void updated(const AnalyzerCallbackArgs_t& args);
  // The same reports gathered in order: a batch about every 10 ms, the last report of the stage
  // at once, every batch before `finished`. The species stage reports once per timestep, tens of
  // thousands of times a second: a window takes them this way, one event per batch.
  void updatedInBatches(const QList<AnalyzerCallbackArgs_t>& reports);
  // Not emitted by any stage; kept for receivers that connect to it.
  void detectFinished();

 protected:
  void run() override;
  // The species stage's progress callback: `updated` for each report, and the batches.
  analyzer::ProgressCallback speciesReporter();
  // Sends the reports not yet sent in a batch; the run calls it once its stage has returned.
  void sendBatch();

 private:
  void sendLocked();

  std::mutex batchMutex_;
  QList<AnalyzerCallbackArgs_t> batch_;
  std::chrono::steady_clock::time_point batchStart_;
};

class GUI_EXPORT TaskPostProcessThread : public TaskThread {
  Q_OBJECT

 public:
  ~TaskPostProcessThread() override;

 signals:
  void updated(const AnalyzerCallbackArgs_t& args);

 protected:
  void run() override;
};

// Opens a saved project. `finished()` is emitted after a successful open
// only, before the inherited completion (reach that one as &QThread::finished).
class GUI_EXPORT TaskOpenThread : public TaskThread {
  Q_OBJECT

 public:
  ~TaskOpenThread() override;

 signals:
  void updated(const AnalyzerCallbackArgs_t& args);
  void finished();

 protected:
  void run() override;
};

// The data-file tool; the records belong to the tool panel and must outlive the run.
class GUI_EXPORT TaskGenerateDataFileThread : public TaskThread {
  Q_OBJECT

 public:
  TaskGenerateDataFileThread(analyzer::GenerateDataArgs* args, analyzer::GenerateDataContents* contents);
  ~TaskGenerateDataFileThread() override;

 protected:
  void run() override;

 private:
  analyzer::GenerateDataArgs* args_;
  analyzer::GenerateDataContents* contents_;
};

// The QEq tool; the records belong to the tool panel and must outlive the run.
class GUI_EXPORT TaskExtractParamQeqFileThread : public TaskThread {
  Q_OBJECT

 public:
  TaskExtractParamQeqFileThread(analyzer::ExtractParamQeqArgs* args,
                                analyzer::ExtractParamQeqContents* contents);
  ~TaskExtractParamQeqFileThread() override;

 protected:
  void run() override;

 private:
  analyzer::ExtractParamQeqArgs* args_;
  analyzer::ExtractParamQeqContents* contents_;
};

}  // namespace gui::internal
