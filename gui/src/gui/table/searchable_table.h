#pragma once
// A table with a search line under it: Ctrl+F shows it, Escape hides it, and
// Return selects the column that getSelectedColumn names for the text.

#include <QCompleter>
#include <QLineEdit>
#include <QStringList>

#include "gui/gui_export.h"
#include "gui/table/table_widget.h"

namespace gui::internal {

class GUI_EXPORT SearchableLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit SearchableLineEdit(QWidget* parent = nullptr);
  ~SearchableLineEdit() override;

  // Replaces the completion list with `values`, in their order.
  template <typename Container>
  void setCompleterValues(const Container& values) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(values.size()));
    for (const auto& value : values) list.append(value);
    installCompleter(list);
  }

 private:
  void setupUi();
  void installCompleter(const QStringList& values);
};

class GUI_EXPORT SearchableTableWidget : public TableWidget {
  Q_OBJECT

 public:
  explicit SearchableTableWidget(QWidget* parent = nullptr, TableModel* model = nullptr,
                                 TableView* tableView = nullptr, HeaderView* headerView = nullptr);
  ~SearchableTableWidget() override;

  // The column to select for a search text; -1 for none.
  virtual int getSelectedColumn(const QString& text);
  SearchableLineEdit* getSearchLineEdit() const { return searchLineEdit; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

  SearchableLineEdit* searchLineEdit = nullptr;

 private:
  void setupUi();
  void search();
};

}  // namespace gui::internal
