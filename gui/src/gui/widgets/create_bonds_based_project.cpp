#include "gui/widgets/create_bonds_based_project.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <cmath>
#include <cstdint>
#include <optional>
#include <thread>

#include "analyzer/exports.h"
#include "gui/location.h"
#include "gui/task_threads.h"
#include "gui/widgets/create_species_based_project.h"
#include "gui/widgets/periodic_elements_table_widget.h"
#include "gui/widgets/project_panel_inputs.h"
#include "gui/widgets/project_replacement.h"
#include "gui/widgets/setup_atoms_details.h"
#include "nuclid/atoms.h"
#include "tellog/tellog.h"
#include "ui_create_bonds_based_project.h"

namespace gui::internal {

namespace {

constexpr int kProjectPathBit = 1;
constexpr int kBondsFileBit = 2;
constexpr int kTrajectoryBit = 4;
constexpr int kImageFlagBit = 8;
constexpr int kAtomsBit = 16;
constexpr int kReady = 31;

bool emptyOrFile(const QString& path) { return path.isEmpty() || QFileInfo(path).isFile(); }

}  // namespace

QString CreateBondsBasedProjectPanel::refusalText() {
  return tr("The engine initialises species-based projects only; a bonds-based project cannot be created. "
            "Create a species-based project from the species file of the run.");
}

CreateBondsBasedProjectPanel::CreateBondsBasedProjectPanel(QWidget* parent, const QString& projectPath)
    : QDialog(parent), ui_(new Ui::CreateBondsBasedProject) {
  ui_->setupUi(this);
  resize(width(), minimumSizeHint().height());
  setAttribute(Qt::WA_DeleteOnClose);
  readiness_ = kTrajectoryBit;
  ui_->imageFlagFileLabel->hide();
  ui_->imageFlagFilePathLineEdit->hide();
  ui_->selectImageFlagPushButton->hide();
  readiness_ |= kImageFlagBit;

  const int threads = static_cast<int>(std::thread::hardware_concurrency());
  ui_->cpuCoresSpinBox->setRange(1, std::max(2, 2 * threads));
  ui_->cpuCoresSpinBox->setValue(std::max(1, threads - 1));
  if (!projectPath.trimmed().isEmpty()) readiness_ |= kProjectPathBit;
  ui_->groupBox->setEnabled(readiness_ == kReady);
  ui_->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(readiness_ == kReady);

  QFont font = ui_->atomicSymbolLineEdit->font();
  font.setCapitalization(QFont::Capitalize);
  ui_->atomicSymbolLineEdit->setFont(font);
  ui_->liquidStartCarbonNumberLineEdit->setAlignment(Qt::AlignCenter);
  ui_->solidStartCarbonNumberLineEdit->setAlignment(Qt::AlignCenter);
  ui_->initialTemperatureLineEdit->setToolTip(QStringLiteral("Default None"));
  ui_->terminalTemperatureLineEdit->setToolTip(QStringLiteral("Default None"));
  ui_->projectDirectoryLineEdit->setText(projectPath);

  setupSlots();
  setAutoDetectedFilePathsIfEmpty(QFileInfo(projectPath).path());
}

CreateBondsBasedProjectPanel::~CreateBondsBasedProjectPanel() { delete ui_; }

void CreateBondsBasedProjectPanel::setupSlots() {
  connect(ui_->buttonBox, &QDialogButtonBox::accepted, this, &CreateBondsBasedProjectPanel::onStartRequested);
  connect(ui_->buttonBox, &QDialogButtonBox::rejected, this, &CreateBondsBasedProjectPanel::onCancelRequested);
  connect(ui_->selectBondsFilePushButton, &QPushButton::clicked, this,
          &CreateBondsBasedProjectPanel::onSelectBondsFileRequested);
  connect(ui_->selectTrajFilePushButton, &QPushButton::clicked, this,
          &CreateBondsBasedProjectPanel::onSelectTrajectoryFileRequested);
  connect(ui_->selectImageFlagPushButton, &QPushButton::clicked, this,
          &CreateBondsBasedProjectPanel::onSelectImageFlagFileRequested);
  connect(ui_->selectProjDirPushButton, &QPushButton::clicked, this,
          &CreateBondsBasedProjectPanel::onSelectProjectPathRequested);
  connect(ui_->setupAtomsDetailsPushButton, &QPushButton::clicked, this,
          &CreateBondsBasedProjectPanel::onSetupAtomsDetailsRequested);
  connect(ui_->groupBox, &QGroupBox::toggled, this, &CreateBondsBasedProjectPanel::onOptionsToggled);
  connect(ui_->addAtomPushButton, &QPushButton::clicked, this, &CreateBondsBasedProjectPanel::onAddAtomRequested);
  connect(ui_->projectDirectoryLineEdit, &QLineEdit::textChanged, this, [this] {
    const QString path = pathOf(ui_->projectDirectoryLineEdit);
    setMaskBit(kProjectPathBit, !path.isEmpty());
    emit projectPathChanged(path);
  });
  connect(ui_->bondsFilePathLineEdit, &QLineEdit::textChanged, this,
          [this] { setMaskBit(kBondsFileBit, QFileInfo(pathOf(ui_->bondsFilePathLineEdit)).isFile()); });
  connect(ui_->trajFilePathLineEdit, &QLineEdit::textChanged, this,
          [this] { setMaskBit(kTrajectoryBit, emptyOrFile(pathOf(ui_->trajFilePathLineEdit))); });
  connect(ui_->imageFlagFilePathLineEdit, &QLineEdit::textChanged, this,
          [this] { setMaskBit(kImageFlagBit, emptyOrFile(pathOf(ui_->imageFlagFilePathLineEdit))); });
  connect(ui_->atomicSymbolLineEdit, &QLineEdit::textChanged, this, &CreateBondsBasedProjectPanel::onAtomTextChanged);
  connect(ui_->atomicSymbolLineEdit, &QLineEdit::editingFinished, this,
          &CreateBondsBasedProjectPanel::onAtomEditingFinished);
}

void CreateBondsBasedProjectPanel::setProjectPath(const QString& path) {
  ui_->projectDirectoryLineEdit->setText(path);
  setAutoDetectedFilePathsIfEmpty(QFileInfo(path).path());
}

void CreateBondsBasedProjectPanel::setMaskBit(int bit, bool on) {
  readiness_ = on ? (readiness_ | bit) : (readiness_ & ~bit);
  ui_->groupBox->setEnabled(readiness_ == kReady);
  ui_->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(readiness_ == kReady);
}

void CreateBondsBasedProjectPanel::onAtomTextChanged() {
  setMaskBit(kAtomsBit, checkAtomField(ui_->atomicSymbolLineEdit));
}

void CreateBondsBasedProjectPanel::onAtomEditingFinished() {
  QStringList kept;
  for (const QString& part : atomParts(ui_->atomicSymbolLineEdit->text())) {
    const std::string symbol = atoms::canonicalizeSymbol(part.toStdString());
    if (!symbol.empty()) kept << QString::fromStdString(symbol);
  }
  const QString joined = kept.join(QLatin1Char(' '));
  if (!kept.isEmpty() && joined != ui_->atomicSymbolLineEdit->text()) ui_->atomicSymbolLineEdit->setText(joined);
}

void CreateBondsBasedProjectPanel::onAddAtomRequested() {
  auto* table = new ElementsPeriodicTablePanel(this, true);
  table->setAttribute(Qt::WA_DeleteOnClose);
  connect(table, &ElementsPeriodicTablePanel::acceptChosenAtom, this, &CreateBondsBasedProjectPanel::onAtomChosen);
  if (!table->isActiveWindow()) {
    table->showNormal();
    table->raise();
  }
}

void CreateBondsBasedProjectPanel::onAtomChosen(const QString& atom) {
  if (atom.isEmpty()) return;
  ui_->atomicSymbolLineEdit->setText(ui_->atomicSymbolLineEdit->text() + QLatin1Char(' ') + atom);
}

void CreateBondsBasedProjectPanel::onSetupAtomsDetailsRequested() {
  auto* editor = new SetupAtomsDetailsPanel(this);
  editor->setAttribute(Qt::WA_DeleteOnClose);
  connect(editor, &QDialog::accepted, editor, [this] {
    analyzer::UserAtoms copy = AnalyzerUserAtoms();
    panelAtoms_.swap(copy);
    QStringList symbols;
    for (const auto& [type, atom] : panelAtoms_) symbols << QString::fromStdString(atom.symbol);
    ui_->atomicSymbolLineEdit->setText(symbols.join(QLatin1Char(' ')));
  });
  editor->initialize(ui_->atomicSymbolLineEdit->text());
  if (!editor->isActiveWindow()) {
    editor->showNormal();
    editor->raise();
  }
}

void CreateBondsBasedProjectPanel::onSelectBondsFileRequested() {
  const QString chosen = QFileDialog::getOpenFileName(this, "Select Bonds File", Location::USER_DOCUMENTS_PATH,
                                                      "Bonds Files(*.reaxc *.reaxff  *.bonds);;All Files (*)",
                                                      nullptr, QFileDialog::ReadOnly);
  if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) return;
  ui_->bondsFilePathLineEdit->setText(chosen);
  const QFileInfo info(chosen);
  if (pathOf(ui_->projectDirectoryLineEdit).isEmpty()) {
    const QString resultDir = Location::buildPath(info.path(), info.completeBaseName());
    const QString suggestion = resultDir + ".nvk";
    if (!QFileInfo::exists(resultDir) && !QFileInfo::exists(suggestion) && !projectPathHoldsAnInput(suggestion)) {
      ui_->projectDirectoryLineEdit->setText(suggestion);
    }
  }
  setAutoDetectedFilePathsIfEmpty(info.path());
}

