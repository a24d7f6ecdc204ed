#pragma once
// What every table of the GUI shares: CSV export of a model or of a
// QTableWidget (with the outcome shown in a message box) and check boxes in
// QTableWidget cells.

#include <QCheckBox>
#include <QString>

#include "gui/gui_export.h"

class QAbstractTableModel;
class QTableWidget;

namespace gui::internal {

// Writes the model as delimited text with a header line; with `withRowHeader`
// each line starts with the row's header text, headed `rowHeaderTitle`.
GUI_EXPORT void saveTableModelToFile(QAbstractTableModel* model, const QString& path, const QString& delimiter,
                                     bool withRowHeader, const QString& rowHeaderTitle);
GUI_EXPORT void saveTableWidgetToFile(QTableWidget* table, const QString& path, const QString& delimiter,
                                      bool withRowHeader, const QString& rowHeaderTitle);

// A field as a spreadsheet may safely read it: a text that it would run as a
// formula (starting with =, +, -, @, tab or CR and not a number) gets a leading '.
GUI_EXPORT QString neutraliseFormula(const QString& field);

// A check box centred in its own cell widget at (row, column).
GUI_EXPORT QCheckBox* createTableCellCheckBox(QTableWidget* table, int row, int column, const QString& text,
                                              bool checked, Qt::Alignment alignment);
// The check box inside the cell widget at (row, column); null when there is none.
GUI_EXPORT QCheckBox* getTableCheckBox(const QTableWidget* table, int row, int column);

}  // namespace gui::internal
