#pragma once
// The result items of a project: what the project tree lists and the result
// area shows as pages. The tree emits an item when the user clicks it; the
// result area maps items to pages and to export names.

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

#include <cstdint>

#include "gui/gui_export.h"
#include "utils/enum_io.hpp"

namespace gui::internal {

enum class ResultItemType : std::uint8_t {
  Molecules = 0,
  MoleculesTable = 1,
  MoleculesNumberStatisticsTable = 2,
  MoleculesNumberTable = 3,
  MoleculesNumberPlot = 4,
  Mass = 5,
  MassTable = 6,
  MassPlot = 7,
  Reactions = 8,
  ReactionsTable = 9,
  ReactionsNumberStatisticsTable = 10,
  CustomizedReactionsStatisticsTable = 11,
  ReactionsNumberTable = 12,
  ReactionsNumberPlot = 13,
  Statistics = 14,
  StatisticsTable = 15,
  StatisticsBondsTable = 16,
  StatisticsFragmentsTable = 17,
  StatisticsFunctionalGroupsTable = 18,
  Visualization = 19,
  AtomTrace = 20,
  MoleculeTrace = 21,
  TrajectoryVisualization = 22,
};

// "MoleculesNumberPlot" gives "Molecules Number Plot".
GUI_EXPORT QString resultItemTitle(ResultItemType item);
// "MoleculesNumberPlot" gives "molecules_number_plot": the default export file name.
GUI_EXPORT QString resultItemExportName(ResultItemType item);
// Items exported as CSV tables, and items exported as images.
GUI_EXPORT bool isCsvExportItem(ResultItemType item);
GUI_EXPORT bool isImageExportItem(ResultItemType item);

inline size_t qHash(ResultItemType item, size_t seed = 0) noexcept {
  return ::qHash(static_cast<unsigned int>(item), seed);
}

}  // namespace gui::internal

Q_DECLARE_METATYPE(gui::internal::ResultItemType)

template <>
struct EnumIOTraits<gui::internal::ResultItemType> {
  using T = gui::internal::ResultItemType;
  static constexpr EnumStringEntry<T> ENTRIES[] = {
      {T::Molecules, "Molecules"},
      {T::MoleculesTable, "MoleculesTable"},
      {T::MoleculesNumberStatisticsTable, "MoleculesNumberStatisticsTable"},
      {T::MoleculesNumberTable, "MoleculesNumberTable"},
      {T::MoleculesNumberPlot, "MoleculesNumberPlot"},
      {T::Mass, "Mass"},
      {T::MassTable, "MassTable"},
      {T::MassPlot, "MassPlot"},
      {T::Reactions, "Reactions"},
      {T::ReactionsTable, "ReactionsTable"},
      {T::ReactionsNumberStatisticsTable, "ReactionsNumberStatisticsTable"},
      {T::CustomizedReactionsStatisticsTable, "CustomizedReactionsStatisticsTable"},
      {T::ReactionsNumberTable, "ReactionsNumberTable"},
      {T::ReactionsNumberPlot, "ReactionsNumberPlot"},
      {T::Statistics, "Statistics"},
      {T::StatisticsTable, "StatisticsTable"},
      {T::StatisticsBondsTable, "StatisticsBondsTable"},
      {T::StatisticsFragmentsTable, "StatisticsFragmentsTable"},
      {T::StatisticsFunctionalGroupsTable, "StatisticsFunctionalGroupsTable"},
      {T::Visualization, "Visualization"},
      {T::AtomTrace, "AtomTrace"},
      {T::MoleculeTrace, "MoleculeTrace"},
      {T::TrajectoryVisualization, "TrajectoryVisualization"},
      {T{}, ""},
  };
};
