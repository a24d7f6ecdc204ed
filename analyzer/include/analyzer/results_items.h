#pragma once
// The fixed names inside a project's results folder: each item is a folder
// word and the file stems of its tables.

#include <string>
#include <vector>

namespace analyzer {

struct ResultsItem {
  // The item's folder word.
  std::string name;
  // The file stems of its tables, in member order.
  std::vector<std::string> tables;
};

struct ResultsItems {
  static inline const ResultsItem dump{"dump", {"context", "options", "simulator"}};
  static inline const ResultsItem molecules{"molecules", {"molecules", "numbers", "statistics_number"}};
  static inline const ResultsItem mass{"mass", {"mass"}};
  static inline const ResultsItem reactions{"reactions", {"reactions", "numbers", "statistics_number"}};
  static inline const ResultsItem statistics{"statistics", {"bonds", "fragments", "functional_groups"}};

  // "item/table" for every table a species project's results folder holds.
  static const std::vector<std::string>& getAllSpeciesItemNames() {
    static const std::vector<std::string> names = join({&dump, &molecules, &mass});
    return names;
  }

  // The further "item/table" names a bonds project's results folder holds.
  static const std::vector<std::string>& getAllBondsItemNames() {
    static const std::vector<std::string> names = join({&reactions, &statistics});
    return names;
  }

 private:
  static std::vector<std::string> join(std::initializer_list<const ResultsItem*> items) {
    std::vector<std::string> names;
    for (const ResultsItem* item : items) {
      for (const std::string& table : item->tables) names.push_back(item->name + "/" + table);
    }
    return names;
  }
};

}  // namespace analyzer
