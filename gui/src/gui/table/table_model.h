#pragma once
// Read-only models over the engine's result tables. Each subclass holds one
// table by shared pointer and formats a cell only when a view asks for it:
// nothing is copied, so a model over a table of millions of cells costs no
// more than the table itself. The row index is the vertical header.

#include <QAbstractTableModel>
#include <QString>

#include <memory>

#include "analyzer/results.h"
#include "gui/gui_export.h"

namespace gui::internal {

class GUI_EXPORT TableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TableModel(QObject* parent = nullptr);
  ~TableModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  virtual int modelRowCount() const { return 0; }
  virtual int modelColumnCount() const { return 0; }
  virtual QString indexValue(int row) const;
  virtual QString headerValue(int column) const;
  virtual QString cellValue(int row, int column) const;

  bool editTableData(const QModelIndex& index, const QVariant& value);
  // Call right after the table was replaced: views read everything again.
  void setTableData();
  // Writes the table as CSV: a "Timesteps" column of index values, then the cells.
  void exportData(const QString& path);

 protected:
  bool editable = false;
};

// The shared rules of the five models over a table with values of type V.
template <typename Table>
class EngineTableModel : public TableModel {
 public:
  using TableModel::TableModel;

  std::shared_ptr<Table> table;

  // Shows `newTable` (null shows nothing).
  void setTable(std::shared_ptr<Table> newTable) {
    table = std::move(newTable);
    setTableData();
  }

  int modelRowCount() const override { return table ? static_cast<int>(table->index.values.size()) : 0; }
  int modelColumnCount() const override { return table ? static_cast<int>(table->headers.values.size()) : 0; }
  QString indexValue(int row) const override {
    if (!table) return QString();
    if (row < 0 || static_cast<std::size_t>(row) >= table->index.values.size()) return QStringLiteral("0");
    return QString::number(table->index.values[static_cast<std::size_t>(row)]);
  }
  QString headerValue(int column) const override {
    if (!table || column < 0 || static_cast<std::size_t>(column) >= table->headers.values.size()) return QString();
    return QString::fromStdString(table->headers.values[static_cast<std::size_t>(column)]);
  }
  QString cellValue(int row, int column) const override {
    if (!table) return QString();
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= table->rows.size()) return format({});
    const auto& cells = table->rows[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(column) >= cells.size()) return format({});
    return format(cells[static_cast<std::size_t>(column)]);
  }

 protected:
  using Value = typename std::decay_t<decltype(std::declval<Table>().rows[0][0])>;
  virtual QString format(const Value& value) const = 0;
};

class GUI_EXPORT DetailedTableModel : public EngineTableModel<analyzer::UIntTable> {
  Q_OBJECT
 public:
  using EngineTableModel::EngineTableModel;

 protected:
  QString format(const std::uint32_t& value) const override { return QString::number(value); }
};

class GUI_EXPORT NumberTableModel : public EngineTableModel<analyzer::UIntTable> {
  Q_OBJECT
 public:
  using EngineTableModel::EngineTableModel;

 protected:
  QString format(const std::uint32_t& value) const override { return QString::number(value); }
};

class GUI_EXPORT NumberStatisticsTableModel : public EngineTableModel<analyzer::StringTable> {
  Q_OBJECT
 public:
  using EngineTableModel::EngineTableModel;

 protected:
  QString format(const std::string& value) const override { return QString::fromStdString(value); }
};

class GUI_EXPORT MassTableModel : public EngineTableModel<analyzer::FloatTable> {
  Q_OBJECT
 public:
  using EngineTableModel::EngineTableModel;

 protected:
  QString format(const float& value) const override { return QString::number(static_cast<double>(value), 'g', 6); }
};

class GUI_EXPORT StatisticsTableModel : public EngineTableModel<analyzer::UIntTable> {
  Q_OBJECT
 public:
  using EngineTableModel::EngineTableModel;

 protected:
  QString format(const std::uint32_t& value) const override { return QString::number(value); }
};

}  // namespace gui::internal
