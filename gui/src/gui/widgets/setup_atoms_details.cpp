/*
 * Edits the table of atom types, one row per type with its symbol, mass and valence limit, and
 * hands the result to the engine. initialize() fills the rows from the element text or, when that
 * is empty, from the engine's own atoms, and keeps a copy for Restore. The rows live in
 * currentAtoms_ and rowTypes_, which share the row number as index and key; the table only
 * displays them, so row operations change both containers and then redraw. Cell edits come back
 * through onItemChanged(), which checks them before storing. The engine's atoms stay untouched
 * until accept() has checked the rows and swaps them in.
 */
#include "gui/widgets/setup_atoms_details.h"

#include <QEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <cmath>
#include <set>

#include "analyzer/exports.h"
#include "gui/settings.h"
#include "tellog/tellog.h"
#include "ui_setup_atoms_details.h"

namespace gui::internal {

namespace {

enum Column { TypeColumn = 0, SymbolColumn = 1, MassColumn = 2, LimitColumn = 3 };

// Read anew on each call, so a changed setting counts from the next default or tooltip on; a
// missing setting means off.
bool valenceLimitEnabled() {
  return NivarelSettings::instance().value("Setting/EnableAtomValenceLimit", false).toBool();
}

// Six significant digits are for display only: a mass of 196.96657 shows as 196.967, so parsing
// the cell again would lose precision.
QString massText(float mass) { return QString::number(static_cast<double>(mass), 'g', 6); }

// The caller owns the item until QTableWidget::setItem() takes it over.
QTableWidgetItem* centred(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  return item;
}

// The element library's record for `symbol`, or the placeholder when it has none.
atoms::Atom libraryAtom(const std::string& symbol) {
  if (!atoms::validSymbol(symbol)) return atoms::Atom();
  return atoms::atomBySymbol(symbol);
}

}  // namespace

SetupAtomsDetailsPanel::SetupAtomsDetailsPanel(QWidget* parent) : QDialog(parent), ui_(new Ui::SetupAtomsDetails) {
  ui_->setupUi(this);
  // CustomizeWindowHint drops the default title bar buttons, so the close button has to be asked
  // for by name.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  ui_->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  ui_->tableWidget->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // An item view receives its mouse presses on the viewport, so a filter on the table itself would
  // miss the clicks eventFilter() looks for.
  ui_->tableWidget->viewport()->installEventFilter(this);
  connect(ui_->buttonBox, &QDialogButtonBox::accepted, this, &SetupAtomsDetailsPanel::accept);
  connect(ui_->buttonBox, &QDialogButtonBox::rejected, this, &SetupAtomsDetailsPanel::reject);
  // itemChanged fires for changes made by code as well as by the user, which is why the methods
  // that write cells block the table's signals first.
  connect(ui_->tableWidget, &QTableWidget::itemChanged, this, &SetupAtomsDetailsPanel::onItemChanged);
  connect(ui_->tableWidget, &QTableWidget::currentItemChanged, this,
          [this](QTableWidgetItem* current, QTableWidgetItem*) { onCurrentItemChanged(current); });
  // Needed beside currentItemChanged, because the selection can change while the current item
  // stays the same.
  connect(ui_->tableWidget, &QTableWidget::itemSelectionChanged, this, &SetupAtomsDetailsPanel::onItemSelectionChanged);
  connect(ui_->tableWidget, &QTableWidget::itemDoubleClicked, this, &SetupAtomsDetailsPanel::onItemEditStarted);
  connect(ui_->upPushButton, &QPushButton::clicked, this, &SetupAtomsDetailsPanel::onMoveItemUpRequested);
  connect(ui_->addPushButton, &QPushButton::clicked, this, &SetupAtomsDetailsPanel::onAddItemRequested);
  connect(ui_->removePushButton, &QPushButton::clicked, this, &SetupAtomsDetailsPanel::onRemoveItemRequested);
  connect(ui_->restorePushButton, &QPushButton::clicked, this, &SetupAtomsDetailsPanel::onRestoreItemRequested);
  connect(ui_->downPushButton, &QPushButton::clicked, this, &SetupAtomsDetailsPanel::onMoveItemDownRequested);
}

SetupAtomsDetailsPanel::~SetupAtomsDetailsPanel() { delete ui_; }

// The element's own limit whatever the setting says, or -1 for an empty or unknown symbol.
std::int32_t SetupAtomsDetailsPanel::builtInAtomValenceLimitForSymbol(const std::string& symbol) {
  if (symbol.empty() || !atoms::validSymbol(symbol)) return -1;
  return atoms::atomBySymbol(symbol).valenceLimit;
}

// The limit a row gets by default: -1 while the setting is off, otherwise the element's own limit.
// Restore compares with this value too, so switching the setting changes what counts as
// restorable.
std::int32_t SetupAtomsDetailsPanel::defaultAtomValenceLimitForSymbol(const std::string& symbol) {
  if (!valenceLimitEnabled() || symbol.empty()) return -1;
  return builtInAtomValenceLimitForSymbol(symbol);
}

void SetupAtomsDetailsPanel::applyDefaultAtomValenceLimit(atoms::Atom* atom) {
  if (atom) atom->valenceLimit = defaultAtomValenceLimitForSymbol(atom->symbol);
}

// The tolerance is absolute. Neighbouring floats between 8 and 16 lie about 9.5e-7 apart and still
// count as equal, but from 16 on the spacing is about 1.9e-6, so there any difference in mass
// counts as a change.
bool SetupAtomsDetailsPanel::isEquivalentAtom(const atoms::Atom& a, const atoms::Atom& b) {
  return a.number == b.number && a.symbol == b.symbol && a.name == b.name && a.color == b.color &&
         a.valenceLimit == b.valenceLimit && std::fabs(a.mass - b.mass) <= 1e-6f &&
         std::fabs(a.radius - b.radius) <= 1e-6f;
}

// With the setting off, a limit of 0 or more still reads as enabled, since a user can type one for
// a single atom; only a negative limit then reads as disabled.
QString SetupAtomsDetailsPanel::atomValenceLimitToolTipForSymbol(const std::string& symbol, std::int32_t limit) const {
  const std::int32_t reference = builtInAtomValenceLimitForSymbol(symbol);
  if (limit < 0 && !valenceLimitEnabled()) return tr("Disabled. Chemical reference: %1.").arg(reference);
  return tr("Enabled. Chemical reference: %1.").arg(reference);
}

void SetupAtomsDetailsPanel::initialize(const QString& atomText) {
  currentAtoms_.clear();
  rowTypes_.clear();
  initialAtoms_.clear();
  initialRowTypes_.clear();
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QStringList tokens = atomText.trimmed().split(blanks, Qt::SkipEmptyParts);
  const analyzer::UserAtoms& engine = AnalyzerUserAtoms();
  // Without element text the rows mirror the engine and keep its type numbers, gaps included:
  // types 1 and 3 land in rows 0 and 1.
  if (tokens.isEmpty()) {
    for (const auto& [type, atom] : engine) {
      // The size before push_back is the new atom's row, so the type has to be stored first.
      rowTypes_[static_cast<std::int32_t>(currentAtoms_.size())] = type;
      currentAtoms_.push_back(atom);
    }
  } else {
    std::uint32_t type = 0;
    for (const QString& token : tokens) {
      const std::string symbol = atoms::canonicalizeSymbol(token.toStdString());
      // A token that is no element is dropped before the counter moves, so the types of the
      // remaining tokens stay consecutive from 1.
      if (symbol.empty()) continue;
      ++type;
      atoms::Atom atom;
      // The engine's record of the same type and symbol comes first, so two types of one element
      // each keep their own mass and limit. Next comes an engine record with that symbol, and last
      // the library's element with the default limit.
      const auto sameType = engine.atoms.find(type);
      if (sameType != engine.atoms.end() && sameType->second.symbol == symbol) {
        atom = sameType->second;
      } else if (const atoms::Atom* bySymbol = engine.get(symbol)) {
        atom = *bySymbol;
      } else {
        atom = atoms::atomBySymbol(symbol);
        applyDefaultAtomValenceLimit(&atom);
      }
      rowTypes_[static_cast<std::int32_t>(currentAtoms_.size())] = type;
      currentAtoms_.push_back(atom);
    }
  }
  // The copy is taken before any edit; hasStateChanges() compares with it and a restore of the
  // whole table returns to it.
  initialAtoms_ = currentAtoms_;
  initialRowTypes_ = rowTypes_;
  setItems();
  ui_->restorePushButton->setEnabled(hasRestorableSelection());
}

// The row must exist in both containers: at() throws for a missing type, while the vector access
// is unchecked.
QString SetupAtomsDetailsPanel::storedText(int row, int column) const {
  const atoms::Atom& atom = currentAtoms_[static_cast<std::size_t>(row)];
  switch (column) {
    case TypeColumn:
      return QString::number(rowTypes_.at(row));
    case SymbolColumn:
      return QString::fromStdString(atom.symbol);
    case MassColumn:
      return massText(atom.mass);
    default:
      return QString::number(atom.valenceLimit);
  }
}

void SetupAtomsDetailsPanel::setItems() {
  QTableWidget* table = ui_->tableWidget;
  {
    // Without the blocker each setItem() would reach onItemChanged() as if the user had typed it,
    // while later rows still show old content.
    const QSignalBlocker blocker(table);
    table->setRowCount(static_cast<int>(rowTypes_.size()));
    for (const auto& [row, type] : rowTypes_) {
      for (int column = TypeColumn; column <= LimitColumn; ++column) {
        table->setItem(row, column, centred(storedText(row, column)));
      }
      const atoms::Atom& atom = currentAtoms_[static_cast<std::size_t>(row)];
      table->item(row, LimitColumn)->setToolTip(atomValenceLimitToolTipForSymbol(atom.symbol, atom.valenceLimit));
    }
  }
  // The blocked signals could not update the move and remove buttons, so it is done here.
  onCurrentItemChanged(table->currentItem());
}

// Puts the stored value back in the cell, so it must be called before the edit has touched
// currentAtoms_ or rowTypes_. The blocker keeps that write from being handled as another edit.
void SetupAtomsDetailsPanel::rejectEdit(QTableWidgetItem* item, const QString& title, const QString& text) {
  {
    const QSignalBlocker blocker(ui_->tableWidget);
    item->setText(storedText(item->row(), item->column()));
  }
  LOG_ERROR("{}: {}", title.toStdString(), text.toStdString());
  QMessageBox::critical(this, title, text, QMessageBox::Ok);
}

void SetupAtomsDetailsPanel::onItemChanged(QTableWidgetItem* item) {
  if (!item) return;
  const int row = item->row();
  // Rows without a stored atom are ignored, which also guards the unchecked access below.
  if (row < 0 || row >= static_cast<int>(currentAtoms_.size())) return;
  atoms::Atom& atom = currentAtoms_[static_cast<std::size_t>(row)];
  const QString text = item->text();
  const QString symbol = QString::fromStdString(atom.symbol);
  switch (item->column()) {
    case TypeColumn: {
      // An empty cell counts as type 0 and skips the parsing, but still has to pass the uniqueness
      // check.
      bool ok = text.isEmpty();
      const qulonglong value = ok ? 0 : text.toULongLong(&ok, 10);
      // The text is parsed as 64 bits so that 4294967296, one above the 32-bit limit, is refused
      // here instead of wrapping to 0 in the cast below.
      if (!ok || value > UINT32_MAX) {
        rejectEdit(item, tr("Setup Atom Failed"), tr("Set atom %1 type to %2 failed").arg(symbol, text));
        return;
      }
      for (const auto& [other, type] : rowTypes_) {
        // The row itself is skipped, so entering its present type again is no duplicate.
        if (other != row && type == value) {
          rejectEdit(item, tr("Duplicated Atom Type"),
                     tr("Atom type must be unique, but type %1 appears multiple times").arg(value));
          return;
        }
      }
      rowTypes_[row] = static_cast<std::uint32_t>(value);
      break;
    }
    case SymbolColumn: {
      const std::string canonical = atoms::canonicalizeSymbol(text.toStdString());
      if (canonical.empty()) {
        rejectEdit(item, tr("Invalid Atom Symbol"), tr("Atom symbol %1 is invalid, please check it!").arg(text));
        return;
      }
      // The new element's whole record: number, name, colour and radius as well as mass and limit.
      atom = atoms::atomBySymbol(canonical);
      // The library record brings the element's own limit; this replaces it with -1 when the
      // setting is off.
      applyDefaultAtomValenceLimit(&atom);
      // Unblocked, the mass text would come back through the mass case and overwrite the exact
      // mass with its six-digit form.
      const QSignalBlocker blocker(ui_->tableWidget);
      ui_->tableWidget->item(row, MassColumn)->setText(massText(atom.mass));
      QTableWidgetItem* limit = ui_->tableWidget->item(row, LimitColumn);
      limit->setText(QString::number(atom.valenceLimit));
      limit->setToolTip(atomValenceLimitToolTipForSymbol(atom.symbol, atom.valenceLimit));
      break;
    }
    case MassColumn: {
      bool ok = false;
      const float mass = text.toFloat(&ok);
      // Only a finite mass above 0 is usable by the engine.
      if (!ok || !std::isfinite(mass) || mass <= 0.0f) {
        rejectEdit(item, tr("Setup Atom Mass Failed"), tr("Set atom %1 mass to %2 failed").arg(symbol, text));
        return;
      }
      atom.mass = mass;
      break;
    }
    default: {
      // An empty cell stores 0, not the -1 of a missing default. Negative numbers are accepted.
      bool ok = text.isEmpty();
      const int limit = ok ? 0 : text.toInt(&ok, 10);
      if (!ok) {
        rejectEdit(item, tr("Set Atom Bond-Limited Failed"), tr("Set atom %1 valence to %2 failed").arg(symbol, text));
        return;
      }
      atom.valenceLimit = limit;
      break;
    }
  }
  // Reached only by accepted edits; a refused one has returned with the stored atoms unchanged.
  updateRestoreButtonState();
}

void SetupAtomsDetailsPanel::onItemEditStarted() {}

void SetupAtomsDetailsPanel::onCurrentItemChanged(QTableWidgetItem* item) {
  QTableWidget* table = ui_->tableWidget;
  // A current item alone is not enough: it can outlive its selection, and the buttons are offered
  // only while something is selected.
  const bool active = item && table->rowCount() > 0 && !table->selectedItems().isEmpty();
  ui_->upPushButton->setEnabled(active && item->row() > 0);
  ui_->downPushButton->setEnabled(active && item->row() < table->rowCount() - 1);
  ui_->removePushButton->setEnabled(active);
}

void SetupAtomsDetailsPanel::onItemSelectionChanged() {
  onCurrentItemChanged(ui_->tableWidget->currentItem());
  updateRestoreButtonState();
}

void SetupAtomsDetailsPanel::updateRestoreButtonState() {
  ui_->restorePushButton->setEnabled(hasRestorableSelection());
}

bool SetupAtomsDetailsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->tableWidget->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A press on the empty area below or beside the cells clears both selection and current item.
    if (!ui_->tableWidget->itemAt(mouse->position().toPoint())) {
      ui_->tableWidget->clearSelection();
      ui_->tableWidget->setCurrentItem(nullptr);
      // Called directly, because no signal comes when nothing was current or selected before.
      onCurrentItemChanged(nullptr);
      updateRestoreButtonState();
    }
  }
  // The press is passed on, so normal selection and editing go on working.
  return QDialog::eventFilter(watched, event);
}

