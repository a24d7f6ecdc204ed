#pragma once
// The dialog that sets up a bonds-based project: bonds file, optional
// trajectory file, project file, element symbols with their valence limits
// (atom details editor), CPU cores and optional timestep range, temperatures
// and phase carbon numbers. The engine initialises species-based projects
// only, so every initialisation started here ends in refusalText() and the
// dialog never emits finished(). Nothing opens it for a run yet; a flow that
// gets a bonds-based choice shows refusalText() instead.

#include "gui/gui_export.h"
#include "gui/widgets/project_setup_panel.h"

namespace Ui {
class CreateBondsBasedProject;
}  // namespace Ui

namespace gui::internal {

class GUI_EXPORT CreateBondsBasedProjectPanel : public ProjectSetupPanel {
  Q_OBJECT

 public:
  explicit CreateBondsBasedProjectPanel(QWidget* parent = nullptr, const QString& projectPath = QString());
  ~CreateBondsBasedProjectPanel() override;

  // Why a bonds-based project cannot be initialised, as the refusal box says it.
  static QString refusalText();

 public slots:
  void onSelectBondsFileRequested();
  void onSelectTrajectoryFileRequested();
  void onSelectImageFlagFileRequested();
  void onSetupAtomsDetailsRequested();

 protected:
  // The engine refuses the project type and says nothing: refusalText() says why.
  QString failureWithoutMessage(AnalyzerError_t code) const override;
  // The atoms carry valence limits, the element's default unless the atom editor set one.
  atoms::Atom userAtom(const std::string& symbol) const override;
  void takeDetectedAtoms() override;
  void resetSimulatorInformation() override;
  // The three input files: found beside the project, and never overwritten by it.
  void setAutoDetectedFilePathsIfEmpty(const QString& folder) override;
  bool refusesProjectPath(const QString& projectPath) override;

 private:
  static constexpr int kBondsFileBit = kFirstInputBit;
  static constexpr int kTrajectoryBit = kFirstInputBit << 1;
  static constexpr int kImageFlagBit = kFirstInputBit << 2;

  bool projectPathHoldsAnInput(const QString& projectPath) const;
  // An optional input file chosen in a file dialog.
  void chooseInputFile(QLineEdit* field, const QString& title, const QString& filter);

  Ui::CreateBondsBasedProject* ui_ = nullptr;
};

}  // namespace gui::internal
