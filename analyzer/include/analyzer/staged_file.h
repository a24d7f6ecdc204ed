#pragma once
// Writing a project file without ever losing the last good copy: the content goes
// to a staging file in the target's folder, which is renamed over the target only
// once it is complete. Use it for every file of a saved project.

#include <string>

#include "analyzer/analyzer_export.h"

namespace analyzer::internal {

class ANALYZER_EXPORT StagedFile {
 public:
  explicit StagedFile(std::string target);
  // Removes the staging file unless it was committed.
  ~StagedFile();

  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Where to write: a hidden file beside the target, unique to this object.
  const std::string& stagingPath() const { return staging_; }
  const std::string& target() const { return target_; }

  // Renames the staging file over the target. False when that fails; the staging
  // file is then removed and the target is left as it was.
  bool commit();

 private:
  std::string target_;
  std::string staging_;
  bool committed_ = false;
};

}  // namespace analyzer::internal
