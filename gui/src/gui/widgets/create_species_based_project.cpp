/*
 * Supplies the species-file half of the project setup dialog: it finds the file, suggests a
 * project path next to it, refuses a path that would overwrite it, and edits one mass per element.
 * Edited masses live in panelAtoms_: takeDetectedAtoms() fills it from the engine's atoms, the
 * mass field changes the entry of the symbol chosen in the combo box, and userAtom() hands the
 * entries out. resetSimulatorInformation() writes the two paths and the project type into the
 * engine's shared state.
 */
#include "gui/widgets/create_species_based_project.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <cmath>
#include <optional>

#include "analyzer/exports.h"
#include "gui/location.h"
#include "gui/widgets/project_panel_inputs.h"
#include "nuclid/atoms.h"
#include "tellog/tellog.h"
#include "ui_create_species_based_project.h"

namespace gui::internal {

namespace {

// A mass the engine can use: finite and above 0.
std::optional<float> parseMass(const QString& text) {
  bool ok = false;
  const float value = text.trimmed().toFloat(&ok);
  // toFloat() accepts words such as "inf" and "nan", so a successful parse is not enough; "0" and
  // "-1" fail the last test.
  if (!ok || !std::isfinite(value) || value <= 0.0f) return std::nullopt;
  return value;
}

// Six significant digits hide the noise of widening a float: 12.011f is about 12.0109997 as a
// double and still shows as "12.011".
QString massText(float mass) { return QString::number(static_cast<double>(mass), 'g', 6); }

// Works on the text of the path, so the file need not exist: "/d/x/../run.nvk" becomes
// "/d/run.nvk". Both sides of a comparison must pass through here.
QString canonical(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The added slash keeps siblings apart: "/d/run" holds "/d/run/a.out" but not "/d/run2/a.out".
bool isOrHolds(const QString& outer, const QString& inner) {
  return inner == outer || inner.startsWith(outer + QLatin1Char('/'));
}

}  // namespace

bool projectPathHoldsInput(const QString& projectPath, const QString& inputPath) {
  if (projectPath.trimmed().isEmpty() || inputPath.trimmed().isEmpty()) return false;
  const QString project = canonical(projectPath.trimmed());
  const QString input = canonical(inputPath.trimmed());
  const QFileInfo info(project);
  // completeBaseName() drops only the last suffix, so "/d/run.1.nvk" has the results folder
  // "/d/run.1".
  const QString resultDir = QDir::cleanPath(info.path() + QLatin1Char('/') + info.completeBaseName());
  // For the project "/d/a.txt" the three tests catch the inputs "/d/a.txt", "/d/a.nvk", and "/d/a"
  // or a path below it such as "/d/a/species.out".
  return project == input || resultDir + QStringLiteral(".nvk") == input || isOrHolds(resultDir, input);
}

QString suggestedProjectPath(const QString& inputPath) {
  const QFileInfo info(inputPath);
  const QString name = info.fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  // "species.out" has its last dot at 7, so left(8) keeps "species." and the result is
  // "species.nvk"; a name without a dot gets the whole suffix appended.
  const QString projectName = dot < 0 ? name + QStringLiteral(".nvk") : name.left(dot + 1) + QStringLiteral("nvk");
  // Cutting the name off the given text keeps the folder as it was written, with its last slash:
  // "/d/species.out" leaves "/d/".
  const QString folder = inputPath.left(inputPath.size() - name.size());
  const QString suggestion = folder + projectName;
  // An input "/d/species" without a suffix ends here with an empty result: "/d/species.nvk" would
  // use "/d/species" as its results folder.
  return projectPathHoldsInput(suggestion, inputPath) ? QString() : suggestion;
}

CreateSpeciesBasedProjectPanel::CreateSpeciesBasedProjectPanel(QWidget* parent, const QString& projectPath)
    : ProjectSetupPanel(parent), ui_(new Ui::CreateSpeciesBasedProject) {
  ui_->setupUi(this);
  setUpFields(fieldsOf(ui_),
              {ui_->speciesFilePathLineEdit, QStringLiteral("Create a Species-Based Project"), 0,
               kProjectPathBit | kAtomsBit | kSpeciesFileBit},
              projectPath);
  connect(ui_->selectSpeciesFilePushButton, &QPushButton::clicked, this,
          &CreateSpeciesBasedProjectPanel::onSelectSpeciesFileRequested);
  connect(ui_->restoreAtomsMassPushButton, &QPushButton::clicked, this,
          &CreateSpeciesBasedProjectPanel::onRestoreAtomsMassRequested);
  // Checked again on each edit, so the bit follows whether the text currently names an existing
  // file.
  connect(ui_->speciesFilePathLineEdit, &QLineEdit::textChanged, this,
          [this] { setMaskBit(kSpeciesFileBit, QFileInfo(pathOf(ui_->speciesFilePathLineEdit)).isFile()); });
  connect(ui_->atomsMassLineEdit, &QLineEdit::textChanged, this, &CreateSpeciesBasedProjectPanel::onMassTextChanged);
  connect(ui_->atomsMassComboBox, &QComboBox::currentTextChanged, this, &CreateSpeciesBasedProjectPanel::showMassOf);
  // Must follow the connections above: a species file found here reaches kSpeciesFileBit through
  // the field's textChanged signal.
  setAutoDetectedFilePathsIfEmpty(QFileInfo(projectPath).path());
}

// Frees only the struct of widget pointers; the widgets are children of the panel and Qt deletes
// them with it.
CreateSpeciesBasedProjectPanel::~CreateSpeciesBasedProjectPanel() { delete ui_; }

void CreateSpeciesBasedProjectPanel::showMassOf(const QString& symbol) {
  if (symbol.isEmpty()) return;
  if (const atoms::Atom* atom = panelAtoms_.get(symbol.toStdString())) {
    // A changed text runs onMassTextChanged(), which parses the six shown digits back into the
    // table.
    ui_->atomsMassLineEdit->setText(massText(atom->mass));
  }
}

void CreateSpeciesBasedProjectPanel::onMassTextChanged(const QString& text) {
  atoms::Atom* atom = panelAtoms_.get(ui_->atomsMassComboBox->currentText().toStdString());
  // No entry matches while the combo box is empty, for example during takeDetectedAtoms().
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
    // Written directly because setText() emits nothing when the field already shows this text.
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
  // Only an empty project field gets the suggestion; a path that is already there stays.
  if (pathOf(ui_->projectDirectoryLineEdit).isEmpty()) {
    const QString suggestion = suggestedProjectPath(chosen);
    if (!suggestion.isEmpty()) ui_->projectDirectoryLineEdit->setText(suggestion);
  }
}

bool CreateSpeciesBasedProjectPanel::refusesProjectPath(const QString& projectPath) {
  if (!projectPathHoldsInput(projectPath, pathOf(ui_->speciesFilePathLineEdit))) return false;
  showError(
      tr("Invalid Project Path"),
      tr("Project path %1 would overwrite the species file, please choose another path").arg(projectPath));
  return true;
}

void CreateSpeciesBasedProjectPanel::setAutoDetectedFilePathsIfEmpty(const QString& folder) {
  // A species path that is already entered wins, even if it names no existing file.
  if (folder.isEmpty() || !QFileInfo(folder).isDir() || !pathOf(ui_->speciesFilePathLineEdit).isEmpty())
    return;
  const QString candidate = Location::buildPath(folder, "species.out");
  if (QFileInfo(candidate).isFile()) ui_->speciesFilePathLineEdit->setText(candidate);
}

atoms::Atom CreateSpeciesBasedProjectPanel::userAtom(const std::string& symbol) const {
  const atoms::Atom* edited = panelAtoms_.get(symbol);
  // Returns a copy, so the caller's changes don't reach the table; a symbol without an entry gets
  // a fresh atom built from the symbol alone.
  return edited ? *edited : atoms::Atom(symbol);
}

void CreateSpeciesBasedProjectPanel::resetSimulatorInformation() {
  analyzer::Simulator& simulator = AnalyzerMutableSimulator();
  // Cleared before the new values go in, so the project type set at the end stands.
  simulator.clear();
  AnalyzerMutableFileContainer().setFilePath(analyzer::FileContainer::Species,
                                             pathOf(ui_->speciesFilePathLineEdit).toStdString());
  AnalyzerMutableFileContainer().setProjectPath(pathOf(ui_->projectDirectoryLineEdit).toStdString());
  simulator.projectType = analyzer::ProjectType::SpeciesReaxc;
}

void CreateSpeciesBasedProjectPanel::takeDetectedAtoms() {
  // Clearing can emit an empty current text, which showMassOf() ignores.
  ui_->atomsMassComboBox->clear();
  const auto& detected = AnalyzerAtomsContainer().typeToAtom;
  // try_emplace() leaves a type that is already in the table alone, so masses edited earlier
  // survive another detection. The table has to be filled before the combo box: its first added
  // item becomes current and makes showMassOf() look that symbol up.
  for (const auto& [type, atom] : detected) panelAtoms_.try_emplace(type, *atom);
  for (const auto& [type, atom] : detected)
    ui_->atomsMassComboBox->addItem(QString::fromStdString(atom->symbol));
}

}  // namespace gui::internal
