/*
 * Runs the analyzer's stages on worker threads and passes their progress to the GUI as signals.
 * Each run() resets status_ to a not-initialized failure, so an earlier result does not linger,
 * then stores what the exported analyzer entry returns. Stages that report progress get a callback
 * from reporter(), which throws once the thread is asked to stop; endStoppedStage() then waits for
 * the queued tasks. Species processing also gathers its reports into batches, shared under
 * batchMutex_ between the reporting side and a flusher thread.
 */
#include "gui/task_threads.h"

#include <mutex>
#include <stdexcept>
#include <system_error>

#include "analyzer/exports.h"
#include "gui/formatters.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

analyzer::Status notInitialized() { return analyzer::Status::failure(AnalyzerError_t::NoInitialzed, ""); }

void logFailure(const char* entry, const analyzer::Status& status) {
  LOG_ERROR("Failed: {}, return", fmt::format("{} failed: {}", entry, status.to_string()));
}

unsigned typeNumber(analyzer::ProjectType type) { return static_cast<unsigned>(type); }

// Thrown out of a stage's progress report once its thread is asked to stop: the
// stages unwind from there and their exported entry returns it as a failure.
class StageInterrupted : public std::runtime_error {
 public:
  StageInterrupted() : std::runtime_error("Stopped on request") {}
};

// Tasks a stopped stage had queued still run on the engine's pool: the thread
// ends only after them, so nothing touches the engine's state once it has.
void waitForQueuedTasks() {
  if (!analyzer::GlobalThreadPool::created_) return;
  if (analyzer::GlobalThreadPool* pool = AnalyzerGlobalThreadPool()) (void)pool->waitDone();
}

}  // namespace

// The stop check runs only when the stage reports, so a stop request takes effect at the next
// report, and that report is not emitted. The callback captures this and must not be used after
// the thread object is gone.
analyzer::ProgressCallback TaskThread::reporter(std::function<void(const analyzer::CallbackArgs&)> emitUpdate) {
  return [this, emitUpdate = std::move(emitUpdate)](const analyzer::CallbackArgs& args) {
    if (isInterruptionRequested()) throw StageInterrupted();
    emitUpdate(args);
  };
}

// Call it after the stage's entry has returned but before the early return on a failed status,
// since a stopped stage comes back as a failure. It leaves status_ as it is.
void TaskThread::endStoppedStage(const char* entry) {
  if (!isInterruptionRequested()) return;
  LOG_INFO("{} stopped on request, waiting for its queued tasks", entry);
  waitForQueuedTasks();
}

void registerTaskMetaTypes() {
  static std::once_flag once;
  // Each task constructor comes through here; the flag makes the registration happen once. Qt
  // needs it to carry these types through queued signal connections.
  std::call_once(once, [] {
    qRegisterMetaType<AnalyzerCallbackArgs_t>("AnalyzerCallbackArgs_t");
    qRegisterMetaType<QList<AnalyzerCallbackArgs_t>>("QList<AnalyzerCallbackArgs_t>");
  });
}

TaskThread::TaskThread() : status_(notInitialized()) { registerTaskMetaTypes(); }

TaskThread::~TaskThread() { wait(); }
// Each subclass waits in its own destructor too, before its part of the object is gone.
TaskInitThread::~TaskInitThread() { wait(); }
// A run that did not reach sendBatch leaves its flusher to the destructor.
TaskProcessThread::~TaskProcessThread() {
  // The run has to end first, because it may still start a flusher. Destroying a joinable
  // std::thread terminates the program, so the flusher is joined before the members go.
  wait();
  stopFlusher();
}
TaskPostProcessThread::~TaskPostProcessThread() { wait(); }
TaskOpenThread::~TaskOpenThread() { wait(); }
TaskGenerateDataFileThread::~TaskGenerateDataFileThread() { wait(); }
TaskExtractParamQeqFileThread::~TaskExtractParamQeqFileThread() { wait(); }

