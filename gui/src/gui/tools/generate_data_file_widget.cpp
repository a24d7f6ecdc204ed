/*
 * Turns a .car/.mdf pair into a LAMMPS data file in two stages. First a worker thread fills
 * runContents_; on success that record moves into contents_, and a dialog lets the user rename,
 * split and merge the atom type groups. Confirming there writes the groups back numbered from 1
 * without gaps and emits a signal that makes the panel format contents_, write the file and show
 * the text. The Update button repeats the formatting with other options. The path of the run and
 * the path of the last written text are kept apart from the input field, so later edits to that
 * field do not redirect them.
 */
#include "gui/tools/generate_data_file_widget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTimer>

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "analyzer/exports.h"
#include "gui/file_stream.h"
#include "gui/formatters.h"
#include "gui/location.h"
#include "gui/table/table_utils.h"
#include "gui/task_threads.h"
#include "gui/tools/struct2data_reference_text.h"
#include "gui/tools/tool_file_writer.h"
#include "gui/utils/checked_connect.h"
#include "gui/window_utils.h"
#include "tellog/tellog.h"
#include "ui_confirm_data_context_widget.h"
#include "ui_generate_data_file_widget.h"

namespace gui::internal {

namespace {

// An unsigned decimal number that fits into 32 bits: digits only, leading zeros allowed.
std::optional<std::uint32_t> parseAtomId(const QString& text) {
  // The digit check comes first because toULongLong alone would also take signs and surrounding
  // blanks. "007" gives 7, while 4294967296 is one too large for 32 bits, and a number beyond 64
  // bits clears ok.
  if (text.isEmpty()) return std::nullopt;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  }
  bool ok = false;
  const qulonglong value = text.toULongLong(&ok, 10);
  if (!ok || value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// Unreadable text and a typed 0 give the same result, so callers that must tell them apart use
// parseAtomId.
std::uint32_t atomIdOrZero(const QString& text) { return parseAtomId(text).value_or(0); }

void showCritical(QWidget* parent, const QString& title, const QString& text) {
  LOG_ERROR("{}: {}", title, text);
  QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

// A number in general notation taking the whole token, finite as a float; no leading "+".
std::optional<float> parseShiftToken(const std::string& token) {
  float value = 0.0f;
  const char* end = token.data() + token.size();
  // from_chars ignores the locale, so the decimal sign is a point: "1,5" stops at the comma and
  // fails the end test. "1e50" is out of range for a float, and "inf" parses but is stopped by
  // isfinite.
  const auto [ptr, error] = std::from_chars(token.data(), end, value, std::chars_format::general);
  if (error != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string shiftText(const std::vector<float>& shift) {
  std::ostringstream out;
  for (std::size_t index = 0; index < shift.size(); ++index) out << (index ? " " : "") << shift[index];
  return out.str();
}

QString normalizedLineEnds(QString text) {
  // The pairs must go first; otherwise the second replacement would turn each "\r\n" into two line
  // ends.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// How many missing force-field terms the warning names; it counts the rest.
constexpr std::size_t kNamedIgnoredTerms = 10;

using AtomGroups = std::map<std::uint32_t, std::vector<analyzer::AtomItem>>;

// The ids that numbering the groups 1..N in id order changes, as (old id, new id).
std::vector<std::pair<std::uint32_t, std::uint32_t>> renumberedIds(const AtomGroups& groups) {
  // The map yields ids in ascending order, so next is the position each group will get: ids 1, 3,
  // 7 give (3,2) and (7,3). A list without gaps from 1 gives no moves. writeBack counts the groups
  // in the same way, which keeps the announced numbers and the applied ones equal.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> moves;
  std::uint32_t next = 1;
  for (const auto& entry : groups) {
    if (entry.first != next) moves.emplace_back(entry.first, next);
    ++next;
  }
  return moves;
}

void setMonospace(QWidget* editor) {
  QFont font = editor->font();
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  editor->setFont(font);
}

}  // namespace

// ---------------------------------------------------------------------------
// AtomsTableWidget

AtomsTableWidget::AtomsTableWidget(QWidget* parent) : QTableWidget(parent) {
  // Column 0 has a check box whose text is the atom id, so the id is read from the box and not
  // from a table item. Columns 1 to 3 are ordinary items for symbol, mass and names.
  setColumnCount(4);
  setAtomHeaders();
}

AtomsTableWidget::~AtomsTableWidget() = default;

// Kept apart from the constructor because QTableWidget::clear() drops the labels as well, and
// setTableValues has to set them again.
void AtomsTableWidget::setAtomHeaders() {
  setHorizontalHeaderLabels({tr("Id"), tr("Symbol"), tr("Mass"), tr("Name")});
}

// Compares the numbers, not the texts, so "07" conflicts with 7. The row itself is left out, which
// makes typing its present id again acceptable.
bool AtomsTableWidget::isAtomIdConflicted(int row, const QString& id) const {
  const std::uint32_t value = atomIdOrZero(id);
  for (int other = 0; other < rowCount(); ++other) {
    if (other == row) continue;
    const QCheckBox* box = getTableCheckBox(this, other, 0);
    if (box && atomIdOrZero(box->text()) == value) return true;
  }
  return false;
}

void AtomsTableWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableWidget::mouseDoubleClickEvent(event);
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid() || index.column() != 0) return;
  const int row = index.row();
  QCheckBox* box = getTableCheckBox(this, row, 0);
  if (!box) return;
  // Read before the box is changed, because the signal below needs both the old id and the new
  // one.
  const std::uint32_t oldId = atomIdOrZero(box->text());

  bool accepted = false;
  const QString answer = QInputDialog::getText(this, tr("Update Atom Id"), tr("Enter new atom id"),
                                               QLineEdit::Normal, box->text(), &accepted)
                             .trimmed();
  if (!accepted || answer.isEmpty()) return;
  const auto newId = parseAtomId(answer);
  if (!newId) {
    showCritical(this, tr("Invalid Atom ID"),
                 tr("The text %1 is not a valid atom ID, no changes will be made.").arg(answer));
    return;
  }
  // Must pass before the id is announced: renameGroup moves the group to the new key and relies on
  // that key being free.
  if (isAtomIdConflicted(row, answer)) {
    showCritical(this, tr("Conflicted Atom ID"),
                 tr("The atom ID %1 already exists, no changes will be made.").arg(answer));
    return;
  }
  box->setText(answer);
  // Ids above 2147483647 turn negative in the signal's int and are cast back by the receiver:
  // 4294967295 travels as -1 and arrives unchanged.
  emit atomIdChanged(static_cast<int>(oldId), static_cast<int>(*newId));
}

// ---------------------------------------------------------------------------
// ConfirmDataContextWidget

ConfirmDataContextWidget::ConfirmDataContextWidget(analyzer::GenerateDataContents* contents, QWidget* parent)
    : QDialog(parent),
      contents_(contents),
      mapper_(contents->text.mapper),
      table_(new AtomsTableWidget(nullptr)),
      ui_(new Ui::ConfirmDataContextWidget) {
  ui_->setupUi(this);
  setWindowIcon(applicationWindowIcon());
  table_->horizontalHeader()->setStretchLastSection(true);
  ui_->tableLayout->addWidget(table_);
  setupSlots();
  showRenumbering();
}

ConfirmDataContextWidget::~ConfirmDataContextWidget() { delete ui_; }

void ConfirmDataContextWidget::setupSlots() {
  mustConnect(connect(ui_->expendPushButton, &QPushButton::clicked, this,
                      [this] { updateTable(UpdateTableType::Expand); }));
  mustConnect(connect(ui_->mergePushButton, &QPushButton::clicked, this,
                      [this] { updateTable(UpdateTableType::Merge); }));
  mustConnect(
      connect(table_, &AtomsTableWidget::atomIdChanged, this, &ConfirmDataContextWidget::renameGroup));
  mustConnect(
      connect(ui_->buttonBox, &QDialogButtonBox::accepted, this, &ConfirmDataContextWidget::onAccepted));
}

// Starts over from the given contents and blocks in exec() until the dialog is closed. When the
// user confirms, the confirmed signal has already been handled by the time this returns. The
// contents must stay alive while the dialog may still use the pointer.
void ConfirmDataContextWidget::updateDataContents(analyzer::GenerateDataContents* contents) {
  if (!contents) {
    LOG_ERROR("Failed: {}, return", "");
    return;
  }
  contents_ = contents;
  mapper_ = contents->text.mapper;
  updateTable(UpdateTableType::Reset);
  exec();
}

void ConfirmDataContextWidget::updateTable(UpdateTableType type) {
  switch (type) {
    case UpdateTableType::Reset:
      setTableValues(contents_->text.mapper);
      break;
    case UpdateTableType::Expand:
      expandCheckedGroups();
      break;
    case UpdateTableType::Merge:
      mergeCheckedGroups();
      break;
  }
}

// Rebuilds all rows from the groups, one row per group in ascending id order, so the check marks
// start out clear. The row shows symbol and mass of the group's first member but the names of all
// members.
void ConfirmDataContextWidget::setTableValues(const analyzer::AtomItemsMapper& mapper) {
  table_->clear();
  table_->setAtomHeaders();
  table_->setRowCount(static_cast<int>(mapper.merged_items.size()));
  int row = 0;
  for (const auto& [id, items] : mapper.merged_items) {
    createTableCellCheckBox(table_, row, 0, QString::number(id), false, Qt::AlignCenter);
    // A group without members gets a default item, since front() on an empty vector is undefined.
    const analyzer::AtomItem first = items.empty() ? analyzer::AtomItem{} : items.front();
    auto* symbol = new QTableWidgetItem(QString::fromStdString(first.symbol));
    symbol->setTextAlignment(Qt::AlignCenter);
    table_->setItem(row, 1, symbol);
    auto* mass = new QTableWidgetItem(QString::number(first.mass, 'f', 6));
    mass->setTextAlignment(Qt::AlignCenter);
    table_->setItem(row, 2, mass);
    QStringList names;
    for (const auto& item : items) names << QString::fromStdString(item.type_name);
    auto* name = new QTableWidgetItem(names.join(QLatin1Char(',')));
    name->setTextAlignment(Qt::AlignCenter);
    // Without flags the joined names cannot be edited or selected; symbol and mass keep their
    // default flags and stay editable.
    name->setFlags(Qt::NoItemFlags);
    table_->setItem(row, 3, name);
    ++row;
  }
  showRenumbering();
}

// The ids come in row order, so the first one belongs to the topmost checked row;
// mergeCheckedGroups makes that group its target.
std::vector<std::uint32_t> ConfirmDataContextWidget::getCheckedAtomItemIds() const {
  std::vector<std::uint32_t> ids;
  for (int row = 0; row < table_->rowCount(); ++row) {
    const QCheckBox* box = getTableCheckBox(table_, row, 0);
    if (box && box->isChecked()) ids.push_back(atomIdOrZero(box->text()));
  }
  return ids;
}

// Splits each checked group into single atoms. The first member keeps the group's id and the
// others take the lowest free ids: with groups 1 (a, b, c) and 2 (d) and 1 checked, a stays at 1,
// b gets 3 and c gets 4.
void ConfirmDataContextWidget::expandCheckedGroups() {
  const auto checked = getCheckedAtomItemIds();
  if (checked.empty()) return;
  auto& groups = mapper_.merged_items;
  // Shared by all checked groups and never reset: expanding frees no id, so the ids below the
  // counter remain taken.
  std::uint32_t counter = 1;
  for (const std::uint32_t id : checked) {
    const auto group = groups.find(id);
    if (group == groups.end() || group->second.size() <= 1) continue;
    // The tail is copied before the group is cut to one member, as the cut destroys those items.
    // Adding to the map later does not disturb the iterator to this group.
    const std::vector<analyzer::AtomItem> split(group->second.begin() + 1, group->second.end());
    group->second.resize(1);
    for (const auto& item : split) {
      while (groups.count(counter)) ++counter;
      groups.emplace(counter, std::vector<analyzer::AtomItem>{item});
    }
  }
  setTableValues(mapper_);
}

// Moves the members of the checked groups into the first checked one and removes the others. With
// 2, 3 and 5 checked, group 2 ends up with all their members, and ids 3 and 5 become gaps that OK
// closes later.
void ConfirmDataContextWidget::mergeCheckedGroups() {
  const auto checked = getCheckedAtomItemIds();
  if (checked.empty()) return;
  auto& groups = mapper_.merged_items;
  // The set compares masses exactly, so 12.011 and 12.0112 already count as two and bring up the
  // question. Nothing has been changed at this point, so declining leaves the groups as they were.
  std::set<double> masses;
  for (const std::uint32_t id : checked) {
    if (const auto group = groups.find(id); group != groups.end()) {
      for (const auto& item : group->second) masses.insert(item.mass);
    }
  }
  if (masses.size() >= 2) {
    QStringList texts;
    for (const double mass : masses) texts << QString::number(mass, 'g', 6);
    const auto answer = QMessageBox::question(
        this, tr("Confirm Merge of Multiple Atoms"),
        tr("The selected atoms have different atomic masses (%1). Do you want to proceed with merging them?")
            .arg(texts.join(QLatin1Char(' '))),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
  }
  const auto target = groups.find(checked.front());
  if (target != groups.end()) {
    for (std::size_t index = 1; index < checked.size(); ++index) {
      const auto other = groups.find(checked[index]);
      // Skips ids without a group, and the target itself: inserting a vector's own range into it
      // is not allowed, and the erase would remove the merged group.
      if (other == groups.end() || other == target) continue;
      target->second.insert(target->second.end(), other->second.begin(), other->second.end());
      groups.erase(other);
    }
  }
  setTableValues(mapper_);
}

// Moves the map node to its new key without copying the members. The new id must be free, because
// a node that cannot be inserted is destroyed along with its group. The table is not rebuilt: its
// check box already shows the new id, and the row keeps its place until the next rebuild.
void ConfirmDataContextWidget::renameGroup(int oldId, int newId) {
  const auto from = static_cast<std::uint32_t>(oldId);
  const auto to = static_cast<std::uint32_t>(newId);
  if (from == to) return;
  auto node = mapper_.merged_items.extract(from);
  if (node.empty()) return;
  node.key() = to;
  mapper_.merged_items.insert(std::move(node));
  showRenumbering();
}

// Tells the user in advance what writeBack will do to the ids. It has to be called after each
// change to the keys of mapper_; with groups 2 and 3 left, it announces that 2 becomes 1 and 3
// becomes 2.
void ConfirmDataContextWidget::showRenumbering() {
  const auto moves = renumberedIds(mapper_.merged_items);
  QStringList texts;
  for (const auto& [from, to] : moves) texts << tr("%1 becomes %2").arg(from).arg(to);
  ui_->renumberLabel->setText(
      moves.empty() ? QString()
                    : tr("LAMMPS numbers atom types from 1 without gaps, so OK renumbers them: %1.")
                          .arg(texts.join(QStringLiteral(", "))));
  ui_->renumberLabel->setVisible(!moves.empty());
}

// Checks the mass in each row before anything is stored. The first bad one is reported and leaves
// the dialog open with contents_ unchanged.
void ConfirmDataContextWidget::onAccepted() {
  for (int row = 0; row < table_->rowCount(); ++row) {
    const QTableWidgetItem* cell = table_->item(row, 2);
    const QString text = cell ? cell->text() : QString();
    bool ok = false;
    const double mass = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(mass) && mass > 0.0) continue;
    const QCheckBox* box = getTableCheckBox(table_, row, 0);
    showCritical(
        this, tr("Invalid Atom Mass"),
        tr("The mass \"%1\" of atom %2 is not a number above 0.").arg(text, box ? box->text() : QString()));
    return;
  }
  // Hides the dialog before the confirmed signal starts the formatting. exec() returns only after
  // this slot has ended, so writeBack and the slots it calls directly run first.
  accept();
  writeBack();
}

// Stores the edited groups and table cells in contents_, then renumbers both maps. The cells are
// read under the ids shown in the table, which are still the keys of the groups at that point, so
// the renumbering has to come second.
void ConfirmDataContextWidget::writeBack() {
  auto& mapper = contents_->text.mapper;
  // mapper_ is left with the previous groups; the next updateDataContents replaces them.
  std::swap(mapper.merged_items, mapper_.merged_items);
  mapper.atom_items.clear();
  for (int row = 0; row < table_->rowCount(); ++row) {
    const QCheckBox* box = getTableCheckBox(table_, row, 0);
    const std::uint32_t id = box ? atomIdOrZero(box->text()) : 0;
    const auto text = [this, row](int column) {
      const QTableWidgetItem* cell = table_->item(row, column);
      return cell ? cell->text() : QString();
    };
    analyzer::AtomItem item;
    item.id = id;
    item.mass = text(2).trimmed().toDouble();
    // Column 3 shows the joined member names, so a merged group's item has a type name such as
    // "c,c1".
    item.type_name = text(3).toStdString();
    item.symbol = text(1).toStdString();
    mapper.atom_items[id] = item;
  }

  // LAMMPS wants the atom types numbered 1..N: gaps left by Merge and renamed ids are closed here.
  AtomGroups groups;
  // The renumbered entries go into new maps because a new id may still be in use as an old one:
  // with ids 0 and 1, group 0 becomes 1 while the old 1 is still waiting to become 2.
  std::map<std::uint32_t, analyzer::AtomItem> items;
  std::string moves;
  for (const auto& [from, to] : renumberedIds(mapper.merged_items)) {
    moves += fmt::format("{}{}->{}", moves.empty() ? "" : " ", from, to);
  }
  std::uint32_t next = 1;
  for (auto& [id, members] : mapper.merged_items) {
    // Looks the item up by its old id and gives it the new one both as key and in its id field.
    // With ids 1, 3, 7, the item of 7 ends up at key 3 with id 3, matching its group.
    if (const auto item = mapper.atom_items.find(id); item != mapper.atom_items.end()) {
      item->second.id = next;
      items.emplace(next, item->second);
    }
    groups.emplace(next, std::move(members));
    ++next;
  }
  mapper.merged_items = std::move(groups);
  mapper.atom_items = std::move(items);
  if (!moves.empty()) LOG_INFO("Atom types renumbered 1..{}: {}", next - 1, moves);
  // Comes last because the panel's slot formats contents_ straight away and needs both maps
  // finished.
  emit confirmed();
}

// ---------------------------------------------------------------------------
// HintCloseMessageBox

HintCloseMessageBox::HintCloseMessageBox(const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(QMessageBox::Information, title, text, QMessageBox::NoButton, parent) {
  // With neither a close button nor standard buttons, the box stays until the code removes it.
  // Setting NoButton explicitly also stops QMessageBox from adding its default OK button when
  // shown.
  setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
  setStandardButtons(QMessageBox::NoButton);
  setWindowModality(Qt::ApplicationModal);
}

HintCloseMessageBox::~HintCloseMessageBox() = default;

namespace {

// A message box without an escape button ignores close(), so hide() is what takes it off the
// screen. deleteLater puts the deletion off until control is back in the event loop. The caller
// must drop its pointer.
void removeWaitBox(HintCloseMessageBox* box) {
  box->close();
  box->hide();
  box->deleteLater();
}

}  // namespace

// ---------------------------------------------------------------------------
// GenerateDataFilePanel

GenerateDataFilePanel::GenerateDataFilePanel(QWidget* parent)
    : QDialog(parent), ui_(new Ui::GenerateDataFileWidget) {
  setupUi();
  setupSlots();
}

GenerateDataFilePanel::~GenerateDataFilePanel() {
  // The worker's destructor waits for a running generation: the records stay until it has returned.
  delete worker_;
  // Created without a parent, so no widget deletes it; it also points into contents_, which is
  // still alive here.
  delete confirmDialog_;
  delete ui_;
}

// Creates the confirm dialog and the worker as well as the widgets, so it must run before
// setupSlots, which connects both.
void GenerateDataFilePanel::setupUi() {
  ui_->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(applicationWindowIcon());
  setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setMonospace(ui_->struct2dataPlainTextEdit);
  setMonospace(ui_->formattedPlainTextEdit);
  ui_->struct2dataPlainTextEdit->setPlainText(struct2dataReferenceText());

  ui_->showTextWidget->setLayout(createHorizontalSplitterBoxLayout(
      {ui_->formattedPlainTextEdit, ui_->itemsWidget, ui_->struct2dataPlainTextEdit}, {1, 0, 1},
      {QSizePolicy::Preferred, QSizePolicy::Fixed, QSizePolicy::Preferred}));

  for (const auto& name : analyzer::GenerateDataArgs::getSupportedClassTypes()) {
    ui_->classComboBox->addItem(QString::fromStdString(name));
  }
  if (ui_->classComboBox->count() > 0) ui_->classComboBox->setCurrentIndex(0);
  fillForceFields();

  setItemsPanelVisible(false);
  ui_->updatePushButton->setEnabled(false);

  // The dialog works on contents_ and the worker on runContents_. Keeping them apart means that a
  // run in progress or a failed one leaves the last good result intact.
  if (!confirmDialog_) confirmDialog_ = new ConfirmDataContextWidget(&contents_, nullptr);
  if (!worker_) worker_ = new TaskGenerateDataFileThread(&args_, &runContents_);
}

// Preselects cvff when it is listed; otherwise the combo box keeps its own choice. With an empty
// list the hint names the folder to put a file in, and the current index stays -1, which keeps
// Generate disabled.
void GenerateDataFilePanel::fillForceFields() {
  for (const auto& name : analyzer::GenerateDataArgs::getSupportedForceFileds()) {
    ui_->forceFiledComboBox->addItem(QString::fromStdString(name));
  }
  if (const int cvff = ui_->forceFiledComboBox->findText(QStringLiteral("cvff"),
                                                         Qt::MatchExactly | Qt::MatchCaseSensitive);
      cvff >= 0) {
    ui_->forceFiledComboBox->setCurrentIndex(cvff);
  }
  const bool none = ui_->forceFiledComboBox->count() == 0;
  ui_->forceFieldHintLabel->setVisible(none);
  if (!none) return;
  const QString folder = QDir::toNativeSeparators(QDir::cleanPath(
      QFileInfo(QString::fromStdString(AnalyzerSettings().paths.frcFilesPath())).absoluteFilePath()));
  ui_->forceFieldHintLabel->setText(
      tr("No force field file found. Copy a .frc file into %1 and open this panel again.").arg(folder));
  LOG_WARN("No force field file in '{}': Generate stays disabled", folder);
}

void GenerateDataFilePanel::setupSlots() {
  mustConnect(connect(ui_->inputFileLineEdit, &QLineEdit::textChanged, this,
                      &GenerateDataFilePanel::enableGeneratePushButton));
  mustConnect(connect(ui_->outputFileLineEdit, &QLineEdit::textChanged, this,
                      &GenerateDataFilePanel::enableGeneratePushButton));
  mustConnect(connect(ui_->exitPushButton, &QPushButton::clicked, this, &QWidget::close));
  mustConnect(connect(ui_->inputFilePushButton, &QPushButton::clicked, this,
                      &GenerateDataFilePanel::chooseInputFiles));
  mustConnect(connect(ui_->outputFilePushButton, &QPushButton::clicked, this,
                      &GenerateDataFilePanel::chooseOutputFile));
  mustConnect(connect(ui_->generatePushButton, &QPushButton::clicked, this,
                      &GenerateDataFilePanel::onGenerateRequested));
  mustConnect(connect(confirmDialog_, &ConfirmDataContextWidget::confirmed, this,
                      &GenerateDataFilePanel::onUpdateFormattedTextRequested));
  mustConnect(connect(ui_->updatePushButton, &QPushButton::clicked, this,
                      &GenerateDataFilePanel::onUpdateFormattedTextRequested));
  connect(worker_, &QThread::finished, this, &GenerateDataFilePanel::onGenerateFinished,
          Qt::QueuedConnection);
}

// The input field has a path without extension: for "/tmp/water" both /tmp/water.car and
// /tmp/water.mdf must be files. A force field and an output path are needed too. The result is
// worked out afresh on each call, so callers need not know what changed.
void GenerateDataFilePanel::enableGeneratePushButton() {
  if (generating_) {
    ui_->generatePushButton->setEnabled(false);
    return;
  }
  const QString base = ui_->inputFileLineEdit->text().trimmed();
  const bool enabled = ui_->forceFiledComboBox->currentIndex() >= 0 && !base.isEmpty() &&
                       QFileInfo(base + ".car").isFile() && QFileInfo(base + ".mdf").isFile() &&
                       !ui_->outputFileLineEdit->text().trimmed().isEmpty();
  ui_->generatePushButton->setEnabled(enabled);
}

void GenerateDataFilePanel::setGeneratingState(bool generating) {
  // Set before the button is updated, because enableGeneratePushButton reads it. When a run ends,
  // the button is not simply enabled but tested against the fields again.
  generating_ = generating;
  for (QWidget* input : std::initializer_list<QWidget*>{ui_->inputFileLineEdit, ui_->outputFileLineEdit,
                                                        ui_->inputFilePushButton, ui_->outputFilePushButton,
                                                        ui_->classComboBox, ui_->forceFiledComboBox,
                                                        ui_->shiftLineEdit, ui_->ignoreErrorCheckBox}) {
    input->setEnabled(!generating);
  }
  enableGeneratePushButton();
}

// Clearing the pointer makes a second call harmless.
void GenerateDataFilePanel::closeWaitMessageBox() {
  if (!waitBox_) return;
  removeWaitBox(waitBox_);
  waitBox_ = nullptr;
}

void GenerateDataFilePanel::setItemsPanelVisible(bool visible) {
  ui_->itemsWidget->setVisible(visible);
  auto* splitter = ui_->showTextWidget->findChild<QSplitter*>();
  if (!splitter) return;
  // The splitter may have no width before it is first laid out, so the panel's width or 1000 takes
  // its place. A total of 1000 gives 450, 100 and 450 with the items panel shown, and 500, 0 and
  // 500 without it.
  int total = splitter->width();
  if (total <= 0) total = width();
  if (total <= 0) total = 1000;
  if (visible) {
    splitter->setSizes({total * 45 / 100, total / 10, total * 45 / 100});
  } else {
    splitter->setSizes({total / 2, 0, total / 2});
  }
  ui_->showTextWidget->updateGeometry();
  ui_->showTextWidget->update();
}

// The user may pick either file of the pair; the field gets the shared path without extension.
void GenerateDataFilePanel::chooseInputFiles() {
  const QString chosen =
      QFileDialog::getOpenFileName(this, tr("Selected Car/Mdf File"), Location::getUserDocumentsPath(),
                                   tr("Car/Mdf Files(*.car *.mdf)"), nullptr, QFileDialog::ReadOnly)
          .trimmed();
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  // completeBaseName removes only the last suffix, so "a.b.car" gives the base "a.b". Both files
  // are then checked before the field is changed.
  const QString base = Location::buildPath(info.path(), info.completeBaseName());
  for (const char* extension : {".car", ".mdf"}) {
    const QString path = base + QLatin1String(extension);
    if (!QFileInfo(path).isFile()) {
      showCritical(this, tr("File Not Found"), tr("File %1 not found").arg(path));
      return;
    }
  }
  ui_->inputFileLineEdit->setText(base);
  const QString data = base + QStringLiteral(".data");
  // A suggestion never replaces a path already entered, nor does it name a file that already
  // exists.
  if (ui_->outputFileLineEdit->text().isEmpty() && !QFileInfo::exists(data)) {
    ui_->outputFileLineEdit->setText(data);
  }
}

void GenerateDataFilePanel::chooseOutputFile() {
  const QString initial =
      Location::buildPath(Location::getUserDocumentsPath(), "untitled") + QStringLiteral(".data");
  const QString chosen = QFileDialog::getSaveFileName(this, tr("Save Data File"), initial,
                                                      tr("Data Files(*.data);;All Files(*)"));
  if (!chosen.isEmpty()) ui_->outputFileLineEdit->setText(chosen);
}

// Splits at white space and writes to *shift only when it returns true, so a failed read leaves
// the caller's vector as it was. "0 0" is too short, and "0 0 x" fails at its third token.
bool GenerateDataFilePanel::readShift(std::vector<float>* shift) const {
  std::istringstream tokens(ui_->shiftLineEdit->text().trimmed().toStdString());
  std::vector<float> values;
  for (std::string token; tokens >> token;) {
    const auto value = parseShiftToken(token);
    if (!value) return false;
    values.push_back(*value);
  }
  if (values.size() < 3) return false;
  *shift = std::move(values);
  return true;
}

// Performs the checks in order and returns at the first one that fails, before the worker is
// started. args_ may be rewritten here because the guard rules out a run that is still reading it.
void GenerateDataFilePanel::onGenerateRequested() {
  if (generating_) return;
  std::vector<float> shift;
  if (!readShift(&shift)) {
    showCritical(this, tr("Invalid Shift"),
                 tr("Shift %1 is not three numbers").arg(ui_->shiftLineEdit->text().trimmed()));
    return;
  }
  args_.input_fpath = ui_->inputFileLineEdit->text().trimmed().toStdString();
  args_.output_fpath = ui_->outputFileLineEdit->text().trimmed().toStdString();
  args_.class_type = ui_->classComboBox->currentText().toStdString();
  args_.force_filed = ui_->forceFiledComboBox->currentText().toStdString();
  args_.shift = std::move(shift);
  args_.ignore_error = ui_->ignoreErrorCheckBox->isChecked();
  LOG_INFO("Request generate-data: input='{}' output='{}' class='{}' force='{}' shift='{}' ignoreErrors={}",
           args_.input_fpath, args_.output_fpath, args_.class_type, args_.force_filed, shiftText(args_.shift),
           args_.ignore_error);

  // Must come before the overwrite questions: the intermediate and image flag paths are not set in
  // this method, so the loop below reads them as this call leaves them.
  if (!args_.initialize()) {
    showCritical(this, tr("Generate Data File Initialization Failed"),
                 tr("Initialization failed: %1").arg(QString::fromStdString(args_.input_fpath)));
    return;
  }
  // The user is asked about the three paths one by one, and a single refusal ends the request
  // before a folder is made or the worker starts.
  for (const std::string* path : {&args_.output_fpath, &args_.intermediate_fpath, &args_.image_flag_fpath}) {
    if (!askOverwriteIfExists(QString::fromStdString(*path), false)) {
      LOG_ERROR("Failed: {}, return", "");
      return;
    }
  }
  // The converter writes beside the output file but makes no folder.
  const QString folder = QFileInfo(QString::fromStdString(args_.output_fpath)).path();
  // mkpath also creates missing parent folders. A bare file name has the folder ".", which exists.
  if (!QFileInfo::exists(folder) && !QDir().mkpath(folder)) {
    showCritical(this, tr("Write Data File Error"),
                 tr("Write data to %1 failed").arg(QString::fromStdString(args_.output_fpath)));
    return;
  }

  setItemsPanelVisible(false);
  closeWaitMessageBox();
  waitBox_ = new HintCloseMessageBox(tr("Generating Data"), tr("Data generating, please wait"), this);
  // Set before the worker starts, so that from the first moment the inputs are disabled and
  // closeEvent refuses to close the panel.
  setGeneratingState(true);
  waitBox_->show();
  worker_->start(QThread::InheritPriority);
  LOG_INFO("Generate-data worker thread started");
}

// Runs on the GUI thread after each run. The wait box and the busy state go first, so a failed run
// also gives the inputs back, while contents_ and its path still belong to the last successful
// one.
void GenerateDataFilePanel::onGenerateFinished() {
  closeWaitMessageBox();
  setGeneratingState(false);
  const analyzer::Status& status = worker_->status();
  if (!status.ok()) {
    showCritical(this, QString::fromUtf8(AnalyzerErrorName(status.code())),
                 QString::fromUtf8(status.message().data(), static_cast<qsizetype>(status.message().size())));
    return;
  }
  // A moved-from record has no defined content, so the worker's one is replaced by a new one. Both
  // objects stay at their addresses, and the pointers given to the worker and the confirm dialog
  // remain valid.
  contents_ = std::move(runContents_);
  runContents_ = analyzer::GenerateDataContents();
  // Remembered with the contents so that later formatting goes to the file of this run, even if
  // the output field has been edited since.
  contentsOutputPath_ = QString::fromStdString(args_.output_fpath);
  setItemsPanelVisible(true);
  LOG_INFO("Generate-data worker finished with status={} (struct2data='{}')", status.to_string(),
           args_.intermediate_fpath);
  if (!contents_.ignored_terms.empty()) warnIgnoredTerms();
  QFile intermediate(QString::fromStdString(args_.intermediate_fpath));
  // If the file cannot be opened, the editor keeps the text it already shows.
  if (intermediate.open(QIODevice::ReadOnly | QIODevice::Text)) {
    // Prose wraps; data lines are columns and stay whole.
    ui_->struct2dataPlainTextEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    ui_->struct2dataPlainTextEdit->setPlainText(QString::fromUtf8(intermediate.readAll()));
  }
  ui_->updatePushButton->setEnabled(true);
  if (confirmationPending_) return;
  confirmationPending_ = true;
  // Deferred so that this slot returns before the modal dialog starts its own event loop. The flag
  // stays set until that dialog is closed, so no second confirmation is queued meanwhile.
  QTimer::singleShot(0, this, &GenerateDataFilePanel::runConfirmation);
}

void GenerateDataFilePanel::warnIgnoredTerms() {
  const auto& terms = contents_.ignored_terms;
  QStringList named;
  for (std::size_t index = 0; index < terms.size() && index < kNamedIgnoredTerms; ++index) {
    named << QString::fromStdString(terms[index]);
  }
  // With 13 missing terms the list shows the first 10 and then "... and 3 more"; the message text
  // itself gives the full count.
  if (terms.size() > kNamedIgnoredTerms) {
    named << tr("... and %1 more").arg(terms.size() - kNamedIgnoredTerms);
  }
  const QString title = tr("Missing Force Field Terms");
  const QString text =
      tr("The force field %1 lacks %2 of the terms this structure needs. As errors are ignored, the data "
         "file was still written, with zero parameters for them:")
          .arg(QString::fromStdString(args_.force_filed), QString::number(terms.size())) +
      QStringLiteral("\n\n") + named.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
      tr("A simulation with this file runs without these terms. Add them to the force field, or uncheck "
         "-ignore to stop at the first missing term.");
  LOG_WARN("{}: {}", title, text);
  QMessageBox::warning(this, title, text, QMessageBox::Ok);
}

void GenerateDataFilePanel::runConfirmation() {
  // Blocks until the dialog is closed. contents_ is passed at this moment, not when the timer was
  // set, so the dialog shows the latest result.
  confirmDialog_->updateDataContents(&contents_);
  confirmationPending_ = false;
}

// Collects the options as they stand at the moment of the call. Any index of the style box other
// than 1 or 2, including -1 for no selection, means the full style.
analyzer::GenerateFormattedTextArgs GenerateDataFilePanel::getFormattedTextArgs() const {
  using Type = analyzer::GenerateDataContentType;
  analyzer::GenerateFormattedTextArgs args;
  switch (ui_->atomTypeComboBox->currentIndex()) {
    case 1:
      args.style = analyzer::GenerateAtomStyle::Charge;
      break;
    case 2:
      args.style = analyzer::GenerateAtomStyle::Atomic;
      break;
    default:
      args.style = analyzer::GenerateAtomStyle::Full;
      break;
  }
  const std::pair<QCheckBox*, Type> parts[] = {
      {ui_->boxCheckBox, Type::Box},
      {ui_->massesCheckBox, Type::Masses},
      {ui_->pairCoeffsCheckBox, Type::PairCoeffs},
      {ui_->bondCoeffsCheckBox, Type::BondCoeffs},
      {ui_->angleCoeffsCheckBox, Type::AngleCoeffs},
      {ui_->dihedralCoeffsCheckBox, Type::DihedralCoeffs},
      {ui_->improperCoeffsCheckBox, Type::ImproperCoeffs},
      {ui_->atomsCheckBox, Type::Atoms},
      {ui_->bondsCheckBox, Type::Bonds},
      {ui_->anglesCheckBox, Type::Angles},
      {ui_->dihedralsCheckBox, Type::Dihedrals},
      {ui_->impropersCheckBox, Type::Impropers},
  };
  // Each part gets an entry, true or false, so an unchecked one is turned off explicitly instead
  // of being left out of the map.
  for (const auto& [box, type] : parts) args.enables[type] = box->isChecked();
  return args;
}

// Serves both the confirm dialog and the Update button. It formats contents_ on the GUI thread, so
// the window does not react until the text is done.
void GenerateDataFilePanel::onUpdateFormattedTextRequested() {
  ui_->formattedPlainTextEdit->setReadOnly(true);
  auto* box = new HintCloseMessageBox(tr("Formatting"), tr("Formatting, please wait"), this);
  box->show();
  // Lets the wait box be painted before the blocking work begins. User input is held back, so a
  // click cannot start this method again from inside itself.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  const std::string text = contents_.generateFormattedText(getFormattedTextArgs());
  const QString path = contentsOutputPath_;
  QString error;
  const bool written = writeToolOutputFile(path, QByteArray::fromStdString(text), &error);
  removeWaitBox(box);
  if (!written) {
    LOG_ERROR("Writing '{}' failed: {}", path, error);
    showCritical(nullptr, tr("Write Data File Error"), tr("Write data to %1 failed").arg(path));
    return;
  }
  LOG_INFO("Formatted LAMMPS data written to '{}' ({} bytes)", path, text.size());
  ui_->formattedPlainTextEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  ui_->formattedPlainTextEdit->setPlainText(QString::fromStdString(text));
  ui_->formattedPlainTextEdit->setReadOnly(false);
  // Set only after a successful write. It names the file that the editor's text belongs to, which
  // closing and saving rely on.
  formattedOutputPath_ = path;
}

// Writes the text as the user has edited it, without formatting it again. The result tells
// closeEvent whether it may go on closing.
bool GenerateDataFilePanel::saveFormattedTextToOutputFile() {
  const QString& path = formattedOutputPath_;
  if (path.isEmpty()) {
    showCritical(this, tr("Save Data File Error"), tr("Output file path is empty"));
    return false;
  }
  QString error;
  if (writeToolOutputFile(path, ui_->formattedPlainTextEdit->toPlainText().toUtf8(), &error)) return true;
  LOG_ERROR("Writing '{}' failed: {}", path, error);
  showCritical(this, tr("Save Data File Error"), tr("Write data to %1 failed").arg(path));
  return false;
}

// Compares the editor with the file on disk instead of tracking edits, so a change made to the
// file by another program counts as a difference too.
bool GenerateDataFilePanel::hasUnsavedFormattedText() const {
  // Before the first written formatting the editor holds the usage text: nothing to save.
  if (formattedOutputPath_.isEmpty()) return false;
  const QString text = ui_->formattedPlainTextEdit->toPlainText();
  if (text.isEmpty()) return false;
  QFile file(formattedOutputPath_);
  // A file that is missing or cannot be read counts as unsaved, so the user is still offered a
  // chance to save.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return true;
  // Line ends are evened out on both sides, so that a file differing only in "\r\n" or "\r" does
  // not bring up the question.
  return normalizedLineEnds(QString::fromUtf8(file.readAll())) != normalizedLineEnds(text);
}

void GenerateDataFilePanel::closeEvent(QCloseEvent* event) {
  if (!event) return;
  if (generating_) {
    event->ignore();
    return;
  }
  // Answering No closes the panel and drops the edits. After Yes the panel closes only if the save
  // succeeded; otherwise it stays open and the text is kept.
  if (hasUnsavedFormattedText()) {
    const auto answer = QMessageBox::question(
        this, tr("Save Changes"),
        tr("Formatted data differs from file %1. Save and overwrite before exit?").arg(formattedOutputPath_),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes && !saveFormattedTextToOutputFile()) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

// Escape would otherwise hide the dialog without closeEvent, passing by both the check for a
// running generation and the question about unsaved text.
void GenerateDataFilePanel::reject() { close(); }

}  // namespace gui::internal
