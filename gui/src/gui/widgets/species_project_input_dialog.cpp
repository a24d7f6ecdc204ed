/*
 * Gathers a species file and one element symbol per atom type, puts them into the engine's shared
 * user atoms and simulator, and runs the initialisation on a worker thread. The input is validated
 * first; the thread's finished signal then brings control back to the GUI thread, where the status
 * and the timesteps decide between an error box with the dialog still open and closing with
 * finished(). While the thread runs, initializing() blocks accepting, cancelling and closing.
 */
#include "gui/widgets/species_project_input_dialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "analyzer/exports.h"
#include "gui/formatters.h"
#include "gui/location.h"
#include "gui/task_threads.h"
#include "nuclid/atoms.h"
#include "tellog/tellog.h"

namespace gui::internal {

SpeciesProjectInputDialog::SpeciesProjectInputDialog(QWidget* parent, const QString& projectPath)
    : QDialog(parent), projectPath(projectPath) {
  setWindowTitle(tr("Create Species-Based Project"));
  setWindowModality(Qt::ApplicationModal);
  resize(620, 180);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  auto* projectLabel = new QLabel(QDir::toNativeSeparators(projectPath), this);
  projectLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow(tr("Project file:"), projectLabel);
  auto* speciesRow = new QHBoxLayout();
  speciesEdit = new QLineEdit(this);
  speciesEdit->setPlaceholderText(tr("The species file the simulation wrote"));
  auto* browse = new QPushButton(tr("Select"), this);
  speciesRow->addWidget(speciesEdit);
  speciesRow->addWidget(browse);
  form->addRow(tr("Species file:"), speciesRow);
  symbolsEdit = new QLineEdit(this);
  symbolsEdit->setPlaceholderText(tr("Element of each atom type in type order, e.g. C H O"));
  form->addRow(tr("Atom types:"), symbolsEdit);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  acceptButton = new QPushButton(tr("OK"), this);
  acceptButton->setDefault(true);
  cancelButton = new QPushButton(tr("Cancel"), this);
  buttons->addWidget(acceptButton);
  buttons->addWidget(cancelButton);
  layout->addLayout(buttons);

  bool ok = connect(acceptButton, &QPushButton::clicked, this, &SpeciesProjectInputDialog::onAcceptRequested);
  ok = ok && connect(cancelButton, &QPushButton::clicked, this, &SpeciesProjectInputDialog::onCancelRequested);
  ok = ok && connect(browse, &QPushButton::clicked, this, [this] {
         const QString path = QFileDialog::getOpenFileName(this, tr("Select Species File"),
                                                           Location::USER_DOCUMENTS_PATH, tr("All Files(*)"));
         if (!path.isEmpty()) speciesEdit->setText(path);
       });
  if (!ok) {
    LOG_ERROR("Failed: {}", "connect failed");
    std::abort();
  }
}

// Defined here because destroying the unique_ptr needs the complete TaskInitThread type, which the
// header only forward-declares.
SpeciesProjectInputDialog::~SpeciesProjectInputDialog() = default;

bool SpeciesProjectInputDialog::initializing() const { return initThread && initThread->isRunning(); }

void SpeciesProjectInputDialog::showFailure(const QString& title, const QString& text) {
  LOG_ERROR("{}: {}", title, text);
  QMessageBox::critical(this, title, text, QMessageBox::Ok);
}

// Checks all input before touching the engine, so a false return leaves the previous user atoms
// and simulator as they were.
bool SpeciesProjectInputDialog::writeEngineInputs() {
  const QString species = speciesEdit->text().trimmed();
  if (!QFileInfo(species).isFile()) {
    showFailure(tr("Invalid Species File"), tr("Species file %1 does not exist").arg(species));
    return false;
  }
  // A run of blanks or commas separates symbols and empty parts are dropped: "C, H  O" gives C, H
  // and O.
  const QStringList tokens = symbolsEdit->text().split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                                       Qt::SkipEmptyParts);
  if (tokens.isEmpty()) {
    showFailure(tr("Invalid Atom Types"), tr("Enter the element of each atom type, e.g. C H O"));
    return false;
  }
  analyzer::UserAtoms userAtoms;
  // Types count from 1 in input order, and a repeated element still gets its own type: "C H C"
  // gives 1 = C, 2 = H, 3 = C.
  std::uint32_t type = 1;
  for (const QString& token : tokens) {
    const std::string symbol = atoms::canonicalizeSymbol(token.toStdString());
    if (symbol.empty()) {
      showFailure(tr("Invalid Atom Types"), tr("%1 is not an element symbol").arg(token));
      return false;
    }
    userAtoms.try_emplace(type++, atoms::Atom(symbol));
  }
  AnalyzerMutableUserAtoms().swap(userAtoms);
  analyzer::Simulator& simulator = AnalyzerMutableSimulator();
  simulator.clear();
  simulator.fileContainer.setFilePath(analyzer::FileContainer::Species, species.toStdString());
  simulator.fileContainer.setProjectPath(projectPath.toStdString());
  simulator.projectType = analyzer::ProjectType::SpeciesReaxc;
  return true;
}

void SpeciesProjectInputDialog::onAcceptRequested() {
  if (initializing() || !writeEngineInputs()) return;
  // The thread is made once and reused after a failed attempt; connecting inside this branch keeps
  // a single connection, so each run reaches onInitializeFinished() once.
  if (!initThread) {
    initThread = std::make_unique<TaskInitThread>();
    connect(initThread.get(), &QThread::finished, this, &SpeciesProjectInputDialog::onInitializeFinished);
  }
  acceptButton->setEnabled(false);
  cancelButton->setEnabled(false);
  LOG_INFO("Initializing species project `{}` from `{}`", projectPath, speciesEdit->text().trimmed());
  initThread->start();
}

void SpeciesProjectInputDialog::onInitializeFinished() {
  acceptButton->setEnabled(true);
  cancelButton->setEnabled(true);
  const analyzer::Status& status = initThread->status();
  if (!status.ok()) {
    showFailure(QString::fromUtf8(AnalyzerErrorName(status.code())), QString::fromStdString(std::string(status.message())));
    return;
  }
  // A good status without timesteps still counts as a failure, and the dialog stays open for
  // another file.
  if (AnalyzerTimesteps().empty()) {
    showFailure(tr("No Timesteps"), tr("The species file holds no timestep to analyse"));
    return;
  }
  close();
  // This is the class's own signal without arguments; it hides QDialog::finished(int), which the
  // close() above can emit as well.
  emit finished();
}

void SpeciesProjectInputDialog::onCancelRequested() {
  if (initializing()) return;
  close();
  emit exitRequested();
}

// Escape reaches reject() without a close event, so it needs a guard besides the one in
// closeEvent().
void SpeciesProjectInputDialog::reject() {
  if (!initializing()) QDialog::reject();
}

void SpeciesProjectInputDialog::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the dialog, and with it the thread object it owns, in place until the
  // run has ended; a QThread must not be destroyed while running.
  if (initializing()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace gui::internal