void TaskThread::resetStatus() { status_ = notInitialized(); }

void TaskInitThread::run() {
  resetStatus();
  const analyzer::ProjectType type = AnalyzerProjectType();
  LOG_INFO("TaskInitThread started (projectType={})", typeNumber(type));
  // An unsupported type skips initialization and leaves the not-initialized failure from
  // resetStatus() as the result.
  if (AnalyzerProjectType() != analyzer::ProjectType::SpeciesReaxc) {
    LOG_WARN("TaskInitThread encountered unsupported project type {}", typeNumber(type));
  } else {
    LOG_INFO("Initializing species project context");
    status_ = AnalyzerInitialize();
    if (!status_.ok()) {
      logFailure("AnalyzerInitialize", status_);
      return;
    }
  }
  LOG_INFO("TaskInitThread finished with status={}", status_.to_string());
}

void TaskProcessThread::run() {
  resetStatus();
  LOG_INFO("TaskProcessThread started");
  LOG_INFO("Invoking AnalyzerPreprocessing");
  status_ = AnalyzerPreprocessing();
  if (!status_.ok()) {
    logFailure("AnalyzerPreprocessing", status_);
    return;
  }
  if (const analyzer::ProjectType type = AnalyzerProjectType(); type != analyzer::ProjectType::SpeciesReaxc) {
    LOG_WARN("TaskProcessThread encountered unsupported project type {}", typeNumber(type));
    // Overwrites the success left by preprocessing, which would otherwise read as a finished run.
    status_ = analyzer::Status::failure(AnalyzerError_t::NoExpectedProjectType,
                                        "Processing does not support the project type {}", type);
    return;
  }
  LOG_INFO("Starting species processing pipeline");
  status_ = AnalyzerReaxcSpecies(speciesReporter());
  // Comes before the status check so that held reports go out and the flusher is joined on failure
  // too.
  sendBatch();
  endStoppedStage("AnalyzerReaxcSpecies");
  if (!status_.ok()) {
    logFailure("AnalyzerReaxcSpecies", status_);
    return;
  }
  LOG_INFO("TaskProcessThread finished with status={}", status_.to_string());
}

namespace {

// About one frame of the screen.
constexpr std::chrono::milliseconds kBatchInterval{10};

}  // namespace

analyzer::ProgressCallback TaskProcessThread::speciesReporter() {
  stopFlusher();
  {
    std::lock_guard lock(batchMutex_);
    batch_.clear();
    batchStart_ = std::chrono::steady_clock::now();
    // stopFlusher() has just set this to true, and a new flusher that still read true would exit
    // at once.
    stopFlushing_ = false;
    try {
      flusher_ = std::thread([this] { flushHeldBatches(); });
    } catch (const std::system_error& error) {
      LOG_WARN("No flusher thread for progress batches ({}): a held report waits for the next", error.what());
    }
  }
  return reporter([this](const analyzer::CallbackArgs& args) {
    emit updated(args);
    std::unique_lock lock(batchMutex_);
    batch_.append(args);
    // batchStart_ is the time of the last send, or of the setup before the first one. After a send
    // at 0 ms, reports at 3 and 7 ms are held and the flusher sends both when 10 ms are reached; a
    // report at 25 ms then goes out at once. The closing report, with progress 1, does not wait.
    if (args.progress >= 1.0f || std::chrono::steady_clock::now() - batchStart_ >= kBatchInterval) {
      sendLocked();
    } else if (batch_.size() == 1) {
      // Once per batch: the flusher sleeps while nothing is held.
      lock.unlock();
      batchHeld_.notify_one();
    }
  });
}

void TaskProcessThread::flushHeldBatches() {
  std::unique_lock lock(batchMutex_);
  while (!stopFlushing_) {
    if (batch_.isEmpty()) {
      batchHeld_.wait(lock);
    } else if (const auto due = batchStart_ + kBatchInterval; std::chrono::steady_clock::now() < due) {
      // The wait gives up the lock, so reports can join the batch meanwhile. After a wake-up the
      // loop looks at the state again, which makes spurious or outdated wake-ups harmless.
      batchHeld_.wait_until(lock, due);
    } else {
      sendLocked();
    }
  }
}

