/*
 * Shows one group of project facts at a time in a table, chosen by a combo box.
 * onProcessFinished() refills the combo box with its signals blocked and shows the atoms itself;
 * later choices go through onCurrentItemTextChanged() to one of the set methods. Each of these
 * reads the engine's current state and rebuilds the same shared table, so it has to set the row
 * and column counts, the headings and the row header's visibility itself. alignCells() follows
 * each rebuild because the cells are new.
 */
#include "gui/widgets/information_widget.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analyzer/exports.h"
#include "gui/formatters.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

// The C library's %g with precision 6.
QString real(double value) { return QString::asprintf("%g", value); }

// The 64-bit parameter lets large counts and timesteps, such as 3000000000, print in full.
QString number(std::uint64_t value) { return QString::number(value); }

}  // namespace

InformationWidget::InformationWidget(QWidget* parent, const QString& title) : QWidget(parent) { setupUi(title); }

void InformationWidget::setupUi(const QString& title) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 15, 0, 0);
  layout->setSpacing(8);
  auto* form = new QFormLayout();
  form->setContentsMargins(5, 0, 5, 0);
  itemComboBox = new QComboBox(this);
  form->addRow(new QLabel(tr("Item: "), this), itemComboBox);
  layout->addLayout(form);
  // The slot uses infoTable, which is created below; the combo box is still empty and emits
  // nothing in between.
  if (!connect(itemComboBox, &QComboBox::currentTextChanged, this, &InformationWidget::onCurrentItemTextChanged)) {
    LOG_ERROR("Failed: {}", "connect failed");
    std::abort();
  }
  infoTable = new QTableWidget(this);
  infoTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  infoTable->setMinimumHeight(180);
  infoTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The columns share the full width of the table, which is why the horizontal scroll bar can be
  // switched off below.
  infoTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  infoTable->horizontalHeader()->setStretchLastSection(true);
  infoTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  infoTable->verticalHeader()->setMinimumSectionSize(26);
  infoTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(infoTable, 1);
}

void InformationWidget::clearProjectState() {
  // Without the blocker, clearing would emit an empty text, which onCurrentItemTextChanged() logs
  // as unsupported.
  const QSignalBlocker blocker(itemComboBox);
  itemComboBox->clear();
  // Removes the cells only; the next two calls take away the rows and columns with their headings.
  infoTable->clearContents();
  infoTable->setRowCount(0);
  infoTable->setColumnCount(0);
}

void InformationWidget::onProcessFinished() {
  clearProjectState();
  {
    // The first item added becomes current and would start a rebuild in the middle of the filling.
    const QSignalBlocker blocker(itemComboBox);
    itemComboBox->addItems({tr("Atoms"), tr("Timesteps"), tr("Temperature"), tr("PhaseCarbonNumber")});
    const auto& box = AnalyzerSimulator().cellBox;
    // The box is offered only if it has a positive length along all three axes; with all bounds at
    // 0, or one flat axis, the entry is left out.
    if (box.xlo < box.xhi && box.ylo < box.yhi && box.zlo < box.zhi) itemComboBox->addItem(tr("CellBox"));
    itemComboBox->setCurrentIndex(0);
  }
  // The blocked signals brought no rebuild, so the table for index 0, Atoms, is filled by hand.
  setAtoms();
  alignCells();
}

// The choice is recognised by its translated text, so each tr() string here has to equal the one
// added in onProcessFinished(). A new item needs a change in both places.
void InformationWidget::onCurrentItemTextChanged(const QString& text) {
  if (text == tr("CellBox")) {
    setBox();
  } else if (text == tr("Atoms")) {
    setAtoms();
  } else if (text == tr("PhaseCarbonNumber")) {
    setPhaseCarbon();
  } else if (text == tr("Timesteps")) {
    setTimestep();
  } else if (text == tr("Temperature")) {
    setTemperature();
  } else {
    LOG_CRITICAL("Unsupported item: {}", text);
  }
  alignCells();
}

void InformationWidget::alignCells() {
  for (int row = 0; row < infoTable->rowCount(); ++row) {
    for (int column = 0; column < infoTable->columnCount(); ++column) {
      // item() returns null for a cell that was never set.
      if (QTableWidgetItem* item = infoTable->item(row, column)) item->setTextAlignment(Qt::AlignCenter);
    }
  }
}

