/*
 * Fits tables to Qt's model interface. The Qt overrides check the index and role, then ask the
 * virtual indexValue, headerValue and cellValue, which give empty text here and are overridden by
 * subclasses that hold a table.
 */
#include "gui/table/table_model.h"

#include "gui/table/table_utils.h"

namespace gui::internal {

TableModel::TableModel(QObject* parent) : QAbstractTableModel(parent) {}

TableModel::~TableModel() = default;

// A cell has no children: only the top level has rows and columns.
int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : modelRowCount(); }

int TableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : modelColumnCount(); }

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.column() < 0) return QVariant();
  if (role == Qt::DisplayRole) return cellValue(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) return static_cast<unsigned int>(Qt::AlignCenter);
  return QVariant();
}

// Refuses every edit, even when editable sets the item flag.
bool TableModel::setData(const QModelIndex&, const QVariant&, int) { return false; }

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  return orientation == Qt::Horizontal ? headerValue(section) : indexValue(section);
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // The flag tells views not to look for children, in line with the zero counts above for a valid
  // parent.
  Qt::ItemFlags result = QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
  if (editable) result |= Qt::ItemIsEditable;
  return result;
}

QString TableModel::indexValue(int) const { return QString(); }
QString TableModel::headerValue(int) const { return QString(); }
QString TableModel::cellValue(int, int) const { return QString(); }

bool TableModel::editTableData(const QModelIndex&, const QVariant&) { return true; }

// The reset also makes attached views drop their selection and stored indexes.
void TableModel::setTableData() {
  beginResetModel();
  endResetModel();
}

// Reads through headerData and data, so the file holds the same formatted text as the view.
void TableModel::exportData(const QString& path) {
  saveTableModelToFile(this, path, QStringLiteral(","), true, QStringLiteral("Timesteps"));
}

}  // namespace gui::internal
