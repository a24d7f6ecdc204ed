#pragma once
// The periodic table as a dialog. In choose mode a double click or OK on an
// element reports its symbol through acceptChosenAtom and closes the dialog
// (the project panels open one per "Add" with Qt::WA_DeleteOnClose); in
// browse mode clicks only show the element's data (the main window keeps one).

#include <QDialog>
#include <QPushButton>

#include "gui/gui_export.h"

class QMouseEvent;
namespace Ui {
class ElementsPeriodicTable;
}  // namespace Ui

namespace gui::internal {

// One cell of the table; carries the dynamic property "pteitem".
class GUI_EXPORT PeriodicTableButton : public QPushButton {
  Q_OBJECT

 public:
  explicit PeriodicTableButton(QWidget* parent);

 signals:
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class GUI_EXPORT ElementsPeriodicTablePanel : public QDialog {
  Q_OBJECT

 public:
  ElementsPeriodicTablePanel(QWidget* parent, bool chooseMode);
  ~ElementsPeriodicTablePanel() override;

  // The reference page that Help opens.
  static const char* helpUrl();

 signals:
  void acceptChosenAtom(const QString& symbol);

 public slots:
  void onHelpRequested();
  void onAccepted();
  void onCanceled();
  void updateCurrentElementInfo();
  void elementButtonDoubleClicked();

 private:
  void buildElementGrid();
  void buildLegend();

  bool chooseMode_ = false;
  PeriodicTableButton* currentElementButton_ = nullptr;
  Ui::ElementsPeriodicTable* ui_ = nullptr;
};

}  // namespace gui::internal