void CreateBondsBasedProjectPanel::onSelectTrajectoryFileRequested() {
  const QString chosen = QFileDialog::getOpenFileName(this, "Select Trajectory File", Location::USER_DOCUMENTS_PATH,
                                                      "Trajectory Files(*.lammpstrj *.traj);;All Files (*)", nullptr,
                                                      QFileDialog::ReadOnly);
  if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) return;
  ui_->trajFilePathLineEdit->setText(chosen);
  setAutoDetectedFilePathsIfEmpty(QFileInfo(chosen).path());
}

void CreateBondsBasedProjectPanel::onSelectImageFlagFileRequested() {
  const QString chosen = QFileDialog::getOpenFileName(this, "Select ImageFlag File", Location::USER_DOCUMENTS_PATH,
                                                      "ImageFlag Files(*.flag);;All Files (*)", nullptr,
                                                      QFileDialog::ReadOnly);
  if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) return;
  ui_->imageFlagFilePathLineEdit->setText(chosen);
  setAutoDetectedFilePathsIfEmpty(QFileInfo(chosen).path());
}

bool CreateBondsBasedProjectPanel::projectPathHoldsAnInput(const QString& projectPath) const {
  for (const QLineEdit* input :
       {ui_->bondsFilePathLineEdit, ui_->trajFilePathLineEdit, ui_->imageFlagFilePathLineEdit}) {
    if (projectPathHoldsInput(projectPath, pathOf(input))) return true;
  }
  return false;
}

