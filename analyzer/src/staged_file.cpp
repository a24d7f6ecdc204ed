/*
 * Lets a file be replaced in one step: the constructor creates and locks a staging file beside the
 * target, and commit() renames that file over the target once it is filled. The lock is held for
 * the life of the object and tells a running save from an abandoned one. removeAbandoned() relies
 * on this and unlinks a staging file only after taking its lock without waiting. When commit()
 * fails or is not reached, the staging file is removed.
 */
#include "analyzer/staged_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "tellog/tellog.h"

namespace analyzer::internal {

namespace {

constexpr std::string_view kSuffix = ".tmp";

// The staging file sits in the target's own folder, so the rename stays within one file system.
// The process id and a process-wide atomic counter keep names apart between processes and threads:
// "a/run.db" gives "a/.run.db.4321-0.tmp".
std::string stagingPathFor(const std::string& target) {
  static std::atomic<unsigned long> counter{0};
  const std::filesystem::path path(target);
  const std::string name = fmt::format(".{}.{}-{}{}", path.filename().string(), static_cast<long>(::getpid()),
                                       counter.fetch_add(1), kSuffix);
  return (path.parent_path() / name).string();
}

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The target name of a staging file name ".<target>.<pid>-<n>.tmp"; empty for any other name.
std::string_view stagedTarget(std::string_view name) {
  if (name.size() < 2 + kSuffix.size() || name.front() != '.' || !name.ends_with(kSuffix)) return {};
  const std::string_view stem = name.substr(1, name.size() - 1 - kSuffix.size());  // "<target>.<pid>-<n>"
  // The last dot is taken because the target may hold dots itself: "run.db.4321-0" splits into
  // "run.db" and "4321-0".
  const std::size_t dot = stem.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  const std::string_view tag = stem.substr(dot + 1);
  const std::size_t dash = tag.find('-');
  if (dash == std::string_view::npos || !allDigits(tag.substr(0, dash)) || !allDigits(tag.substr(dash + 1)))
    return {};
  return stem.substr(0, dot);
}

// True while the name still leads to the opened file. A lock on a file whose name is gone or
// reused would guard nothing, so both lock takers check this after locking.
bool sameFile(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// Opens (creating) the file and locks it; retries when a sweep removed the name between the two.
int createLocked(const std::string& path) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and, with it, the
    // lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX) == 0 && sameFile(fd, path)) return fd;
    ::close(fd);
  }
  return -1;
}

}  // namespace

StagedFile::StagedFile(std::string target)
    : target_(std::move(target)), staging_(stagingPathFor(target_)), lock_(createLocked(staging_)) {
  if (lock_ < 0) LOG_WARN("Staging file `{}` could not be created and locked", staging_);
}

StagedFile::~StagedFile() {
  // The name is removed while the lock is still held, so no sweep can take the file in between.
  if (!committed_) {
    std::error_code ignored;
    std::filesystem::remove(staging_, ignored);
  }
  if (lock_ >= 0) ::close(lock_);
}

bool StagedFile::commit() {
  std::error_code error;
  std::filesystem::rename(staging_, target_, error);
  if (error) {
    // The rename's error is stored first because the removal below overwrites `error`.
    commitError_ = error.value();
    std::filesystem::remove(staging_, error);
    return false;
  }
  committed_ = true;
  return true;
}

std::vector<std::string> StagedFile::removeAbandoned(const std::string& folder, std::string_view target) {
  std::vector<std::string> removed;
  std::error_code error;
  // A folder that cannot be listed sets `error`, which ends the loop before its first step and
  // gives an empty result.
  std::filesystem::directory_iterator it(folder, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    const std::string_view stagedFor = stagedTarget(name);
    if (stagedFor.empty() || (!target.empty() && stagedFor != target)) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    const std::string path = it->path().string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    // A save that runs holds the lock; the lock of one that was killed went with its process.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path) && ::unlink(path.c_str()) == 0)
      removed.push_back(path);
    ::close(fd);
  }
  return removed;
}

}  // namespace analyzer::internal
