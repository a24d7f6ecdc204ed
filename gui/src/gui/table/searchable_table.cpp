/*
 * Runs the search line of a table. The key handler shows and hides it, Return starts search, and
 * search asks the virtual getSelectedColumn which column to select; the base answers -1, and
 * subclasses override it to look up their own headers.
 */
#include "gui/table/searchable_table.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "gui/utils/checked_connect.h"

namespace gui::internal {

SearchableLineEdit::SearchableLineEdit(QWidget* parent) : QLineEdit(parent) { setupUi(); }

SearchableLineEdit::~SearchableLineEdit() = default;

void SearchableLineEdit::setupUi() {
  setPlaceholderText(tr("searching"));
  setClearButtonEnabled(true);
}

void SearchableLineEdit::installCompleter(const QStringList& values) {
  // The line edit deletes the completer it replaces, since it is its parent.
  setCompleter(new QCompleter(values, this));
}

SearchableTableWidget::SearchableTableWidget(QWidget* parent, TableModel* model, TableView* tableView,
                                             HeaderView* headerView)
    : TableWidget(parent, model, tableView, headerView) {
  setupUi();
}

SearchableTableWidget::~SearchableTableWidget() = default;

// Needs mainLayout, so it runs after the TableWidget constructor.
void SearchableTableWidget::setupUi() {
  searchLineEdit = new SearchableLineEdit(this);
  searchLineEdit->hide();
  mainLayout->addWidget(searchLineEdit);
  NVK_CONNECT_OR_ABORT(searchLineEdit, &QLineEdit::returnPressed, this, &SearchableTableWidget::search);
}

int SearchableTableWidget::getSelectedColumn(const QString&) { return -1; }

void SearchableTableWidget::search() {
  const QString text = searchLineEdit->text().trimmed();
  if (text.isEmpty()) return;
  // Cleared before the lookup, so a text that matches nothing leaves no old selection behind,
  // while a blank text changes nothing.
  tableView->clearSelection();
  const int column = getSelectedColumn(text);
  if (column == -1) return;
  tableView->selectColumn(column);
  tableView->setFocus();
}

void SearchableTableWidget::keyPressEvent(QKeyEvent* event) {
  // The modifiers must be exactly Ctrl; Ctrl+Shift+F does not open the search.
  if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_F) {
    searchLineEdit->show();
    searchLineEdit->setFocus();
  } else if (event->key() == Qt::Key_Escape) {
    if (!searchLineEdit->isHidden()) {
      searchLineEdit->hide();
      setFocus();
    }
  }
  // The base class receives every key, including those handled above.
  TableWidget::keyPressEvent(event);
}

}  // namespace gui::internal
