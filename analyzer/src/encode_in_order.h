#pragma once
// Turning many items into bytes on the global pool's idle workers and the calling thread while the
// calling thread writes them in order, for the dumps. A dump runs as a pool task itself, so it
// never waits for a pool task that has not started: what no worker has taken, it encodes itself.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "analyzer/global_thread_pool.h"
#include "pb_stream.h"
#include "tellog/tellog.h"

namespace analyzer::internal {

// The bytes of a contiguous range of items and the size of each protobuf element they hold, on
// cache lines of its own: workers filling neighbouring chunks never write to a shared line.
class alignas(64) EncodedChunk {
 public:
  static constexpr std::size_t kAlignment = 64;

  // Room for `bytes` more bytes at the end, to be written in full; grows only past the most this
  // chunk has held before.
  char* extend(std::size_t bytes) {
    if (bytes > capacity_ - size_) grow(size_ + bytes);
    char* at = data_.get() + size_;
    size_ += bytes;
    return at;
  }
  // Records the size of the next element written (its tag, length and bytes).
  void element(std::uint64_t bytes) { elements_.push_back(bytes); }
  // Appends one length-delimited element: the one-byte `tag`, `length` as a varint, then the
  // `length` bytes `fill(at)` writes at `at`, returning their end. A fill that ends anywhere else
  // keeps none of its bytes and fails the chunk: from then on nothing is appended.
  template <typename Fill>
  void frame(char tag, std::size_t length, const Fill& fill) {
    if (!failure_.empty()) return;
    const std::size_t bytes = 1 + varintSize(length) + length;
    char* at = extend(bytes);
    *at = tag;
    char* const begin = putVarint(at + 1, length);
    const char* const end = fill(begin);
    if (end != at + bytes) {
      size_ -= bytes;
      failure_ =
          "an element of " + std::to_string(length) + " bytes was filled with " + std::to_string(end - begin);
      return;
    }
    element(bytes);
  }
  void clear() {
    size_ = 0;
    elements_.clear();
    failure_.clear();
  }
  std::string_view bytes() const { return {data_.get(), size_}; }
  const std::vector<std::uint64_t>& elements() const { return elements_; }
  // Why the chunk failed; empty while every element was filled as framed.
  const std::string& failure() const { return failure_; }

 private:
  struct Release {
    void operator()(char* data) const { ::operator delete[](data, std::align_val_t{kAlignment}); }
  };

  void grow(std::size_t needed) {
    // Whole cache lines, so no other allocation shares the last one.
    const std::size_t capacity =
        (std::max({needed, capacity_ * 2, kAlignment}) + kAlignment - 1) & ~(kAlignment - 1);
    std::unique_ptr<char[], Release> data(
        static_cast<char*>(::operator new[](capacity, std::align_val_t{kAlignment})));
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[], Release> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::vector<std::uint64_t> elements_;
  std::string failure_;
};

namespace detail {

// What the calling thread and its helpers share. Helpers hold it past the call: one that starts
// after the call has returned finds it closed and leaves.
struct OrderedEncoding {
  std::mutex mutex;
  std::condition_variable forWriter;   // the chunk to write next is done, or the helpers are
  std::condition_variable forHelpers;  // a slot is free, or no more chunks are handed out
  std::size_t count = 0;
  std::size_t perChunk = 1;
  std::size_t chunks = 0;
  std::size_t claimed = 0;  // chunks handed out for encoding
  std::size_t written = 0;  // chunks written
  std::size_t helping = 0;  // helpers encoding a chunk now
  bool closed = false;      // no more chunks are handed out
  std::exception_ptr error;
  std::vector<EncodedChunk> slots;  // chunk k in slot k % slots.size()
  std::vector<std::size_t> done;    // per slot: 1 + the chunk encoded in it, 0 while none is
  std::function<void(std::size_t, std::size_t, EncodedChunk&)> encode;  // valid while not closed

  // With the lock held: the next chunk to encode, when one may be taken now.
  bool claim(std::size_t& chunk) {
    if (closed || claimed == chunks || claimed >= written + slots.size()) return false;
    chunk = claimed++;
    return true;
  }