void CreateBondsBasedProjectPanel::onSelectProjectPathRequested() {
  // The replacement question names all a project there would replace: the dialog asks nothing of its own.
  const QString chosen = QFileDialog::getSaveFileName(
      this, "Create a Bonds-Based Project",
      Location::buildPath(Location::USER_DOCUMENTS_PATH, "untitled.nvk"),
      "Nivarel Files (*.nvk);;All Files (*);;", nullptr, QFileDialog::DontConfirmOverwrite);
  if (!chosen.isEmpty()) {
    if (projectPathHoldsAnInput(chosen)) {
      showError(tr("Invalid Project Path"),
                tr("Project path %1 would overwrite an input file, please choose another path").arg(chosen));
      return;
    }
    if (!ProjectReplacement::confirm(this, chosen)) return;
  }
  ui_->projectDirectoryLineEdit->setText(chosen);
  setAutoDetectedFilePathsIfEmpty(QFileInfo(chosen).path());
}

void CreateBondsBasedProjectPanel::setAutoDetectedFilePathsIfEmpty(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  const std::pair<QLineEdit*, const char*> candidates[] = {{ui_->bondsFilePathLineEdit, "bonds.reaxc"},
                                                           {ui_->trajFilePathLineEdit, "dump.lammpstrj"},
                                                           {ui_->imageFlagFilePathLineEdit, "image.flag"}};
  for (const auto& [field, name] : candidates) {
    if (!pathOf(field).isEmpty()) continue;
    const QString candidate = Location::buildPath(folder, name);
    if (QFileInfo(candidate).isFile()) field->setText(candidate);
  }
}