void TaskProcessThread::stopFlusher() {
  std::thread flusher;
  {
    std::lock_guard lock(batchMutex_);
    stopFlushing_ = true;
    // Taking the handle out under the lock lets the join happen without it: the flusher needs
    // batchMutex_ to wake and see stopFlushing_, so joining while holding it would deadlock. A
    // second call finds an empty handle and joins nothing.
    flusher.swap(flusher_);
  }
  batchHeld_.notify_all();
  if (flusher.joinable()) flusher.join();
}

void TaskProcessThread::sendBatch() {
  stopFlusher();
  std::lock_guard lock(batchMutex_);
  sendLocked();
}

// The caller must hold batchMutex_. An empty batch emits nothing but still restarts the interval.
void TaskProcessThread::sendLocked() {
  // Under the lock: batches leave in the order of their reports.
  if (!batch_.isEmpty()) emit updatedInBatches(batch_);
  batch_.clear();
  batchStart_ = std::chrono::steady_clock::now();
}

void TaskPostProcessThread::run() {
  resetStatus();
  LOG_INFO("TaskPostProcessThread started");
  LOG_INFO("Invoking AnalyzerPostprocessing");
  status_ = AnalyzerPostprocessing(reporter([this](const analyzer::CallbackArgs& args) { emit updated(args); }));
  endStoppedStage("AnalyzerPostprocessing");
  if (!status_.ok()) {
    logFailure("AnalyzerPostprocessing", status_);
    return;
  }
  LOG_INFO("TaskPostProcessThread finished with status={}", status_.to_string());
}

void TaskOpenThread::run() {
  resetStatus();
  LOG_INFO("TaskOpenThread started");
  status_ = AnalyzerOpening(reporter([this](const analyzer::CallbackArgs& args) { emit updated(args); }));
  endStoppedStage("AnalyzerOpening");
  if (!status_.ok()) {
    logFailure("AnalyzerOpening", status_);
    return;
  }
  LOG_INFO("TaskOpenThread finished with status={}", status_.to_string());
  emit finished();
}

// Both pointers must refer to live objects until run() ends, as it dereferences them directly.
TaskGenerateDataFileThread::TaskGenerateDataFileThread(analyzer::GenerateDataArgs* args,
                                                       analyzer::GenerateDataContents* contents)
    : args_(args), contents_(contents) {}

void TaskGenerateDataFileThread::run() {
  resetStatus();
  LOG_INFO("TaskGenerateDataFileThread started: input='{}' output='{}' class='{}' forceField='{}'",
           args_->input_fpath, args_->output_fpath, args_->class_type, args_->force_filed);
  status_ = AnalyzerGenerateDataFileRun(*args_, *contents_);
  if (!status_.ok()) {
    logFailure("AnalyzerGenerateDataFileRun", status_);
    return;
  }
  LOG_INFO("TaskGenerateDataFileThread finished with status={}", status_.to_string());
}

TaskExtractParamQeqFileThread::TaskExtractParamQeqFileThread(analyzer::ExtractParamQeqArgs* args,
                                                             analyzer::ExtractParamQeqContents* contents)
    : args_(args), contents_(contents) {}

void TaskExtractParamQeqFileThread::run() {
  resetStatus();
  LOG_INFO("TaskExtractParamQeqFileThread started: input='{}' output='{}'", args_->force_filed_fpath,
           args_->output_fpath);
  status_ = AnalyzerExtractParamQeqFileRun(*args_, *contents_);
  if (!status_.ok()) {
    logFailure("AnalyzerExtractParamQeqFileRun", status_);
    return;
  }
  LOG_INFO("TaskExtractParamQeqFileThread finished with status={}", status_.to_string());
}

}  // namespace gui::internal
