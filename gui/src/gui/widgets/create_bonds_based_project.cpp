/*
 * The setup form for a bonds-based project: it gathers the paths and atom symbols and tracks in
 * mask bits which inputs are valid. Each text change updates its bit, and a chosen file also fills
 * empty fields from its folder. resetSimulatorInformation() hands the fields to the analyzer's
 * shared state, and takeDetectedAtoms() brings the atoms found there back into the panel. When a
 * failure carries no message, the user is told that the engine sets up species-based projects
 * only.
 */
#include "gui/widgets/create_bonds_based_project.h"

#include <QFileDialog>
#include <QFileInfo>

#include "analyzer/exports.h"
#include "gui/location.h"
#include "gui/widgets/create_species_based_project.h"
#include "gui/widgets/project_panel_inputs.h"
#include "gui/widgets/setup_atoms_details.h"
#include "nuclid/atoms.h"
#include "ui_create_bonds_based_project.h"

namespace gui::internal {

namespace {

// The rule for optional inputs: nothing entered is valid, but an entered path must be an existing
// file, not a folder.
bool emptyOrFile(const QString& path) { return path.isEmpty() || QFileInfo(path).isFile(); }

}  // namespace

QString CreateBondsBasedProjectPanel::refusalText() {
  return tr("The engine initialises species-based projects only; a bonds-based project cannot be created. "
            "Create a species-based project from the species file of the run.");
}

// The first mask passed to setUpFields() holds just the two optional bits. Their fields start
// empty, which is valid, and an untouched field sends no textChanged that could set them.
CreateBondsBasedProjectPanel::CreateBondsBasedProjectPanel(QWidget* parent, const QString& projectPath)
    : ProjectSetupPanel(parent), ui_(new Ui::CreateBondsBasedProject) {
  ui_->setupUi(this);
  // The trajectory is optional; the image-flag file is not asked for.
  setUpFields(fieldsOf(ui_),
              {ui_->bondsFilePathLineEdit, QStringLiteral("Create a Bonds-Based Project"),
               kTrajectoryBit | kImageFlagBit,
               kProjectPathBit | kAtomsBit | kBondsFileBit | kTrajectoryBit | kImageFlagBit},
              projectPath);
  // Hidden but still in use: auto-detection can fill this field, and its path is handed to the
  // analyzer with the others.
  ui_->imageFlagFileLabel->hide();
  ui_->imageFlagFilePathLineEdit->hide();
  ui_->selectImageFlagPushButton->hide();
  using Slot = void (CreateBondsBasedProjectPanel::*)();
  const std::pair<QPushButton*, Slot> buttons[] = {
      {ui_->selectBondsFilePushButton, &CreateBondsBasedProjectPanel::onSelectBondsFileRequested},
      {ui_->selectTrajFilePushButton, &CreateBondsBasedProjectPanel::onSelectTrajectoryFileRequested},
      {ui_->selectImageFlagPushButton, &CreateBondsBasedProjectPanel::onSelectImageFlagFileRequested},
      {ui_->setupAtomsDetailsPushButton, &CreateBondsBasedProjectPanel::onSetupAtomsDetailsRequested}};
  for (const auto& [button, slot] : buttons) connect(button, &QPushButton::clicked, this, slot);
  // The bonds file is required, so an empty field clears its bit, unlike the optional fields
  // below.
  connect(ui_->bondsFilePathLineEdit, &QLineEdit::textChanged, this,
          [this] { setMaskBit(kBondsFileBit, QFileInfo(pathOf(ui_->bondsFilePathLineEdit)).isFile()); });
  // The optional inputs: empty, or a file.
  for (const auto& [field, bit] : {std::pair{ui_->trajFilePathLineEdit, kTrajectoryBit},
                                   std::pair{ui_->imageFlagFilePathLineEdit, kImageFlagBit}}) {
    // Field and bit are copied into the lambda, because the loop's variables are gone by the time
    // the signal fires.
    connect(field, &QLineEdit::textChanged, this,
            [this, field = field, bit = bit] { setMaskBit(bit, emptyOrFile(pathOf(field))); });
  }
  // Has to follow the connections: text filled in here then fires textChanged and sets the mask
  // bits.
  setAutoDetectedFilePathsIfEmpty(QFileInfo(projectPath).path());
}

CreateBondsBasedProjectPanel::~CreateBondsBasedProjectPanel() { delete ui_; }

void CreateBondsBasedProjectPanel::onSetupAtomsDetailsRequested() {
  auto* editor = new SetupAtomsDetailsPanel(this);
  editor->setAttribute(Qt::WA_DeleteOnClose);
  // The editor is the connection's context as well as its sender, and it deletes itself on close,
  // so each opening has its own connection.
  connect(editor, &QDialog::accepted, editor, [this] {
    analyzer::UserAtoms copy = AnalyzerUserAtoms();
    // The swap gives the panel its own copy; the analyzer's atoms stay as they are.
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
  // A cancelled dialog returns an empty path and changes nothing.
  if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) return;
  ui_->bondsFilePathLineEdit->setText(chosen);
  const QFileInfo info(chosen);
  // A project path is suggested only while that field is empty: /runs/a/bonds.reaxc leads to
  // /runs/a/bonds.nvk. completeBaseName() cuts at the last dot only, so run.1.reaxc gives run.1.
  if (pathOf(ui_->projectDirectoryLineEdit).isEmpty()) {
    const QString resultDir = Location::buildPath(info.path(), info.completeBaseName());
    const QString suggestion = resultDir + ".nvk";
    // No suggestion is made if the folder or project file already exists or the path would hold an
    // input. The bonds field was set above, so this check already covers the new file.
    if (!QFileInfo::exists(resultDir) && !QFileInfo::exists(suggestion) && !projectPathHoldsAnInput(suggestion)) {
      ui_->projectDirectoryLineEdit->setText(suggestion);
    }
  }
  setAutoDetectedFilePathsIfEmpty(info.path());
}

void CreateBondsBasedProjectPanel::onSelectTrajectoryFileRequested() {
  chooseInputFile(ui_->trajFilePathLineEdit, "Select Trajectory File",
                  "Trajectory Files(*.lammpstrj *.traj);;All Files (*)");
}

void CreateBondsBasedProjectPanel::onSelectImageFlagFileRequested() {
  chooseInputFile(ui_->imageFlagFilePathLineEdit, "Select ImageFlag File",
                  "ImageFlag Files(*.flag);;All Files (*)");
}

void CreateBondsBasedProjectPanel::chooseInputFile(QLineEdit* field, const QString& title,
                                                   const QString& filter) {
  const QString chosen = QFileDialog::getOpenFileName(this, title, Location::USER_DOCUMENTS_PATH, filter,
                                                      nullptr, QFileDialog::ReadOnly);
  if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) return;
  field->setText(chosen);
  // One chosen file can complete the form, since the other inputs are looked for beside it.
  setAutoDetectedFilePathsIfEmpty(QFileInfo(chosen).path());
}

// Compares against the three input fields, including the hidden image-flag one.
bool CreateBondsBasedProjectPanel::projectPathHoldsAnInput(const QString& projectPath) const {
  for (const QLineEdit* input :
       {ui_->bondsFilePathLineEdit, ui_->trajFilePathLineEdit, ui_->imageFlagFilePathLineEdit}) {
    if (projectPathHoldsInput(projectPath, pathOf(input))) return true;
  }
  return false;
}

// True means the path is refused and the user has already seen why.
bool CreateBondsBasedProjectPanel::refusesProjectPath(const QString& projectPath) {
  if (!projectPathHoldsAnInput(projectPath)) return false;
  showError(tr("Invalid Project Path"),
            tr("Project path %1 would overwrite an input file, please choose another path").arg(projectPath));
  return true;
}

void CreateBondsBasedProjectPanel::setAutoDetectedFilePathsIfEmpty(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  const std::pair<QLineEdit*, const char*> candidates[] = {{ui_->bondsFilePathLineEdit, "bonds.reaxc"},
                                                           {ui_->trajFilePathLineEdit, "dump.lammpstrj"},
                                                           {ui_->imageFlagFilePathLineEdit, "image.flag"}};
  for (const auto& [field, name] : candidates) {
    // Detection never replaces a path that is already there, whether typed, chosen or found
    // earlier.
    if (!pathOf(field).isEmpty()) continue;
    const QString candidate = Location::buildPath(folder, name);
    if (QFileInfo(candidate).isFile()) field->setText(candidate);
  }
}

atoms::Atom CreateBondsBasedProjectPanel::userAtom(const std::string& symbol) const {
  // An atom held by the panel wins, so values edited there are kept. Otherwise a fresh copy of the
  // element gets the default valence limit.
  if (const atoms::Atom* known = panelAtoms_.get(symbol)) return *known;
  atoms::Atom atom = *atoms::cloneBySymbol(symbol);
  SetupAtomsDetailsPanel::applyDefaultAtomValenceLimit(&atom);
  return atom;
}

void CreateBondsBasedProjectPanel::resetSimulatorInformation() {
  // Clearing comes first, so nothing remains from an earlier project and the project type set at
  // the end is not wiped.
  AnalyzerMutableSimulator().clear();
  analyzer::FileContainer& files = AnalyzerMutableFileContainer();
  files.setFilePath(analyzer::FileContainer::Bonds, pathOf(ui_->bondsFilePathLineEdit).toStdString());
  files.setFilePath(analyzer::FileContainer::Trajs, pathOf(ui_->trajFilePathLineEdit).toStdString());
  files.setFilePath(analyzer::FileContainer::Image, pathOf(ui_->imageFlagFilePathLineEdit).toStdString());
  files.setProjectPath(pathOf(ui_->projectDirectoryLineEdit).toStdString());
  AnalyzerMutableSimulator().projectType = analyzer::ProjectType::BondsReaxc;
}

// The error code is ignored: each failure without a message gets the same refusal text.
QString CreateBondsBasedProjectPanel::failureWithoutMessage(AnalyzerError_t) const { return refusalText(); }

void CreateBondsBasedProjectPanel::takeDetectedAtoms() {
  // Needed because try_emplace() keeps an entry that already exists under a type, so old atoms
  // would otherwise survive.
  panelAtoms_.clear();
  analyzer::UserAtoms detected;
  for (const auto& [type, record] : AnalyzerMutableSimulator().atomsContainer.typeToAtom) {
    // Works on a copy, so applying the valence limit leaves the simulator's own record unchanged.
    atoms::Atom atom = *record;
    SetupAtomsDetailsPanel::applyDefaultAtomValenceLimit(&atom);
    panelAtoms_.try_emplace(type, atom);
    detected.try_emplace(type, atom);
  }
  // The new set is built aside and swapped in whole, so the analyzer's former user atoms are
  // replaced, not merged.
  AnalyzerMutableUserAtoms().swap(detected);
}

}  // namespace gui::internal