// Type and atom move together, so each atom keeps its type and the engine gets the same pairs in
// accept(). A new order still counts as a change in hasStateChanges().
void SetupAtomsDetailsPanel::swapRows(int row, int other) {
  std::swap(currentAtoms_[static_cast<std::size_t>(row)], currentAtoms_[static_cast<std::size_t>(other)]);
  std::swap(rowTypes_[row], rowTypes_[other]);
}

void SetupAtomsDetailsPanel::onMoveItemUpRequested() {
  QTableWidgetItem* current = ui_->tableWidget->currentItem();
  if (!current || current->row() <= 0) {
    LOG_ERROR("Failed: {}, return", "");
    return;
  }
  // Row and column are copied before setItems(), which replaces the items and deletes the one
  // `current` points to.
  const int row = current->row();
  const int column = current->column();
  swapRows(row, row - 1);
  setItems();
  // The current cell follows the moved atom, so repeated clicks keep moving the same one.
  ui_->tableWidget->setCurrentCell(row - 1, column);
  updateRestoreButtonState();
}

void SetupAtomsDetailsPanel::onMoveItemDownRequested() {
  QTableWidgetItem* current = ui_->tableWidget->currentItem();
  if (!current || current->row() >= ui_->tableWidget->rowCount() - 1) {
    LOG_ERROR("Failed: {}, return", "");
    return;
  }
  const int row = current->row();
  const int column = current->column();
  swapRows(row, row + 1);
  setItems();
  // As when moving up, the current cell follows the atom to its new row.
  ui_->tableWidget->setCurrentCell(row + 1, column);
  updateRestoreButtonState();
}

