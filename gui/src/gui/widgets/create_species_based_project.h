#pragma once
// The dialog that sets up a new species-based project: species file, project
// file, element symbols, CPU cores and optional masses, timestep range,
// temperatures and phase carbon numbers. It writes the engine's options and
// simulator and runs the engine's initialisation on a worker thread; once an
// initialisation started by OK succeeds with a timestep left it emits
// finished() and closes. Open it modally over the main window:
//   auto* panel = new CreateSpeciesBasedProjectPanel(mainWindow, projectPath);  // deletes itself on close
//   connect(panel, &CreateSpeciesBasedProjectPanel::finished, ...);  // write the outline, start processing
//   panel->show();

#include "gui/gui_export.h"
#include "gui/widgets/project_setup_panel.h"

namespace Ui {
class CreateSpeciesBasedProject;
}  // namespace Ui

namespace gui::internal {

// True when a project at `projectPath` would overwrite `inputPath`: the path is
// the input, or its outline file or results folder is or holds the input.
GUI_EXPORT bool projectPathHoldsInput(const QString& projectPath, const QString& inputPath);
// The project file offered for an input file: its suffix replaced by "nvk";
// empty when that project would hold the input.
GUI_EXPORT QString suggestedProjectPath(const QString& inputPath);

class GUI_EXPORT CreateSpeciesBasedProjectPanel : public ProjectSetupPanel {
  Q_OBJECT

 public:
  CreateSpeciesBasedProjectPanel(QWidget* parent, const QString& projectPath);
  ~CreateSpeciesBasedProjectPanel() override;

 public slots:
  void onSelectSpeciesFileRequested();
  void onRestoreAtomsMassRequested();

 protected:
  // The species file: found beside the project, and never overwritten by it.
  void setAutoDetectedFilePathsIfEmpty(const QString& folder) override;
  bool refusesProjectPath(const QString& projectPath) override;
  // The atoms keep the masses edited here.
  atoms::Atom userAtom(const std::string& symbol) const override;
  void takeDetectedAtoms() override;
  void resetSimulatorInformation() override;

 private:
  static constexpr int kSpeciesFileBit = kFirstInputBit;

  void onMassTextChanged(const QString& text);
  void showMassOf(const QString& symbol);

  Ui::CreateSpeciesBasedProject* ui_ = nullptr;
};

}  // namespace gui::internal
