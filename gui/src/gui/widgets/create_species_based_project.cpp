#include "gui/widgets/create_species_based_project.h"

#include <QCloseEvent>
#include <QDir>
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
#include "gui/widgets/periodic_elements_table_widget.h"
#include "gui/widgets/project_panel_inputs.h"
#include "gui/widgets/project_replacement.h"
#include "nuclid/atoms.h"
#include "tellog/tellog.h"
#include "ui_create_species_based_project.h"

namespace gui::internal {

namespace {

constexpr int kProjectPathBit = 1;
constexpr int kSpeciesFileBit = 2;
constexpr int kAtomsBit = 4;
constexpr int kReady = kProjectPathBit | kSpeciesFileBit | kAtomsBit;

// A mass the engine can use: finite and above 0.
std::optional<float> parseMass(const QString& text) {
  bool ok = false;
  const float value = text.trimmed().toFloat(&ok);
  if (!ok || !std::isfinite(value) || value <= 0.0f) return std::nullopt;
  return value;
}

QString massText(float mass) { return QString::number(static_cast<double>(mass), 'g', 6); }

QString canonical(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool isOrHolds(const QString& outer, const QString& inner) {
  return inner == outer || inner.startsWith(outer + QLatin1Char('/'));
}

}  // namespace

bool projectPathHoldsInput(const QString& projectPath, const QString& inputPath) {
  if (projectPath.trimmed().isEmpty() || inputPath.trimmed().isEmpty()) return false;
  const QString project = canonical(projectPath.trimmed());
  const QString input = canonical(inputPath.trimmed());
  const QFileInfo info(project);
  const QString resultDir = QDir::cleanPath(info.path() + QLatin1Char('/') + info.completeBaseName());
  return project == input || resultDir + QStringLiteral(".nvk") == input || isOrHolds(resultDir, input);
}

QString suggestedProjectPath(const QString& inputPath) {
  const QFileInfo info(inputPath);
  const QString name = info.fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString projectName = dot < 0 ? name + QStringLiteral(".nvk") : name.left(dot + 1) + QStringLiteral("nvk");
  const QString folder = inputPath.left(inputPath.size() - name.size());
  const QString suggestion = folder + projectName;
  return projectPathHoldsInput(suggestion, inputPath) ? QString() : suggestion;
}

CreateSpeciesBasedProjectPanel::CreateSpeciesBasedProjectPanel(QWidget* parent, const QString& projectPath)
    : QDialog(parent), ui_(new Ui::CreateSpeciesBasedProject) {
  ui_->setupUi(this);
  resize(width(), minimumSizeHint().height());
  setAttribute(Qt::WA_DeleteOnClose);

  const int threads = static_cast<int>(std::thread::hardware_concurrency());
  ui_->cpuCoresSpinBox->setRange(1, std::max(2, 2 * threads));
  ui_->cpuCoresSpinBox->setValue(std::max(1, threads - 1));

  readiness_ = projectPath.trimmed().isEmpty() ? 0 : kProjectPathBit;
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

CreateSpeciesBasedProjectPanel::~CreateSpeciesBasedProjectPanel() { delete ui_; }

void CreateSpeciesBasedProjectPanel::setupSlots() {
  connect(ui_->buttonBox, &QDialogButtonBox::accepted, this, &CreateSpeciesBasedProjectPanel::onStartRequested);
  connect(ui_->buttonBox, &QDialogButtonBox::rejected, this, &CreateSpeciesBasedProjectPanel::onCancelRequested);
  connect(ui_->selectSpeciesFilePushButton, &QPushButton::clicked, this,
          &CreateSpeciesBasedProjectPanel::onSelectSpeciesFileRequested);
  connect(ui_->selectProjDirPushButton, &QPushButton::clicked, this,
          &CreateSpeciesBasedProjectPanel::onSelectProjectPathRequested);
  connect(ui_->restoreAtomsMassPushButton, &QPushButton::clicked, this,
          &CreateSpeciesBasedProjectPanel::onRestoreAtomsMassRequested);
  connect(ui_->groupBox, &QGroupBox::toggled, this, &CreateSpeciesBasedProjectPanel::onOptionsToggled);
  connect(ui_->addAtomPushButton, &QPushButton::clicked, this, &CreateSpeciesBasedProjectPanel::onAddAtomRequested);
  connect(ui_->projectDirectoryLineEdit, &QLineEdit::textChanged, this, [this] {
    const QString path = pathOf(ui_->projectDirectoryLineEdit);
    setMaskBit(kProjectPathBit, !path.isEmpty());
    emit projectPathChanged(path);
  });
  connect(ui_->speciesFilePathLineEdit, &QLineEdit::textChanged, this,
          [this] { setMaskBit(kSpeciesFileBit, QFileInfo(pathOf(ui_->speciesFilePathLineEdit)).isFile()); });
  connect(ui_->atomsMassLineEdit, &QLineEdit::textChanged, this, &CreateSpeciesBasedProjectPanel::onMassTextChanged);
  connect(ui_->atomsMassComboBox, &QComboBox::currentTextChanged, this, &CreateSpeciesBasedProjectPanel::showMassOf);
  connect(ui_->atomicSymbolLineEdit, &QLineEdit::textChanged, this, &CreateSpeciesBasedProjectPanel::onAtomTextChanged);
  connect(ui_->atomicSymbolLineEdit, &QLineEdit::editingFinished, this,
          &CreateSpeciesBasedProjectPanel::onAtomEditingFinished);
}

void CreateSpeciesBasedProjectPanel::setProjectPath(const QString& path) {
  ui_->projectDirectoryLineEdit->setText(path);
  setAutoDetectedFilePathsIfEmpty(QFileInfo(path).path());
}

void CreateSpeciesBasedProjectPanel::setMaskBit(int bit, bool on) {
  readiness_ = on ? (readiness_ | bit) : (readiness_ & ~bit);
  const bool ready = readiness_ == kReady;
  ui_->groupBox->setEnabled(ready);
  ui_->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(ready);
}

void CreateSpeciesBasedProjectPanel::onAtomTextChanged() {
  setMaskBit(kAtomsBit, checkAtomField(ui_->atomicSymbolLineEdit));
}

void CreateSpeciesBasedProjectPanel::onAtomEditingFinished() {
  QStringList kept;
  for (const QString& part : atomParts(ui_->atomicSymbolLineEdit->text())) {
    const std::string symbol = atoms::canonicalizeSymbol(part.toStdString());
    if (!symbol.empty()) kept << QString::fromStdString(symbol);
  }
  const QString joined = kept.join(QLatin1Char(' '));
  if (!kept.isEmpty() && joined != ui_->atomicSymbolLineEdit->text()) ui_->atomicSymbolLineEdit->setText(joined);
}

void CreateSpeciesBasedProjectPanel::onAddAtomRequested() {
  auto* table = new ElementsPeriodicTablePanel(this, true);
  table->setAttribute(Qt::WA_DeleteOnClose);
  connect(table, &ElementsPeriodicTablePanel::acceptChosenAtom, this, &CreateSpeciesBasedProjectPanel::onAtomChosen);
  if (!table->isActiveWindow()) {
    table->showNormal();
    table->raise();
  }
}

void CreateSpeciesBasedProjectPanel::onAtomChosen(const QString& symbol) {
  const QString trimmed = symbol.trimmed();
  if (trimmed.isEmpty()) return;
  ui_->atomicSymbolLineEdit->setText(ui_->atomicSymbolLineEdit->text() + QLatin1Char(' ') + trimmed);
}

void CreateSpeciesBasedProjectPanel::showMassOf(const QString& symbol) {
  if (symbol.isEmpty()) return;
  if (const atoms::Atom* atom = panelAtoms_.get(symbol.toStdString())) {
    ui_->atomsMassLineEdit->setText(massText(atom->mass));
  }
}

void CreateSpeciesBasedProjectPanel::onMassTextChanged(const QString& text) {
  atoms::Atom* atom = panelAtoms_.get(ui_->atomsMassComboBox->currentText().toStdString());
  if (!atom) return;
  // Only a usable mass reaches the table; anything else keeps the last one and marks the field.
  const auto mass = parseMass(text);
  if (mass) atom->mass = *mass;
  markField(ui_->atomsMassLineEdit,
            mass ? QString()
                 : tr("A mass must be a number above 0; %1 keeps %2")
                       .arg(QString::fromStdString(atom->symbol), massText(atom->mass)));
}

void CreateSpeciesBasedProjectPanel::onRestoreAtomsMassRequested() {
  const QString symbol = ui_->atomsMassComboBox->currentText();
  if (symbol.isEmpty()) return;
  for (const atoms::Atom* detected : AnalyzerAtomsContainer().atoms()) {
    if (QString::fromStdString(detected->symbol) != symbol) continue;
    // The detected record carries the user's mass once an initialisation has applied it: the
    // element library holds the one to restore.
    const float mass = atoms::atomBySymbol(detected->symbol).mass;
    if (atoms::Atom* atom = panelAtoms_.get(symbol.toStdString())) atom->mass = mass;
    ui_->atomsMassLineEdit->setText(massText(mass));
    return;
  }
  LOG_ERROR("Failed: {}, return", fmt::format("Not found atom `{}` in atoms container", symbol.toStdString()));
}

void CreateSpeciesBasedProjectPanel::onSelectSpeciesFileRequested() {
  const QString chosen =
      QFileDialog::getOpenFileName(this, tr("Select Species File"), Location::USER_DOCUMENTS_PATH,
                                   "Species Files(*.out *.species);;All Files (*)", nullptr, QFileDialog::ReadOnly);
  if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) return;
  ui_->speciesFilePathLineEdit->setText(chosen);
  if (pathOf(ui_->projectDirectoryLineEdit).isEmpty()) {
    const QString suggestion = suggestedProjectPath(chosen);
    if (!suggestion.isEmpty()) ui_->projectDirectoryLineEdit->setText(suggestion);
  }
}

void CreateSpeciesBasedProjectPanel::onSelectProjectPathRequested() {
  // The replacement question names all a project there would replace: the dialog asks nothing of its own.
  const QString chosen = QFileDialog::getSaveFileName(
      this, "Create a Species-Based Project",
      Location::buildPath(Location::USER_DOCUMENTS_PATH, "untitled.nvk"),
      "Nivarel Files (*.nvk);;All Files (*);;", nullptr, QFileDialog::DontConfirmOverwrite);
  if (!chosen.isEmpty()) {
    if (projectPathHoldsInput(chosen, pathOf(ui_->speciesFilePathLineEdit))) {
      showError(tr("Invalid Project Path"),
                tr("Project path %1 would overwrite the species file, please choose another path").arg(chosen));
      return;
    }
    if (!ProjectReplacement::confirm(this, chosen)) return;
  }
  ui_->projectDirectoryLineEdit->setText(chosen);
  setAutoDetectedFilePathsIfEmpty(QFileInfo(chosen).path());
}

void CreateSpeciesBasedProjectPanel::setAutoDetectedFilePathsIfEmpty(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir() || !pathOf(ui_->speciesFilePathLineEdit).isEmpty())
    return;
  const QString candidate = Location::buildPath(folder, "species.out");
  if (QFileInfo(candidate).isFile()) ui_->speciesFilePathLineEdit->setText(candidate);
}

void CreateSpeciesBasedProjectPanel::showError(const QString& title, const QString& text) {
  LOG_ERROR("{}: {}", title.toStdString(), text.toStdString());
  QMessageBox::critical(this, title, text, QMessageBox::Ok);
}

bool CreateSpeciesBasedProjectPanel::initializeOptions(bool start) {
  analyzer::UserAtoms userAtoms;
  std::uint32_t type = 0;
  for (QString part : atomParts(ui_->atomicSymbolLineEdit->text())) {
    if (part.at(0).isLetter()) part[0] = part.at(0).toUpper();
    const std::string symbol = part.toStdString();
    if (!atoms::validSymbol(symbol)) {
      showError(tr("Invalid Atom"), tr("Atom symbol %1 is invalid, please check it!").arg(part));
      return false;
    }
    const atoms::Atom* edited = panelAtoms_.get(symbol);
    userAtoms.try_emplace(++type, edited ? *edited : atoms::Atom(symbol));
  }

  struct UnsignedField {
    const char* name;
    QString text;
    std::uint32_t value = 0;
  };
  const QString initialText = ui_->initialTemperatureLineEdit->text();
  const QString terminalText = ui_->terminalTemperatureLineEdit->text();
  float temperatures[2] = {0, 0};
  const std::pair<const char*, const QString*> temperatureFields[2] = {
      {QT_TR_NOOP("InitialTemperature"), &initialText}, {QT_TR_NOOP("TerminalTemperature"), &terminalText}};
  for (int i = 0; i < 2; ++i) {
    const auto value = parseTemperature(*temperatureFields[i].second);
    if (!value) {
      showError(tr("Not A Number"),
                tr("%1 value %2 is not a number").arg(tr(temperatureFields[i].first), *temperatureFields[i].second));
      return false;
    }
    temperatures[i] = *value;
  }
  UnsignedField fields[] = {
      {QT_TR_NOOP("LiquidStart"), ui_->liquidStartCarbonNumberLineEdit->text()},
      {QT_TR_NOOP("SolidStart"), ui_->solidStartCarbonNumberLineEdit->text()},
      {QT_TR_NOOP("StartTimestep"), ui_->startTimestepSpinBox->text()},
      {QT_TR_NOOP("EndTimestep"), ui_->endTimestepSpinBox->text()},
      {QT_TR_NOOP("IntervalTimestep"), ui_->intervalTimestepSpinBox->text()},
  };
  for (UnsignedField& field : fields) {
    const auto value = parseUnsigned(field.text);
    if (!value) {
      showError(tr("Not A Number"), tr("%1 value %2 is not a number").arg(tr(field.name), field.text));
      return false;
    }
    field.value = *value;
  }

  const QString projectPath = pathOf(ui_->projectDirectoryLineEdit);
  if (projectPathHoldsInput(projectPath, pathOf(ui_->speciesFilePathLineEdit))) {
    showError(tr("Invalid Project Path"),
              tr("Project path %1 would overwrite the species file, please choose another path").arg(projectPath));
    return false;
  }
  // An initialisation writes into the project's results folder: a typed path is asked about first.
  if (!ProjectReplacement::confirm(this, projectPath)) return false;

  analyzer::Options& options = AnalyzerMutableOptions();
  // An early initialisation keeps every timestep, so the boxes offer all of them; OK writes the user's range.
  options.timestepFilter.start = start ? fields[2].value : 0;
  options.timestepFilter.stop = start ? fields[3].value : 0;
  options.timestepFilter.step = start ? fields[4].value : 1;
  options.timestepFilter.validIndices.clear();
  options.temperature.initial = temperatures[0];
  options.temperature.terminal = temperatures[1];
  options.phasePartition.liquidFrom = fields[0].value;
  options.phasePartition.solidFrom = fields[1].value;
  options.userAtoms.swap(userAtoms);
  options.cpuCores = static_cast<std::uint32_t>(std::max(1, ui_->cpuCoresSpinBox->value()));
  return true;
}

bool CreateSpeciesBasedProjectPanel::initializeSimulator(bool start) {
  if (!waitBox_) {
    waitBox_ = new QMessageBox(QMessageBox::Information, tr("Initialization"),
                               tr("Initializing project, please wait..."), QMessageBox::Ok, this,
                               Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    waitBox_->setObjectName("initializationWaitBox");
    // The panel is disabled meanwhile; the box only informs.
    waitBox_->setWindowModality(Qt::NonModal);
  }
  waitBox_->button(QMessageBox::Ok)->hide();
  if (!initThread_) {
    initThread_ = std::make_unique<TaskInitThread>();
    connect(initThread_.get(), &QThread::finished, this,
            &CreateSpeciesBasedProjectPanel::onOptionsInitializationFinished, Qt::QueuedConnection);
  }
  const QString speciesPath = pathOf(ui_->speciesFilePathLineEdit);
  const bool asked = !start && speciesPath == lastInitializedSpeciesPath_;
  lastInitializedSpeciesPath_ = speciesPath;
  if (asked && QMessageBox::question(this, tr("Reinitialize?"), tr("Already initialized options, reinitialize or not?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) != QMessageBox::Yes) {
    return true;
  }
  setEnabled(false);
  initializing_ = true;
  resetSimulatorInformation(speciesPath);
  initThread_->start(QThread::InheritPriority);
  waitBox_->show();
  return true;
}

void CreateSpeciesBasedProjectPanel::resetSimulatorInformation(const QString& speciesPath) {
  analyzer::Simulator& simulator = AnalyzerMutableSimulator();
  simulator.clear();
  AnalyzerMutableFileContainer().setFilePath(analyzer::FileContainer::Species, speciesPath.toStdString());
  AnalyzerMutableFileContainer().setProjectPath(pathOf(ui_->projectDirectoryLineEdit).toStdString());
  simulator.projectType = analyzer::ProjectType::SpeciesReaxc;
}

void CreateSpeciesBasedProjectPanel::onOptionsInitializationFinished() {
  initializing_ = false;
  setEnabled(true);
  waitBox_->accept();

  const analyzer::Status status = initThread_->status();
  if (!status.ok()) {
    const QString name = QString::fromUtf8(AnalyzerErrorName(status.code()));
    QString message = QString::fromUtf8(status.message().data(), static_cast<qsizetype>(status.message().size()));
    if (message.isEmpty() && status.code() == AnalyzerError_t::FilterTimestepsFailed) {
      message = tr("Failed to filter timesteps with the specified range (%1)")
                    .arg(QString::fromStdString(AnalyzerOptions().timestepFilter.str()));
    } else if (message.isEmpty()) {
      message = tr("The project initialization failed: %1").arg(name);
    }
    showError(name, message);
    return;
  }

  ui_->atomsMassComboBox->clear();
  const auto& detected = AnalyzerAtomsContainer().typeToAtom;
  for (const auto& [type, atom] : detected) panelAtoms_.try_emplace(type, *atom);
  for (const auto& [type, atom] : detected) ui_->atomsMassComboBox->addItem(QString::fromStdString(atom->symbol));

  const analyzer::Timesteps& timesteps = AnalyzerTimesteps();
  bindTimestepBoxes(ui_->startTimestepSpinBox, ui_->endTimestepSpinBox, ui_->intervalTimestepSpinBox, timesteps);
  LOG_INFO("project initialize finished:\n{}\n{}", AnalyzerSimulator().str(), AnalyzerOptions().str());

  if (!startFlag_) return;
  // The engine has already reduced the list and stored the selected species-file positions.
  if (timesteps.empty()) {
    showError(tr("Timestep Filter Error"),
              tr("No valid timesteps found after filtering (filter criteria: %1)")
                  .arg(QString::fromStdString(AnalyzerOptions().timestepFilter.str())));
    return;
  }
  emit finished();
  close();
}

void CreateSpeciesBasedProjectPanel::onOptionsToggled(bool checked) {
  if (!checked) return;
  startFlag_ = false;
  if (initializeOptions(false)) initializeSimulator(false);
}

void CreateSpeciesBasedProjectPanel::onStartRequested() {
  startFlag_ = true;
  if (!initializeOptions(true) || !initializeSimulator(true)) LOG_ERROR("Failed: {}, return", "");
}

void CreateSpeciesBasedProjectPanel::onCancelRequested() {
  emit exitRequested();
  reject();
}

void CreateSpeciesBasedProjectPanel::closeEvent(QCloseEvent* event) {
  if (initializing_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CreateSpeciesBasedProjectPanel::reject() {
  if (initializing_) return;
  QDialog::reject();
}

}  // namespace gui::internal