void SetupAtomsDetailsPanel::onAddItemRequested() {
  const int row = static_cast<int>(rowTypes_.size());
  std::uint32_t type = 1;
  // One above the highest type in use: types 1, 2 and 5 give 6, and an empty table gives 1. Gaps
  // are not filled.
  for (const auto& [existingRow, existingType] : rowTypes_) type = std::max(type, existingType + 1);
  atoms::Atom placeholder;
  placeholder.valenceLimit = defaultAtomValenceLimitForSymbol(placeholder.symbol);
  currentAtoms_.push_back(placeholder);
  rowTypes_[row] = type;
  QTableWidget* table = ui_->tableWidget;
  {
    const QSignalBlocker blocker(table);
    table->setRowCount(row + 1);
    for (int column = TypeColumn; column <= LimitColumn; ++column) table->setItem(row, column, centred(storedText(row, column)));
    table->item(row, LimitColumn)->setToolTip(atomValenceLimitToolTipForSymbol(placeholder.symbol, placeholder.valenceLimit));
  }
  // Done after the blocker has ended, so that the signals of the new current cell update the
  // buttons.
  table->setCurrentCell(row, TypeColumn);
  updateRestoreButtonState();
}

void SetupAtomsDetailsPanel::onRemoveItemRequested() {
  QTableWidget* table = ui_->tableWidget;
  const QList<QTableWidgetItem*> selected = table->selectedItems();
  if (table->rowCount() == 0 || selected.isEmpty()) return;
  // Read before the rows are rebuilt, to place the cursor near the removed row afterwards.
  const int currentRow = table->currentRow();
  std::set<int, std::greater<>> rows;
  // Several selected cells of one row count once, and a single selected cell is enough to remove
  // its row.
  for (const QTableWidgetItem* item : selected) rows.insert(item->row());
  std::vector<atoms::Atom> atomsLeft;
  std::map<std::int32_t, std::uint32_t> typesLeft;
  for (int row = 0; row < static_cast<int>(currentAtoms_.size()); ++row) {
    if (rows.count(row)) continue;
    // The rows left are renumbered without gaps but keep their types: removing row 1 of types 1,
    // 2, 3 leaves types 1 and 3 in rows 0 and 1.
    typesLeft[static_cast<std::int32_t>(atomsLeft.size())] = rowTypes_[row];
    atomsLeft.push_back(currentAtoms_[static_cast<std::size_t>(row)]);
  }
  currentAtoms_ = std::move(atomsLeft);
  rowTypes_ = std::move(typesLeft);
  setItems();
  // An empty table would give std::clamp an upper bound of -1, below its lower bound, which is
  // undefined. Otherwise, removing the last of four rows moves the cursor from row 3 to row 2.
  if (!rowTypes_.empty()) {
    table->setCurrentCell(std::clamp(currentRow, 0, static_cast<int>(rowTypes_.size()) - 1), TypeColumn);
  }
  updateRestoreButtonState();
}

