#pragma once
// The paths of a project's result files, one per table, under its results
// directory. Filled by `initialize()` when a project is prepared or opened;
// every writer and reader of a result file takes its path from here.

#include <string>

#include "analyzer/analyzer_export.h"
#include "utils/singleton.hpp"

namespace analyzer {

class ANALYZER_EXPORT ResultsFileContainer : public Singleton<ResultsFileContainer> {
 public:
  struct Dump {
    std::string context;
    std::string options;
    std::string simulator;
  };
  struct Molecules {
    std::string table;
    std::string numberTable;
    std::string statisticsNumberTable;
  };
  struct Mass {
    std::string table;
  };
  struct Reactions {
    std::string table;
    std::string numberTable;
    std::string statisticsNumberTable;
  };
  struct Statistics {
    std::string bondsNumberTable;
    std::string fragmentsNumberTable;
    std::string functionalGroupsNumberTable;
  };

  ~ResultsFileContainer() override = default;

  // Creates the item folders under the simulator's results directory and sets their paths (reactions and
  // statistics for bonds projects only). False when a folder cannot be created; a file-system error is
  // thrown as file::FileSystemError (an Exception that keeps the system's error). A call that fails
  // removes the folders it made and leaves no path set.
  bool initialize();

  void clear();
  std::string str() const;

  Dump dump;
  Molecules molecules;
  Mass mass;
  Reactions reactions;
  Statistics statistics;
};

}  // namespace analyzer
