#include "analyzer/staged_file.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

namespace analyzer::internal {

namespace {

std::string stagingPathFor(const std::string& target) {
  static std::atomic<unsigned long> counter{0};
  const std::filesystem::path path(target);
  const std::string name = fmt::format(".{}.{}-{}.tmp", path.filename().string(),
                                       static_cast<long>(::getpid()), counter.fetch_add(1));
  return (path.parent_path() / name).string();
}

}  // namespace

StagedFile::StagedFile(std::string target) : target_(std::move(target)), staging_(stagingPathFor(target_)) {}

StagedFile::~StagedFile() {
  if (!committed_) {
    std::error_code ignored;
    std::filesystem::remove(staging_, ignored);
  }
}

bool StagedFile::commit() {
  std::error_code error;
  std::filesystem::rename(staging_, target_, error);
  if (error) {
    std::filesystem::remove(staging_, error);
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace analyzer::internal
