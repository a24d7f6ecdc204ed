/*
 * Drives a project setup dialog whose widgets are handed in through setUpFields. A readiness mask
 * gates the options box and OK; either one makes initializeOptions check the fields and write the
 * engine's options, then initializeSimulator runs the initialisation on a worker thread. The
 * result arrives in onOptionsInitializationFinished, where startFlag_ decides between closing with
 * finished() and staying open with the timestep boxes filled. While initializing_ is set the panel
 * is disabled and refuses to close.
 */
#include "gui/widgets/project_setup_panel.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdint>
#include <thread>

#include "analyzer/exports.h"
#include "gui/location.h"
#include "gui/task_threads.h"
#include "gui/widgets/periodic_elements_table_widget.h"
#include "gui/widgets/project_panel_inputs.h"
#include "gui/widgets/project_replacement.h"
#include "gui/widgets/timestep_spin_box.h"
#include "nuclid/atoms.h"
#include "tellog/tellog.h"

namespace gui::internal {

ProjectSetupPanel::ProjectSetupPanel(QWidget* parent) : QDialog(parent) {}

ProjectSetupPanel::~ProjectSetupPanel() = default;

// Call once, after the widgets exist: the other methods work through the fields_ and inputs_
// stored here, and a second call would connect the signals twice.
void ProjectSetupPanel::setUpFields(const Fields& fields, const Inputs& inputs, const QString& projectPath) {
  fields_ = fields;
  inputs_ = inputs;
  resize(width(), minimumSizeHint().height());
  setAttribute(Qt::WA_DeleteOnClose);

  const int threads = static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency() may return 0 when the count is unknown; the range is then 1 to 2 and
  // the value 1. With 8 threads the range is 1 to 16 and the value 7, leaving one thread free.
  fields_.cpuCores->setRange(1, std::max(2, 2 * threads));
  fields_.cpuCores->setValue(std::max(1, threads - 1));

  // Set by hand because the path is written further down before textChanged is connected, so no
  // signal would set this bit.
  readiness_ = inputs_.readiness | (projectPath.trimmed().isEmpty() ? 0 : kProjectPathBit);
  enableWhenReady();

  QFont font = fields_.atoms->font();
  // Changes the display only: text() still returns the letters as typed, which is why the symbols
  // are normalised elsewhere.
  font.setCapitalization(QFont::Capitalize);
  fields_.atoms->setFont(font);
  fields_.liquidStart->setAlignment(Qt::AlignCenter);
  fields_.solidStart->setAlignment(Qt::AlignCenter);
  fields_.initialTemperature->setToolTip(QStringLiteral("Default None"));
  fields_.terminalTemperature->setToolTip(QStringLiteral("Default None"));
  fields_.projectPath->setText(projectPath);

  connect(fields_.buttonBox, &QDialogButtonBox::accepted, this, &ProjectSetupPanel::onStartRequested);
  connect(fields_.buttonBox, &QDialogButtonBox::rejected, this, &ProjectSetupPanel::onCancelRequested);
  connect(fields_.selectProjectPath, &QPushButton::clicked, this,
          &ProjectSetupPanel::onSelectProjectPathRequested);
  connect(fields_.options, &QGroupBox::toggled, this, &ProjectSetupPanel::onOptionsToggled);
  connect(fields_.addAtom, &QPushButton::clicked, this, &ProjectSetupPanel::onAddAtomRequested);
  connect(fields_.projectPath, &QLineEdit::textChanged, this, [this] {
    const QString path = pathOf(fields_.projectPath);
    setMaskBit(kProjectPathBit, !path.isEmpty());
    emit projectPathChanged(path);
  });
  connect(fields_.atoms, &QLineEdit::textChanged, this, &ProjectSetupPanel::onAtomTextChanged);
  connect(fields_.atoms, &QLineEdit::editingFinished, this, &ProjectSetupPanel::onAtomEditingFinished);
}

// Setting the text also updates the readiness bit and emits projectPathChanged through the
// connected lambda.
void ProjectSetupPanel::setProjectPath(const QString& path) {
  fields_.projectPath->setText(path);
  setAutoDetectedFilePathsIfEmpty(QFileInfo(path).path());
}

void ProjectSetupPanel::setMaskBit(int bit, bool on) {
  readiness_ = on ? (readiness_ | bit) : (readiness_ & ~bit);
  enableWhenReady();
}

void ProjectSetupPanel::enableWhenReady() {
  // Tests for equality, not for contained bits, so every bit in inputs_.ready must be set and no
  // other.
  const bool ready = readiness_ == inputs_.ready;
  fields_.options->setEnabled(ready);
  fields_.buttonBox->button(QDialogButtonBox::Ok)->setEnabled(ready);
}

void ProjectSetupPanel::onAtomTextChanged() { setMaskBit(kAtomsBit, checkAtomField(fields_.atoms)); }

// Rewrites the field with canonical symbols once the user leaves it, dropping parts that are no
// element: "C Xx H" becomes "C H". If nothing is recognised the text stays, so the user can
// correct it.
void ProjectSetupPanel::onAtomEditingFinished() {
  QStringList kept;
  for (const QString& part : atomParts(fields_.atoms->text())) {
    const std::string symbol = atoms::canonicalizeSymbol(part.toStdString());
    if (!symbol.empty()) kept << QString::fromStdString(symbol);
  }
  const QString joined = kept.join(QLatin1Char(' '));
  // The setText runs onAtomTextChanged again, which clears the mark left by the dropped parts.
  if (!kept.isEmpty() && joined != fields_.atoms->text()) fields_.atoms->setText(joined);
}

void ProjectSetupPanel::onAddAtomRequested() {
  auto* table = new ElementsPeriodicTablePanel(this, true);
  table->setAttribute(Qt::WA_DeleteOnClose);
  // The symbol comes back through this signal after the method has returned, not as a dialog
  // result.
  connect(table, &ElementsPeriodicTablePanel::acceptChosenAtom, this, &ProjectSetupPanel::onAtomChosen);
  if (!table->isActiveWindow()) {
    table->showNormal();
    table->raise();
  }
}

void ProjectSetupPanel::onAtomChosen(const QString& symbol) {
  const QString trimmed = symbol.trimmed();
  if (trimmed.isEmpty()) return;
  // On an empty field this leaves a leading blank, which atomParts skips. A symbol already present
  // is added again, because each entry becomes an atom type of its own.
  fields_.atoms->setText(fields_.atoms->text() + QLatin1Char(' ') + trimmed);
}

void ProjectSetupPanel::onSelectProjectPathRequested() {
  // The replacement question names all a project there would replace: the dialog asks nothing of its own.
  const QString chosen = QFileDialog::getSaveFileName(
      this, inputs_.projectPathDialogTitle,
      Location::buildPath(Location::USER_DOCUMENTS_PATH, "untitled.nvk"),
      "Nivarel Files (*.nvk);;All Files (*);;", nullptr, QFileDialog::DontConfirmOverwrite);
  if (!chosen.isEmpty()) {
    // Both checks run before the field changes, so a refused or declined path keeps the old text.
    // An accepted one is settled, and initializeOptions will not ask about it again.
    if (refusesProjectPath(chosen)) return;
    if (!ProjectReplacement::confirm(this, chosen)) return;
  }
  fields_.projectPath->setText(chosen);
  setAutoDetectedFilePathsIfEmpty(QFileInfo(chosen).path());
}

void ProjectSetupPanel::showError(const QString& title, const QString& text) {
  LOG_ERROR("{}: {}", title.toStdString(), text.toStdString());
  QMessageBox::critical(this, title, text, QMessageBox::Ok);
}

// Checks all fields before touching the engine: any failure returns false with the engine's
// options unchanged. `start` tells whether the user's timestep range applies.
bool ProjectSetupPanel::initializeOptions(bool start) {
  analyzer::UserAtoms userAtoms;
  std::uint32_t type = 0;
  for (QString part : atomParts(fields_.atoms->text())) {
    // The field's font shows "cl" as "Cl" while the text is still lower case, so the first letter
    // is raised here to match what the user sees.
    if (part.at(0).isLetter()) part[0] = part.at(0).toUpper();
    const std::string symbol = part.toStdString();
    if (!atoms::validSymbol(symbol)) {
      showError(tr("Invalid Atom"), tr("Atom symbol %1 is invalid, please check it!").arg(part));
      return false;
    }
    // Types are numbered from 1 in the order typed: "C H C" gives 1 for C, 2 for H and 3 for C.
    userAtoms.try_emplace(++type, userAtom(symbol));
  }

  struct UnsignedField {
    const char* name;
    QString text;
    std::uint32_t value = 0;
  };
  const QString initialText = fields_.initialTemperature->text();
  const QString terminalText = fields_.terminalTemperature->text();
  float temperatures[2] = {0, 0};
  // The pairs point at the two local strings above, which must outlive this array.
  const std::pair<const char*, const QString*> temperatureFields[2] = {
      {QT_TR_NOOP("InitialTemperature"), &initialText}, {QT_TR_NOOP("TerminalTemperature"), &terminalText}};
  for (int i = 0; i < 2; ++i) {
    const auto value = parseTemperature(*temperatureFields[i].second);
    if (!value) {
      showError(tr("Not A Number"), tr("%1 value %2 is not a number")
                                        .arg(tr(temperatureFields[i].first), *temperatureFields[i].second));
      return false;
    }
    temperatures[i] = *value;
  }
  // The order matters: the values are read back by index below, 0 and 1 for the phases and 2 to 4
  // for the timestep range.
  UnsignedField fields[] = {
      {QT_TR_NOOP("LiquidStart"), fields_.liquidStart->text()},
      {QT_TR_NOOP("SolidStart"), fields_.solidStart->text()},
      {QT_TR_NOOP("StartTimestep"), fields_.startTimestep->text()},
      {QT_TR_NOOP("EndTimestep"), fields_.endTimestep->text()},
      {QT_TR_NOOP("IntervalTimestep"), fields_.intervalTimestep->text()},
  };
  for (UnsignedField& field : fields) {
    const auto value = parseUnsigned(field.text);
    if (!value) {
      showError(tr("Not A Number"), tr("%1 value %2 is not a number").arg(tr(field.name), field.text));
      return false;
    }
    field.value = *value;
  }

  const QString projectPath = pathOf(fields_.projectPath);
  if (refusesProjectPath(projectPath)) return false;
  // An initialisation writes into the project's results folder: a typed path is asked about first.
  if (!ProjectReplacement::confirm(this, projectPath)) return false;

  // From here on nothing can fail, so the options are replaced as a whole.
  analyzer::Options& options = AnalyzerMutableOptions();
  // An early initialisation keeps every timestep, so the boxes offer all of them; OK writes the user's range.
  options.timestepFilter.start = start ? fields[2].value : 0;
  options.timestepFilter.stop = start ? fields[3].value : 0;
  options.timestepFilter.step = start ? fields[4].value : 1;
  // Indices chosen for an earlier range must not be carried into the new one.
  options.timestepFilter.validIndices.clear();
  options.temperature.initial = temperatures[0];
  options.temperature.terminal = temperatures[1];
  options.phasePartition.liquidFrom = fields[0].value;
  options.phasePartition.solidFrom = fields[1].value;
  options.userAtoms.swap(userAtoms);
  options.cpuCores = static_cast<std::uint32_t>(std::max(1, fields_.cpuCores->value()));
  return true;
}

// Starts the initialisation and returns at once; the outcome is handled in
// onOptionsInitializationFinished. The options must have been written by initializeOptions before,
// as the worker runs on them.
void ProjectSetupPanel::initializeSimulator(bool start) {
  if (!waitBox_) {
    waitBox_ = new QMessageBox(QMessageBox::Information, tr("Initialization"),
                               tr("Initializing project, please wait..."), QMessageBox::Ok, this,
                               Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    waitBox_->setObjectName("initializationWaitBox");
    // The panel is disabled meanwhile; the box only informs.
    waitBox_->setWindowModality(Qt::NonModal);
  }
  waitBox_->button(QMessageBox::Ok)->hide();
  // The thread object is kept for repeated runs and connected once; connecting on each run would
  // handle one result several times. The queued connection brings the handler to the GUI thread.
  if (!initThread_) {
    initThread_ = std::make_unique<TaskInitThread>();
    connect(initThread_.get(), &QThread::finished, this, &ProjectSetupPanel::onOptionsInitializationFinished,
            Qt::QueuedConnection);
  }
  const QString inputPath = pathOf(inputs_.mainInput);
  // Asks only when the options box is opened again for the same input file. A new file, or OK,
  // goes ahead without a question.
  const bool asked = !start && inputPath == lastInitializedInputPath_;
  lastInitializedInputPath_ = inputPath;
  if (asked && QMessageBox::question(
                   this, tr("Reinitialize?"), tr("Already initialized options, reinitialize or not?"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) != QMessageBox::Yes) {
    return;
  }
  // The lock and the reset come before start(), so that the user cannot begin a second run and the
  // GUI does not clear engine data while the worker fills it.
  setEnabled(false);
  initializing_ = true;
  resetSimulatorInformation();
  initThread_->start(QThread::InheritPriority);
  waitBox_->show();
}

// Supplies a text when the status carries none. A failed filter names the range, which the user
// can change; other codes show their error name.
QString ProjectSetupPanel::failureWithoutMessage(AnalyzerError_t code) const {
  if (code == AnalyzerError_t::FilterTimestepsFailed) {
    return tr("Failed to filter timesteps with the specified range (%1)")
        .arg(QString::fromStdString(AnalyzerOptions().timestepFilter.str()));
  }
  return tr("The project initialization failed: %1").arg(QString::fromUtf8(AnalyzerErrorName(code)));
}

// Runs in the GUI thread after the worker has ended, so the engine's data can be read here.
void ProjectSetupPanel::onOptionsInitializationFinished() {
  // Cleared first: closeEvent and reject refuse while it is set, and the close() at the end would
  // have no effect.
  initializing_ = false;
  setEnabled(true);
  waitBox_->accept();

  const analyzer::Status status = initThread_->status();
  if (!status.ok()) {
    QString message =
        QString::fromUtf8(status.message().data(), static_cast<qsizetype>(status.message().size()));
    if (message.isEmpty()) message = failureWithoutMessage(status.code());
    showError(QString::fromUtf8(AnalyzerErrorName(status.code())), message);
    // The panel stays open with its inputs, so the user can correct them and try again.
    return;
  }

  takeDetectedAtoms();
  const analyzer::Timesteps& timesteps = AnalyzerTimesteps();
  bindTimestepBoxes(fields_.startTimestep, fields_.endTimestep, fields_.intervalTimestep, timesteps);
  LOG_INFO("project initialize finished:\n{}\n{}", AnalyzerSimulator().str(), AnalyzerOptions().str());

  // An early initialisation ends here, with the boxes filled and the dialog still open.
  if (!startFlag_) return;
  // The engine has already reduced the list and stored the selected input-file positions.
  if (timesteps.empty()) {
    showError(tr("Timestep Filter Error"),
              tr("No valid timesteps found after filtering (filter criteria: %1)")
                  .arg(QString::fromStdString(AnalyzerOptions().timestepFilter.str())));
    return;
  }
  // Emitted before close(), which leads to the panel's deletion through WA_DeleteOnClose, so
  // receivers can still read from it.
  emit finished();
  close();
}

// Opening the options initialises early, because the timestep boxes need the list read from the
// input. Closing them does nothing.
void ProjectSetupPanel::onOptionsToggled(bool checked) {
  if (!checked) return;
  startFlag_ = false;
  if (initializeOptions(false)) initializeSimulator(false);
}

void ProjectSetupPanel::onStartRequested() {
  // Read when the worker has ended; it makes that handler close the panel on success.
  startFlag_ = true;
  if (!initializeOptions(true)) {
    LOG_ERROR("Failed: {}, return", "");
    return;
  }
  initializeSimulator(true);
}

// Only the Cancel button emits exitRequested; Escape and the window's close button go to reject()
// without it.
void ProjectSetupPanel::onCancelRequested() {
  emit exitRequested();
  reject();
}

void ProjectSetupPanel::closeEvent(QCloseEvent* event) {
  // The window system can still ask a disabled window to close. Closing would delete the panel
  // together with initThread_, and destroying a running QThread aborts the program.
  if (initializing_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape arrives here without passing closeEvent, so the same guard is needed twice.
void ProjectSetupPanel::reject() {
  if (initializing_) return;
  QDialog::reject();
}

}  // namespace gui::internal
