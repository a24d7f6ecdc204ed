/*
 * Runs tasks on one process-wide pool and keeps their futures in the pending_ queue until someone
 * collects or drops them. Callers add futures with addPending and later take them out by number,
 * from either end, or wait until the queue stays empty. A task that throws is reported as a failed
 * Status, not as an exception. pending_mutex_ guards the queue and is not held while waiting for a
 * result, so running tasks can queue more work meanwhile.
 */
#include "analyzer/global_thread_pool.h"

#include "analyzer/export_guard.h"
#include "analyzer/options.h"
#include "tellog/tellog.h"

namespace analyzer {

std::atomic<bool> GlobalThreadPool::created_{false};

// The flag goes up only after the ThreadPool base is built, so a base constructor that throws
// leaves it false.
GlobalThreadPool::GlobalThreadPool(std::uint64_t threadCount) : ThreadPool(threadCount) { created_ = true; }

GlobalThreadPool::~GlobalThreadPool() {
  std::lock_guard lock(pending_mutex_);
  pending_.clear();
}

GlobalThreadPool* GlobalThreadPool::instance() {
  // The options size the pool once, when it is made. Later calls, pool tasks among them, read nothing
  // of the options, which an opening project rewrites while its tables load on the pool.
  static GlobalThreadPool* const pool =
      Singleton<GlobalThreadPool>::instance(static_cast<std::uint64_t>(Singleton<Options>::instance()->cpuCores));
  return pool;
}

void GlobalThreadPool::addPending(std::future<Status>&& future) {
  std::lock_guard lock(pending_mutex_);
  pending_.push_back(std::move(future));
}

void GlobalThreadPool::clearPending() {
  // Declared outside the locked block so that the futures are destroyed after the mutex is
  // released. Dropping a future does not cancel its task.
  std::deque<std::future<Status>> discarded;
  {
    std::lock_guard lock(pending_mutex_);
    discarded.swap(pending_);
  }
}

std::vector<std::future<Status>> GlobalThreadPool::getAndDrop(std::uint32_t count, DropPosition position) {
  std::vector<std::future<Status>> taken;
  std::lock_guard lock(pending_mutex_);
  // With A, B, C pending and a count of 2, Front yields A, B and Back yields C, B, newest first. A
  // count beyond the queue's size just empties it.
  while (taken.size() < count && !pending_.empty()) {
    if (position == DropPosition::Front) {
      taken.push_back(std::move(pending_.front()));
      pending_.pop_front();
    } else {
      taken.push_back(std::move(pending_.back()));
      pending_.pop_back();
    }
  }
  return taken;
}

std::vector<Status> GlobalThreadPool::collect(std::vector<std::future<Status>>& futures) {
  std::vector<Status> statuses;
  statuses.reserve(futures.size());
  for (std::future<Status>& future : futures) {
    // get() on a future without shared state is undefined, so such entries are skipped and the
    // result can be shorter than the input.
    if (!future.valid()) continue;
    try {
      statuses.push_back(future.get());
    } catch (...) {
      Status status = statusFromCurrentException();
      LOG_ERROR("Failed: {}", status);
      statuses.push_back(std::move(status));
    }
  }
  return statuses;
}

std::vector<Status> GlobalThreadPool::waitAndDrop(std::uint32_t count, DropPosition position) {
  // The futures leave the queue before the wait, so pendingCount() drops while their tasks may
  // still be running.
  std::vector<std::future<Status>> taken = getAndDrop(count, position);
  return collect(taken);
}

std::vector<Status> GlobalThreadPool::waitDone() {
  std::vector<Status> statuses;
  // Tasks may add futures while this round is being collected, hence another look at the queue
  // until it is found empty.
  for (;;) {
    std::vector<std::future<Status>> taken;
    {
      std::lock_guard lock(pending_mutex_);
      if (pending_.empty()) break;
      taken.reserve(pending_.size());
      for (auto& future : pending_) taken.push_back(std::move(future));
      pending_.clear();
    }
    for (Status& status : collect(taken)) statuses.push_back(std::move(status));
  }
  return statuses;
}

std::size_t GlobalThreadPool::pendingCount() const {
  std::lock_guard lock(pending_mutex_);
  return pending_.size();
}

}  // namespace analyzer
