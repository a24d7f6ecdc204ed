#pragma once
// The result table models through Qt's model tester: one table, and every
// table of a finished run with the model that shows it.

#include <QAbstractItemModelTester>

#include <memory>

#include "analyzer/exports.h"
#include "gui/table/table_model.h"

namespace views_test {

template <typename Model, typename Table>
void testModel(const std::shared_ptr<Table>& table) {
  Model model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  model.setTable(table);
  model.setTable(nullptr);
  model.setTable(table);
}

inline void testEveryModel(const analyzer::TableResults& results) {
  using namespace gui::internal;
  testModel<DetailedTableModel>(results.molecules.table);
  testModel<NumberTableModel>(results.molecules.numberTable);
  testModel<NumberStatisticsTableModel>(results.molecules.statisticsNumberTable);
  testModel<MassTableModel>(results.mass.table);
  testModel<StatisticsTableModel>(results.molecules.numberTable);
}

}  // namespace views_test