void CreateBondsBasedProjectPanel::showError(const QString& title, const QString& text) {
  LOG_ERROR("{}: {}", title.toStdString(), text.toStdString());
  QMessageBox::critical(this, title, text, QMessageBox::Ok);
}

bool CreateBondsBasedProjectPanel::initializeOptions(bool start) {
  analyzer::UserAtoms userAtoms;
  std::uint32_t type = 0;
  for (QString part : atomParts(ui_->atomicSymbolLineEdit->text())) {
    if (part.at(0).isLetter()) part[0] = part.at(0).toUpper();
    const std::string symbol = part.toStdString();
    if (!atoms::validSymbol(symbol)) {
      showError(tr("Invalid Atom"), tr("Atom symbol %1 is invalid, please check it!").arg(part));
      return false;
    }
    atoms::Atom atom;
    if (const atoms::Atom* known = panelAtoms_.get(symbol)) {
      atom = *known;
    } else {
      atom = *atoms::cloneBySymbol(symbol);
      SetupAtomsDetailsPanel::applyDefaultAtomValenceLimit(&atom);
    }
    userAtoms.try_emplace(++type, atom);
  }
  const std::pair<const char*, QString> temperatureFields[] = {
      {QT_TR_NOOP("InitialTemperature"), ui_->initialTemperatureLineEdit->text()},
      {QT_TR_NOOP("TerminalTemperature"), ui_->terminalTemperatureLineEdit->text()}};
  float temperatures[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const auto value = parseTemperature(temperatureFields[i].second);
    if (!value) {
      showError(tr("Not A Number"),
                tr("%1 value %2 is not a number").arg(tr(temperatureFields[i].first), temperatureFields[i].second));
      return false;
    }
    temperatures[i] = *value;
  }
  const std::pair<const char*, QString> fields[] = {
      {QT_TR_NOOP("LiquidStart"), ui_->liquidStartCarbonNumberLineEdit->text()},
      {QT_TR_NOOP("SolidStart"), ui_->solidStartCarbonNumberLineEdit->text()},
      {QT_TR_NOOP("StartTimestep"), ui_->startTimestepSpinBox->text()},
      {QT_TR_NOOP("EndTimestep"), ui_->endTimestepSpinBox->text()},
      {QT_TR_NOOP("IntervalTimestep"), ui_->intervalTimestepSpinBox->text()},
  };
  std::uint32_t values[5] = {};
  for (int i = 0; i < 5; ++i) {
    const auto value = parseUnsigned(fields[i].second);
    if (!value) {
      showError(tr("Not A Number"), tr("%1 value %2 is not a number").arg(tr(fields[i].first), fields[i].second));
      return false;
    }
    values[i] = *value;
  }
  const QString projectPath = pathOf(ui_->projectDirectoryLineEdit);
  if (projectPathHoldsAnInput(projectPath)) {
    showError(tr("Invalid Project Path"),
              tr("Project path %1 would overwrite an input file, please choose another path").arg(projectPath));
    return false;
  }
  // An initialisation writes into the project's results folder: a typed path is asked about first.
  if (!ProjectReplacement::confirm(this, projectPath)) return false;
  analyzer::Options& options = AnalyzerMutableOptions();
  // An early initialisation keeps every timestep; OK writes the user's range.
  options.timestepFilter.start = start ? values[2] : 0;
  options.timestepFilter.stop = start ? values[3] : 0;
  options.timestepFilter.step = start ? values[4] : 1;
  options.timestepFilter.validIndices.clear();
  options.temperature.initial = temperatures[0];
  options.temperature.terminal = temperatures[1];
  options.phasePartition.liquidFrom = values[0];
  options.phasePartition.solidFrom = values[1];
  options.userAtoms.swap(userAtoms);
  options.cpuCores = static_cast<std::uint32_t>(std::max(1, ui_->cpuCoresSpinBox->value()));
  return true;
}