void SetupAtomsDetailsPanel::onRestoreItemRequested() {
  QTableWidget* table = ui_->tableWidget;
  const QList<QTableWidgetItem*> selected = table->selectedItems();
  // In a table with one row, selecting that whole row already counts as every cell, so rows
  // removed since opening come back as well.
  if (!selected.isEmpty() && selected.size() == table->rowCount() * table->columnCount()) {
    // Every cell: back to the rows shown at opening.
    currentAtoms_ = initialAtoms_;
    rowTypes_ = initialRowTypes_;
  } else {
    // In a partial selection only mass and limit cells are reset, to the defaults of the symbol
    // the row has now and not to the values at opening; type and symbol cells are left alone.
    for (const QTableWidgetItem* item : selected) {
      atoms::Atom& atom = currentAtoms_[static_cast<std::size_t>(item->row())];
      if (item->column() == MassColumn) atom.mass = libraryAtom(atom.symbol).mass;
      if (item->column() == LimitColumn) atom.valenceLimit = defaultAtomValenceLimitForSymbol(atom.symbol);
    }
  }
  // Comes last because it deletes the items in `selected`.
  setItems();
  updateRestoreButtonState();
}

bool SetupAtomsDetailsPanel::hasStateChanges() const {
  // Equal sizes are checked first, because the loop reads initialAtoms_ at the same row without a
  // bounds check.
  if (currentAtoms_.size() != initialAtoms_.size() || rowTypes_.size() != initialRowTypes_.size()) return true;
  for (const auto& [row, type] : rowTypes_) {
    const auto initial = initialRowTypes_.find(row);
    if (initial == initialRowTypes_.end() || initial->second != type) return true;
    if (!isEquivalentAtom(currentAtoms_[static_cast<std::size_t>(row)], initialAtoms_[static_cast<std::size_t>(row)])) {
      return true;
    }
  }
  return false;
}

