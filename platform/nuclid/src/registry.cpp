/*
 * Keeps the current table behind an atomic pointer, so lookups take no lock, while a mutex orders
 * replacements. Replaced tables stay in the list, so memory grows with each load.
 */
#include "registry.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace nuclid {

namespace {

struct Registry {
  Registry() {
    // The built-in table is installed during construction, so current is not null once registry()
    // returns.
    tables.push_back(std::make_unique<const Table>(Table::builtinRecords()));
    current.store(tables.back().get(), std::memory_order_release);
  }

  std::mutex mutex;
  std::vector<std::unique_ptr<const Table>> tables;
  std::atomic<const Table*> current{nullptr};
};

// Never destroyed: records may still be looked up while other objects are destroyed at exit.
Registry& registry() {
  static auto* instance = new Registry();
  return *instance;
}

}  // namespace

// The acquire pairs with the release in replaceTable, so a reader sees a fully built table.
const Table& currentTable() { return *registry().current.load(std::memory_order_acquire); }

void replaceTable(std::vector<atoms::Atom> records) {
  auto& reg = registry();
  auto table = std::make_unique<const Table>(std::move(records));
  std::lock_guard lock(reg.mutex);
  reg.current.store(table.get(), std::memory_order_release);
  reg.tables.push_back(std::move(table));
}

const atoms::Atom& placeholder() {
  static const auto* instance = new atoms::Atom();
  return *instance;
}

}  // namespace nuclid