bool CreateBondsBasedProjectPanel::initializeSimulator(bool start) {
  if (!waitBox_) {
    waitBox_ = new QMessageBox(QMessageBox::Information, tr("Initialization"),
                               tr("Initializing project, please wait..."), QMessageBox::Ok, this,
                               Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    waitBox_->setObjectName("initializationWaitBox");
    waitBox_->setWindowModality(Qt::NonModal);
  }
  waitBox_->button(QMessageBox::Ok)->hide();
  if (!initThread_) {
    initThread_ = std::make_unique<TaskInitThread>();
    connect(initThread_.get(), &QThread::finished, this, &CreateBondsBasedProjectPanel::onOptionsInitializationFinished,
            Qt::QueuedConnection);
  }
  const QString bondsPath = pathOf(ui_->bondsFilePathLineEdit);
  const bool asked = !start && bondsPath == lastInitializedBondsPath_;
  lastInitializedBondsPath_ = bondsPath;
  if (asked && QMessageBox::question(this, tr("Reinitialize?"), tr("Already initialized options, reinitialize or not?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) != QMessageBox::Yes) {
    return true;
  }
  setEnabled(false);
  initializing_ = true;
  resetSimulatorInformation();
  initThread_->start(QThread::InheritPriority);
  waitBox_->show();
  return true;
}

void CreateBondsBasedProjectPanel::resetSimulatorInformation() {
  AnalyzerMutableSimulator().clear();
  analyzer::FileContainer& files = AnalyzerMutableFileContainer();
  files.setFilePath(analyzer::FileContainer::Bonds, pathOf(ui_->bondsFilePathLineEdit).toStdString());
  files.setFilePath(analyzer::FileContainer::Trajs, pathOf(ui_->trajFilePathLineEdit).toStdString());
  files.setFilePath(analyzer::FileContainer::Image, pathOf(ui_->imageFlagFilePathLineEdit).toStdString());
  files.setProjectPath(pathOf(ui_->projectDirectoryLineEdit).toStdString());
  AnalyzerMutableSimulator().projectType = analyzer::ProjectType::BondsReaxc;
}

void CreateBondsBasedProjectPanel::onOptionsInitializationFinished() {
  initializing_ = false;
  setEnabled(true);
  waitBox_->accept();
  const analyzer::Status status = initThread_->status();
  if (!status.ok()) {
    QString message = QString::fromUtf8(status.message().data(), static_cast<qsizetype>(status.message().size()));
    // The engine runs no stage for this project type and leaves no message: say why.
    if (message.isEmpty()) message = refusalText();
    showError(QString::fromUtf8(AnalyzerErrorName(status.code())), message);
    return;
  }
  panelAtoms_.clear();
  analyzer::UserAtoms detected;
  for (const auto& [type, record] : AnalyzerMutableSimulator().atomsContainer.typeToAtom) {
    atoms::Atom atom = *record;
    SetupAtomsDetailsPanel::applyDefaultAtomValenceLimit(&atom);
    panelAtoms_.try_emplace(type, atom);
    detected.try_emplace(type, atom);
  }
  AnalyzerMutableUserAtoms().swap(detected);
  const analyzer::Timesteps& timesteps = AnalyzerTimesteps();
  bindTimestepBoxes(ui_->startTimestepSpinBox, ui_->endTimestepSpinBox, ui_->intervalTimestepSpinBox, timesteps);
  LOG_INFO("project initialize finished:\n{}\n{}", AnalyzerSimulator().str(), AnalyzerOptions().str());
  if (!startFlag_) return;
  if (timesteps.empty()) {
    showError(tr("Timestep Filter Error"),
              tr("No valid timesteps found after filtering (filter criteria: %1)")
                  .arg(QString::fromStdString(AnalyzerOptions().timestepFilter.str())));
    return;
  }
  emit finished();
  close();
}

void CreateBondsBasedProjectPanel::onOptionsToggled(bool checked) {
  if (!checked) return;
  startFlag_ = false;
  if (initializeOptions(false)) initializeSimulator(false);
}

void CreateBondsBasedProjectPanel::onStartRequested() {
  startFlag_ = true;
  if (!initializeOptions(true) || !initializeSimulator(true)) LOG_ERROR("Failed: {}, return", "");
}

void CreateBondsBasedProjectPanel::onCancelRequested() {
  emit exitRequested();
  reject();
}

void CreateBondsBasedProjectPanel::closeEvent(QCloseEvent* event) {
  if (initializing_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CreateBondsBasedProjectPanel::reject() {
  if (initializing_) return;
  QDialog::reject();
}

}  // namespace gui::internal
