#pragma once
// Writing a project file without ever losing the last good copy: the content goes
// to a staging file in the target's folder, which is renamed over the target only
// once it is complete. Use it for every file of a saved project.

#include <string>
#include <string_view>
#include <vector>

#include "analyzer/analyzer_export.h"

namespace analyzer::internal {

class ANALYZER_EXPORT StagedFile {
 public:
  // Creates the staging file and holds a lock on it while the object lives, so that a
  // sweep of abandoned staging files (below) never takes the file of a save that runs.
  explicit StagedFile(std::string target);
  // Removes the staging file unless it was committed.
  ~StagedFile();

  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Where to write (open it by this name, truncating): a hidden file beside the target,
  // ".<target name>.<process id>-<number>.tmp", unique to this object.
  const std::string& stagingPath() const { return staging_; }
  const std::string& target() const { return target_; }

  // Renames the staging file over the target. False when that fails; the staging
  // file is then removed and the target is left as it was.
  bool commit();
  // The system's error number of a failed commit ("Is a directory" where a folder stands at the
  // target), else 0.
  int commitError() const { return commitError_; }

  // Removes the staging files in `folder` whose save no longer runs (a process killed
  // while it saved leaves its staging file behind); with `target`, only the staging files
  // of that file name. Returns the paths removed; what cannot be read or removed stays.
  static std::vector<std::string> removeAbandoned(const std::string& folder, std::string_view target = {});

 private:
  std::string target_;
  std::string staging_;
  int lock_ = -1;
  bool committed_ = false;
  int commitError_ = 0;
};

}  // namespace analyzer::internal
