#pragma once
// Worker threads that run one engine stage or tool synchronously in run(), so
// the GUI thread keeps its event loop. Construct once, connect, start; read
// status() (and the engine state or tool contents) only after the thread has
// finished. Progress arrives as `updated` on the GUI thread (the thread object's own), every
// report in order and all before `finished`: a stage may report thousands of times a second, so
// the reports travel in batches, about one per 10 ms, and the GUI thread's event loop keeps
// serving the window in between.
// requestInterruption() stops processing, post-processing and opening at their
// next progress report; the thread then ends once the stage's queued work has.

#include <QMetaType>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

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
  // A stage's progress callback: hands each report to `emitUpdate` on this object's thread
  // (see above) until requestInterruption(), then stops the stage at that report (its status
  // becomes a failure).
  analyzer::ProgressCallback reporter(std::function<void(const analyzer::CallbackArgs&)> emitUpdate);
  // After a stage that was asked to stop: waits for the tasks it left queued.
  void endStoppedStage(const char* entry);
  // Sends what is still queued now, so that it arrives before whatever the run emits next
  // (done by itself as the thread ends, before `finished`).
  void sendQueuedUpdates();

  analyzer::Status status_;

 private:
  using EmitUpdate = std::function<void(const analyzer::CallbackArgs&)>;
  // From the stage's thread: queues a report, and sends the batch when none is on its way and
  // the last left a moment ago. The stage's thread sends the batches (as posted events): the
  // window's own events are served in step with them.
  void queueUpdate(const EmitUpdate& emitUpdate, const analyzer::CallbackArgs& args);
  // On this object's thread: emits what is queued; a batch left behind when the reports stop
  // follows a moment later.
  void deliverUpdates();
  void deliverLeftUpdates();

  std::mutex updatesMutex_;
  std::vector<analyzer::CallbackArgs> queuedUpdates_;
  EmitUpdate emitUpdate_;
  bool batchSent_ = false;
  std::chrono::steady_clock::time_point lastDelivery_;
  QTimer leftUpdates_;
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
  // Not emitted by any stage; kept for receivers that connect to it.
  void detectFinished();

 protected:
  void run() override;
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