void InformationWidget::setAtoms() {
  const auto& atoms = AnalyzerAtomsContainer();
  // One row per atom type, not per atom.
  const int rows = static_cast<int>(atoms.typeToAtom.size());
  infoTable->clearContents();
  infoTable->setRowCount(rows);
  // Row positions, one label per row whatever the number of types.
  QStringList labels;
  for (int row = 0; row < rows; ++row) labels << QString::number(row);
  infoTable->setVerticalHeaderLabels(labels);
  infoTable->verticalHeader()->setVisible(true);
  infoTable->setColumnCount(4);
  infoTable->setHorizontalHeaderLabels({tr("Type"), tr("Symbol"), tr("Mass"), tr("Number")});
  // Counts positions separately from the types: types 1 and 3 fill rows 0 and 1, and the first
  // column shows the type itself.
  int row = 0;
  for (const auto& [type, atom] : atoms.typeToAtom) {
    std::uint64_t count = 0;
    // Goes through all atoms once for each type: with atoms 1 and 2 of type 1 and atom 3 of type
    // 2, the counts are 2 and 1. A type that no atom uses shows 0.
    for (const auto& [id, idType] : atoms.idToType) count += idType == type ? 1 : 0;
    // setItem() hands the new cell to the table, which deletes it when the contents are cleared.
    infoTable->setItem(row, 0, new QTableWidgetItem(number(type)));
    // A type without an atom record keeps its row, with symbol and mass blank.
    infoTable->setItem(row, 1, new QTableWidgetItem(atom ? QString::fromStdString(atom->symbol) : QString()));
    infoTable->setItem(row, 2, new QTableWidgetItem(atom ? real(static_cast<double>(atom->mass)) : QString()));
    infoTable->setItem(row, 3, new QTableWidgetItem(number(count)));
    ++row;
  }
}

void InformationWidget::setTimestep() {
  // These are the filter values held in the options, not the timesteps stored in the simulator.
  const auto& filter = AnalyzerOptions().timestepFilter;
  infoTable->clearContents();
  infoTable->setRowCount(1);
  // Hidden for a single row; setters with meaningful row headings have to switch it on again.
  infoTable->verticalHeader()->setVisible(false);
  infoTable->setColumnCount(3);
  infoTable->setHorizontalHeaderLabels({tr("Start"), tr("Stop"), tr("Step")});
  infoTable->setItem(0, 0, new QTableWidgetItem(number(filter.start)));
  infoTable->setItem(0, 1, new QTableWidgetItem(number(filter.stop)));
  infoTable->setItem(0, 2, new QTableWidgetItem(number(filter.step)));
}

void InformationWidget::setTemperature() {
  const auto& temperature = AnalyzerOptions().temperature;
  const std::size_t n = AnalyzerSimulator().timesteps.size();
  const float a = temperature.initial;
  const float b = temperature.terminal;
  // The temperature change per timestep: 300 to 1300 over 100 timesteps gives 10, and a falling
  // temperature gives a negative value. With no timesteps the whole difference is shown, which
  // avoids a division by 0.
  const float interval = n == 0 ? b - a : (b - a) / static_cast<float>(n);
  infoTable->clearContents();
  infoTable->setRowCount(1);
  infoTable->verticalHeader()->setVisible(false);
  infoTable->setColumnCount(3);
  infoTable->setHorizontalHeaderLabels({tr("Initial"), tr("Terminal"), tr("Interval")});
  infoTable->setItem(0, 0, new QTableWidgetItem(real(a)));
  infoTable->setItem(0, 1, new QTableWidgetItem(real(b)));
  infoTable->setItem(0, 2, new QTableWidgetItem(real(interval)));
}

void InformationWidget::setPhaseCarbon() {
  const auto& phases = AnalyzerOptions().phasePartition;
  infoTable->clearContents();
  infoTable->setRowCount(3);
  infoTable->setVerticalHeaderLabels({tr("Gas"), tr("Liquid"), tr("Solid")});
  infoTable->verticalHeader()->setVisible(true);
  infoTable->setColumnCount(2);
  infoTable->setHorizontalHeaderLabels({tr("Low(included)"), tr("High(excluded)")});
  // Each limit is used twice, as the excluded end of one phase and the included start of the next,
  // so the phases meet without gap or overlap. With liquidFrom 5 and solidFrom 17, gas is 0 to 5,
  // liquid 5 to 17 and solid starts at 17; a count of 5 is liquid.
  const QString liquid = number(phases.liquidFrom);
  const QString solid = number(phases.solidFrom);
  infoTable->setItem(0, 0, new QTableWidgetItem(QStringLiteral("0")));
  infoTable->setItem(0, 1, new QTableWidgetItem(liquid));
  infoTable->setItem(1, 0, new QTableWidgetItem(liquid));
  infoTable->setItem(1, 1, new QTableWidgetItem(solid));
  infoTable->setItem(2, 0, new QTableWidgetItem(solid));
  // The solid phase has no upper limit, so a sign stands in place of a number.
  infoTable->setItem(2, 1, new QTableWidgetItem(QStringLiteral("~")));
}

void InformationWidget::setBox() {
  const auto& box = AnalyzerSimulator().cellBox;
  infoTable->clearContents();
  infoTable->setRowCount(3);
  infoTable->setVerticalHeaderLabels({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
  infoTable->verticalHeader()->setVisible(true);
  infoTable->setColumnCount(2);
  infoTable->setHorizontalHeaderLabels({tr("Low"), tr("High")});
  // The row order has to match the X, Y, Z headings set above; the first value of each pair is the
  // low bound.
  const double bounds[3][2] = {{box.xlo, box.xhi}, {box.ylo, box.yhi}, {box.zlo, box.zhi}};
  for (int row = 0; row < 3; ++row) {
    infoTable->setItem(row, 0, new QTableWidgetItem(real(bounds[row][0])));
    infoTable->setItem(row, 1, new QTableWidgetItem(real(bounds[row][1])));
  }
}

}  // namespace gui::internal