  // Encodes `chunk` with the lock released; taken again on return.
  void run(std::unique_lock<std::mutex>& lock, std::size_t chunk) {
    EncodedChunk& slot = slots[chunk % slots.size()];
    lock.unlock();
    std::exception_ptr failure;
    try {
      slot.clear();
      const std::size_t begin = chunk * perChunk;
      encode(begin, std::min(begin + perChunk, count), slot);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure && !error) error = failure;
    done[chunk % slots.size()] = chunk + 1;
    if (chunk == written || failure) forWriter.notify_one();
  }

  void help() {
    std::unique_lock lock(mutex);
    for (;;) {
      std::size_t chunk = 0;
      if (claim(chunk)) {
        ++helping;
        run(lock, chunk);
        if (--helping == 0 && closed) forWriter.notify_one();
        continue;
      }
      if (closed || claimed == chunks) return;
      forHelpers.wait(lock);  // every slot is taken until the writer catches up
    }
  }
};

}  // namespace detail

// Calls `encode(begin, end, chunk)` for the consecutive ranges of `perChunk` items below `count`,
// each once, on this thread or on an idle worker of the global pool, at most a few chunks ahead
// of the writing; and `write(chunk)` on this thread for every range in order while later ranges
// are being encoded. Stops at the first `write` that returns false. An exception from either is
// rethrown once no worker touches the chunks any more.
template <typename Encode, typename Write>
void encodeInOrder(std::size_t count, std::size_t perChunk, const Encode& encode, const Write& write) {
  auto state = std::make_shared<detail::OrderedEncoding>();
  state->count = count;
  state->perChunk = std::max<std::size_t>(perChunk, 1);
  state->chunks = (count + state->perChunk - 1) / state->perChunk;
  if (state->chunks == 0) return;
  state->encode = [&encode](std::size_t begin, std::size_t end, EncodedChunk& chunk) {
    encode(begin, end, chunk);
  };

  GlobalThreadPool* pool = GlobalThreadPool::instance();
  const std::size_t helpers =
      std::min<std::size_t>(static_cast<std::size_t>(pool->threadCount()), state->chunks - 1);
  // A chunk for each worker being encoded and two more: the one being written and the next.
  state->slots = std::vector<EncodedChunk>(std::min(state->chunks, helpers + 2));
  state->done.assign(state->slots.size(), 0);
  for (std::size_t i = 0; i < helpers; ++i) {
    try {
      (void)pool->submit([state] { state->help(); });
    } catch (...) {
      break;  // a stopped pool: this thread does the rest
    }
  }

  std::unique_lock lock(state->mutex);
  while (state->written < state->chunks && !state->error) {
    const std::size_t slot = state->written % state->slots.size();
    if (state->done[slot] == state->written + 1) {
      lock.unlock();
      bool more = false;
      try {
        more = write(static_cast<const EncodedChunk&>(state->slots[slot]));
      } catch (...) {
        lock.lock();
        if (!state->error) state->error = std::current_exception();
        break;
      }
      lock.lock();
      state->done[slot] = 0;
      ++state->written;
      state->forHelpers.notify_one();
      if (!more) break;
      continue;
    }
    std::size_t chunk = 0;
    if (state->claim(chunk)) {
      state->run(lock, chunk);
      continue;
    }
    state->forWriter.wait(lock);
  }
  state->closed = true;
  state->forHelpers.notify_all();
  state->forWriter.wait(lock, [&] { return state->helping == 0; });
  state->encode = nullptr;
  for (EncodedChunk& chunk : state->slots) chunk = EncodedChunk();  // a helper still queued keeps none
  if (state->error) std::rethrow_exception(state->error);
}

// `encodeInOrder` with every chunk written to `writer`, in order. A failed chunk is not written:
// the writer is given up, so its commit fails and the file it would replace stays as it was.
template <typename Encode>
void writeInOrder(PbStreamWriter& writer, std::size_t count, std::size_t perChunk, const Encode& encode) {
  encodeInOrder(count, perChunk, encode, [&writer](const EncodedChunk& chunk) {
    if (!chunk.failure().empty()) {
      LOG_ERROR("Failed: {}, return", chunk.failure());
      writer.abandon();
      return false;
    }
    writer.writeFramed(chunk.bytes(), chunk.elements());
    return writer.ok();
  });
}

}  // namespace analyzer::internal
