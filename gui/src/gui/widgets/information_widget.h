#pragma once
// The summary of the open project's set-up: atom types, timestep filter,
// temperatures, phase limits and cell box, one at a time by the selector.
// Everything is read from the engine when an item is chosen.

#include <QString>
#include <QWidget>

class QComboBox;
class QTableWidget;

namespace gui::internal {

class InformationWidget : public QWidget {
  Q_OBJECT

 public:
  explicit InformationWidget(QWidget* parent = nullptr, const QString& title = {});

  void setupUi(const QString& title);
  void clearProjectState();

  QComboBox* selector() const { return itemComboBox; }
  QTableWidget* table() const { return infoTable; }

 public slots:
  // Call only after the stage that filled the engine state has ended.
  void onProcessFinished();
  void onCurrentItemTextChanged(const QString& text);

 private:
  void setAtoms();
  void setTimestep();
  void setTemperature();
  void setPhaseCarbon();
  void setBox();
  void alignCells();

  QComboBox* itemComboBox = nullptr;
  QTableWidget* infoTable = nullptr;
};

}  // namespace gui::internal
