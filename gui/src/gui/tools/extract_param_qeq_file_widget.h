#pragma once
// The QEq tool: a ReaxFF force field becomes a LAMMPS QEq parameter file. The
// engine reads the force field on a worker thread; the panel writes the
// parameter file and shows it. While a run is in progress Extract is disabled
// and the panel refuses to close. Open it as a top-level window:
//   auto* panel = new ExtractParamQeqFilePanel(nullptr);  // deletes itself on close
//   panel->showNormal(); panel->raise();

#include <QDialog>

#include "analyzer/tool_records.h"
#include "gui/gui_export.h"

class QCloseEvent;
namespace Ui {
class ExtractParamQeqFileWidget;
}  // namespace Ui

namespace gui::internal {

class TaskExtractParamQeqFileThread;

class GUI_EXPORT ExtractParamQeqFilePanel : public QDialog {
  Q_OBJECT

 public:
  explicit ExtractParamQeqFilePanel(QWidget* parent);
  // Waits for a running extraction before the records it fills are gone.
  ~ExtractParamQeqFilePanel() override;

  bool isExtracting() const { return extracting_; }

 public slots:
  void onExtractRequested();
  void onExtractFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Escape goes through closeEvent, which refuses while a run is in progress.
  void reject() override;

 private:
  void setupUi();
  void setupSlots();
  void chooseForceFieldFile();
  void chooseOutputFile();
  // Extract is enabled when the last edited field allows it and no run is in progress.
  void setExtractAllowed(bool allowed);

  analyzer::ExtractParamQeqArgs args_;
  analyzer::ExtractParamQeqContents contents_;
  TaskExtractParamQeqFileThread* worker_ = nullptr;
  Ui::ExtractParamQeqFileWidget* ui_;
  bool extractAllowed_ = false;
  bool extracting_ = false;
};

}  // namespace gui::internal
