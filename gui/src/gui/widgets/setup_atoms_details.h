#pragma once
// The "Atom Details" editor of a bonds-based project: one row per atom type
// with its symbol, mass and valence limit. The rows start from the atom text
// given to initialize() and the engine's user atoms; OK replaces the engine's
// user atoms with the rows. Open it modeless over the project panel:
//   auto* editor = new SetupAtomsDetailsPanel(panel);  // with Qt::WA_DeleteOnClose
//   connect(editor, &QDialog::accepted, panel, ...);  editor->initialize(text);  editor->show();

#include <QDialog>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gui/gui_export.h"
#include "nuclid/atoms.h"

class QTableWidgetItem;
namespace Ui {
class SetupAtomsDetails;
}  // namespace Ui

namespace gui::internal {

class GUI_EXPORT SetupAtomsDetailsPanel : public QDialog {
  Q_OBJECT

 public:
  explicit SetupAtomsDetailsPanel(QWidget* parent);
  ~SetupAtomsDetailsPanel() override;

  // Fills the rows from the symbols in `atomText`, or from the engine's user atoms when it holds none.
  void initialize(const QString& atomText);

  // The element library's valence limit; -1 for an empty or unknown symbol.
  static std::int32_t builtInAtomValenceLimitForSymbol(const std::string& symbol);
  // The built-in limit while "Setting/EnableAtomValenceLimit" is on, else -1.
  static std::int32_t defaultAtomValenceLimitForSymbol(const std::string& symbol);
  static void applyDefaultAtomValenceLimit(atoms::Atom* atom);
  static bool isEquivalentAtom(const atoms::Atom& a, const atoms::Atom& b);

  // Whether the rows differ from those shown at opening.
  bool hasStateChanges() const;
  bool hasRestorableSelection() const;
  QString atomValenceLimitToolTipForSymbol(const std::string& symbol, std::int32_t limit) const;
  void setItems();
  void updateRestoreButtonState();

 public slots:
  void onItemChanged(QTableWidgetItem* item);
  void onItemEditStarted();
  void onCurrentItemChanged(QTableWidgetItem* item);
  void onItemSelectionChanged();
  void onMoveItemUpRequested();
  void onMoveItemDownRequested();
  void onAddItemRequested();
  void onRemoveItemRequested();
  void onRestoreItemRequested();
  void accept() override;
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rejectEdit(QTableWidgetItem* item, const QString& title, const QString& text);
  QString storedText(int row, int column) const;
  void swapRows(int row, int other);

  std::vector<atoms::Atom> currentAtoms_;
  std::vector<atoms::Atom> initialAtoms_;
  std::map<std::int32_t, std::uint32_t> rowTypes_;
  std::map<std::int32_t, std::uint32_t> initialRowTypes_;
  Ui::SetupAtomsDetails* ui_ = nullptr;
};

}  // namespace gui::internal
