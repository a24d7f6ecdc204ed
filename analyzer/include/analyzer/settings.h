#pragma once
// What the application sets once for the engine: its data root and whether
// result tables are also written as CSV. Kept for the whole process; the
// engine's clear leaves it alone.

#include <filesystem>
#include <string>
#include <system_error>

#include "analyzer/analyzer_export.h"
#include "tellog/tellog.h"
#include "utils/singleton.hpp"
#include "utils/status.hpp"

namespace analyzer {

// The status of GUI-facing helpers: true for success.
using BoolStatus = stelo::StatusTemplate<true, false, 240>;

class ANALYZER_EXPORT Settings : public Singleton<Settings> {
 public:
  struct Paths {
    // Stores the root when it names an existing directory; otherwise fails and keeps the old one.
    BoolStatus setRootPath(const std::string& root) {
      std::error_code ec;
      if (!std::filesystem::is_directory(root, ec)) {
        auto status = BoolStatus::failure(false, "Analyzer root path {} is not a valid directory", root);
        LOG_ERROR("Failed: {}, return", status.message());
        return status;
      }
      rootPath = root;
      return {};
    }

    // The force-field folder under the root, with a trailing separator.
    std::string frcFilesPath() const {
      return (std::filesystem::path(rootPath) / "frc_files" / "").lexically_normal().string();
    }

    std::string rootPath;
  };

  ~Settings() override = default;

  Paths paths;
  bool dumpReadableResults = false;
};

}  // namespace analyzer
