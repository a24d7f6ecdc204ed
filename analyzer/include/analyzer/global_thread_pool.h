#pragma once
// The engine's process-wide worker pool. Queue a task whose status a stage
// collects later with submit() followed by addPending(); the stage then takes
// its own futures back with waitAndDrop() (from the back right after queuing,
// or from the front after clearPending()).

#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <vector>

#include "analyzer/analyzer_export.h"
#include "analyzer/status.h"
#include "utils/singleton.hpp"
#include "utils/thread_pool.hpp"

namespace analyzer {

class ANALYZER_EXPORT GlobalThreadPool : public ThreadPool, public Singleton<GlobalThreadPool> {
 public:
  enum class DropPosition : std::uint8_t {
    Front = 0,  // oldest pending future first
    Back = 1,   // newest pending future first
  };

  // The one global pool, built at the first call with the options' CPU-core
  // count of workers (0: the hardware concurrency) and kept until process exit.
  static GlobalThreadPool* instance();

  // True once the global pool has been constructed.
  static std::atomic<bool> created_;

  ~GlobalThreadPool() override;

  void addPending(std::future<Status>&& future);
  // Discards every pending future without waiting; the tasks still run.
  void clearPending();
  // Takes up to `count` futures from `position`, in the order taken, without waiting.
  std::vector<std::future<Status>> getAndDrop(std::uint32_t count, DropPosition position);
  // Takes up to `count` futures from `position` and waits for them; their
  // statuses in the order taken. A task that threw gives an UnknownError
  // status with the exception's text in its place.
  std::vector<Status> waitAndDrop(std::uint32_t count, DropPosition position);
  // Waits for every pending future, oldest first, until none is left.
  std::vector<Status> waitDone();
  std::size_t pendingCount() const;

 private:
  friend class Singleton<GlobalThreadPool>;
  explicit GlobalThreadPool(std::uint64_t threadCount);

  static std::vector<Status> collect(std::vector<std::future<Status>>& futures);

  mutable std::mutex pending_mutex_;
  std::deque<std::future<Status>> pending_;
};

}  // namespace analyzer
