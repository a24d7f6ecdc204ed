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
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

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
  // The same reports gathered in order: a batch about every 10 ms, a report held for its batch
  // sent within about 10 ms even when the stage then reports nothing for long, the last report
  // of the stage at once, every batch before `finished`. The species stage reports once per
  // timestep, tens of thousands of times a second: a window takes them this way, one event per
  // batch.
  void updatedInBatches(const QList<AnalyzerCallbackArgs_t>& reports);
  // Not emitted by any stage; kept for receivers that connect to it.
  void detectFinished();

 protected:
  void run() override;
  // The species stage's progress callback: `updated` for each report, and the batches. Starts
  // the flusher that sends a held batch when no further report comes.
  analyzer::ProgressCallback speciesReporter();
  // Stops the flusher and sends the reports not yet sent; the run calls it once its stage has
  // returned, so that nothing is sent after the run.
  void sendBatch();

 private:
  void sendLocked();
  // The flusher thread's loop: sleeps until a batch is held, then until it is due, and sends it.
  void flushHeldBatches();
  void stopFlusher();

  // Guards the batch, its start, and the flusher's thread and stop flag. The batches leave
  // under it, from the stage's thread or the flusher's, so they leave in the reports' order.
  std::mutex batchMutex_;
  // Signalled when a batch starts to be held, and to stop the flusher.
  std::condition_variable batchHeld_;
  QList<AnalyzerCallbackArgs_t> batch_;
  // When the last batch left (or the stage began): the held reports are due one interval later.
  std::chrono::steady_clock::time_point batchStart_;
  bool stopFlushing_ = false;
  std::thread flusher_;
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
