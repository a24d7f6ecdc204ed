#pragma once
// The data-file tool: a .car/.mdf pair and a force field become a LAMMPS data
// file. GenerateDataFilePanel collects the inputs and runs the engine's
// generation on a worker thread; ConfirmDataContextWidget lets the user confirm,
// merge, split and renumber the atom types before the file is formatted,
// written and shown for editing. Open the panel as a top-level window:
//   auto* panel = new GenerateDataFilePanel(nullptr);  // deletes itself on close
//   panel->showNormal(); panel->raise();

#include <QDialog>
#include <QMessageBox>
#include <QTableWidget>

#include <cstdint>
#include <vector>

#include "analyzer/tool_records.h"
#include "gui/gui_export.h"

class QCheckBox;
class QCloseEvent;
class QMouseEvent;
namespace Ui {
class ConfirmDataContextWidget;
class GenerateDataFileWidget;
}  // namespace Ui

namespace gui::internal {

class TaskGenerateDataFileThread;

// The atom types of the confirmation dialog: Id, Symbol, Mass, Name. A
// double-click beside an id check box asks for a new id.
class GUI_EXPORT AtomsTableWidget : public QTableWidget {
  Q_OBJECT

 public:
  explicit AtomsTableWidget(QWidget* parent);
  ~AtomsTableWidget() override;

  // Whether a row other than `row` shows the id `id` (compared as numbers).
  bool isAtomIdConflicted(int row, const QString& id) const;
  // The header labels Id, Symbol, Mass, Name.
  void setAtomHeaders();

 signals:
  void atomIdChanged(int oldId, int newId);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The modal "Confirm Atom Data" dialog over the generation's contents. OK
// writes the mapping (types numbered 1..N, which the dialog announces while
// ids would change) and the Masses rows back and emits confirmed(); Cancel
// leaves the contents as they were.
class GUI_EXPORT ConfirmDataContextWidget : public QDialog {
  Q_OBJECT

 public:
  enum class UpdateTableType { Reset = 0, Expand = 1, Merge = 2 };

  ConfirmDataContextWidget(analyzer::GenerateDataContents* contents, QWidget* parent);
  ~ConfirmDataContextWidget() override;

  // Loads the contents' mapping into the table and runs the dialog; returns when it is closed.
  void updateDataContents(analyzer::GenerateDataContents* contents);
  void updateTable(UpdateTableType type);
  void setTableValues(const analyzer::AtomItemsMapper& mapper);
  // The ids of the checked rows, top row first.
  std::vector<std::uint32_t> getCheckedAtomItemIds() const;
  AtomsTableWidget* table() const { return table_; }

 signals:
  void confirmed();

 private:
  void setupSlots();
  void expandCheckedGroups();
  void mergeCheckedGroups();
  void renameGroup(int oldId, int newId);
  // Shows, under the table, the ids that OK will renumber; hidden when none would change.
  void showRenumbering();
  // Checks the masses, then closes the dialog and writes the mapping back.
  void onAccepted();
  void writeBack();

  analyzer::GenerateDataContents* contents_;
  analyzer::AtomItemsMapper mapper_;
  AtomsTableWidget* table_;
  Ui::ConfirmDataContextWidget* ui_;
};

// A wait box the user cannot dismiss: no buttons, no close button; Escape and
// close requests leave it open. Remove it with hide() and deleteLater().
class GUI_EXPORT HintCloseMessageBox : public QMessageBox {
  Q_OBJECT

 public:
  HintCloseMessageBox(const QString& title, const QString& text, QWidget* parent);
  ~HintCloseMessageBox() override;
};

class GUI_EXPORT GenerateDataFilePanel : public QDialog {
  Q_OBJECT

 public:
  explicit GenerateDataFilePanel(QWidget* parent);
  // Waits for a running generation before the records it fills are gone.
  ~GenerateDataFilePanel() override;

  analyzer::GenerateFormattedTextArgs getFormattedTextArgs() const;
  // Writes the editor's text to the file it was written to; false (after a box) when it cannot.
  bool saveFormattedTextToOutputFile();
  // Whether the editor holds formatted text that differs from the file it was written to.
  bool hasUnsavedFormattedText() const;

  ConfirmDataContextWidget* confirmDialog() const { return confirmDialog_; }
  bool isGenerating() const { return generating_; }

 public slots:
  void onGenerateRequested();
  void onUpdateFormattedTextRequested();
  void onGenerateFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Escape goes through closeEvent, so an unsaved text is asked about.
  void reject() override;

 private:
  void setupUi();
  // Fills the force-field list; with no .frc file it names the folder to copy one into.
  void fillForceFields();
  void setupSlots();
  void enableGeneratePushButton();
  void setGeneratingState(bool generating);
  void closeWaitMessageBox();
  void setItemsPanelVisible(bool visible);
  void chooseInputFiles();
  void chooseOutputFile();
  bool readShift(std::vector<float>* shift) const;
  // Tells the user which force-field terms the generation went past because errors are ignored.
  void warnIgnoredTerms();
  void runConfirmation();

  analyzer::GenerateDataArgs args_;
  // The contents of the last successful generation, which the confirmation and formatting work on.
  analyzer::GenerateDataContents contents_;
  // What the running generation fills: moved into contents_ only on success, so a failed run
  // leaves the last generation whole.
  analyzer::GenerateDataContents runContents_;
  // The output path of the generation whose contents contents_ holds: where formatting writes.
  QString contentsOutputPath_;
  // The file the editor's formatted text was written to: what closing compares and saves to.
  QString formattedOutputPath_;
  ConfirmDataContextWidget* confirmDialog_ = nullptr;
  TaskGenerateDataFileThread* worker_ = nullptr;
  Ui::GenerateDataFileWidget* ui_;
  HintCloseMessageBox* waitBox_ = nullptr;
  bool generating_ = false;
  bool confirmationPending_ = false;
};

}  // namespace gui::internal