// Offers Restore only when it would change something. It splits whole-table and partial selections
// as onRestoreItemRequested() does, so the two must be changed together.
bool SetupAtomsDetailsPanel::hasRestorableSelection() const {
  const QTableWidget* table = ui_->tableWidget;
  const QList<QTableWidgetItem*> selected = table->selectedItems();
  if (selected.isEmpty() || table->rowCount() == 0) return false;
  if (selected.size() == table->rowCount() * table->columnCount()) return hasStateChanges();
  for (const QTableWidgetItem* item : selected) {
    const atoms::Atom& atom = currentAtoms_[static_cast<std::size_t>(item->row())];
    if (item->column() == MassColumn && std::fabs(atom.mass - libraryAtom(atom.symbol).mass) > 1e-6f) return true;
    if (item->column() == LimitColumn && atom.valenceLimit != defaultAtomValenceLimitForSymbol(atom.symbol)) return true;
  }
  return false;
}

void SetupAtomsDetailsPanel::accept() {
  // The rows are gathered in a local map first, so a refused row leaves the engine's atoms as they
  // were and the dialog open.
  analyzer::UserAtoms rows;
  for (const auto& [row, type] : rowTypes_) {
    // An added row keeps the placeholder "X" until the user names its element.
    const std::string& symbol = currentAtoms_[static_cast<std::size_t>(row)].symbol;
    if (!atoms::validSymbol(symbol)) {
      const QString title = tr("Invalid Atom Symbol");
      const QString text =
          tr("Row %1 (type %2) has the symbol %3, which is no element: enter an element symbol "
             "or delete the row")
              .arg(row + 1)
              .arg(type)
              .arg(QString::fromStdString(symbol));
      LOG_ERROR("{}: {}", title.toStdString(), text.toStdString());
      QMessageBox::critical(this, title, text, QMessageBox::Ok);
      // Moves the cursor to the symbol that has to be corrected.
      ui_->tableWidget->setCurrentCell(row, SymbolColumn);
      return;
    }
    // try_emplace() keeps the first atom of a type and reports a second one by returning false.
    if (!rows.try_emplace(type, currentAtoms_[static_cast<std::size_t>(row)]).second) {
      const QString text = tr("Atom type must be unique, but type %1 appears multiple times").arg(type);
      LOG_ERROR("{}: {}", "Repeated Atom Types", text.toStdString());
      QMessageBox::critical(this, tr("Repeated Atom Types"), text, QMessageBox::Ok);
      return;
    }
  }
  // The engine's former atoms move into `rows` and are released when this method returns.
  AnalyzerMutableUserAtoms().swap(rows);
  currentAtoms_.clear();
  rowTypes_.clear();
  QDialog::accept();
}

void SetupAtomsDetailsPanel::reject() {
  // Only the button box's Cancel drops the rows here. Escape or closing the window arrives without
  // that sender, and the rows then stay until the next initialize() clears them.
  if (sender() == ui_->buttonBox) {
    currentAtoms_.clear();
    rowTypes_.clear();
  }
  QDialog::reject();
}

}  // namespace gui::internal
