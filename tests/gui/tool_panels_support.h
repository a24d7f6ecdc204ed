#pragma once
// Helpers of the tool panel tests: answering input dialogs, leaving wait
// boxes alone, a data root with force fields, and the panels' controls by
// object name.

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "analyzer/exports.h"
#include "gui/tools/generate_data_file_widget.h"
#include "gui_test.h"

namespace tools_test {

// Answers the next input dialog with `text`, or cancels it when `text` is null.
inline void answerInput(const QString& text) {
  gui_test::whenModal<QInputDialog>([text](QInputDialog* dialog) {
    if (text.isNull()) {
      dialog->reject();
    } else {
      dialog->setTextValue(text);
      dialog->accept();
    }
  });
}

// Wait boxes have no button to press: the box answerer is told to leave them alone.
class WaitBoxFilter : public QObject {
 public:
  WaitBoxFilter() { qApp->installEventFilter(this); }
  ~WaitBoxFilter() override { qApp->removeEventFilter(this); }
  int seen = 0;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->inherits("gui::internal::HintCloseMessageBox") &&
        !watched->property("nivarelAnswered").toBool()) {
      watched->setProperty("nivarelAnswered", true);
      ++seen;
    }
    return false;
  }
};

// A data root whose frc_files holds the converter fixtures' force fields and the shared ones.
inline QString prepareDataRoot() {
  const QString root = gui_test::makeFolder("data-root");
  const QString frc = root + "/frc_files";
  QDir().mkpath(frc);
  for (const char* name : {"hbn_cvff.frc", "cvff_test.frc", "pcff_test.frc", "pcff_missing_bondbond.frc"}) {
    QFile::copy(QStringLiteral(NIVAREL_TEST_DATA "/struct2data/") + name, frc + "/" + name);
  }
  // A name that holds a placeholder of a Qt text.
  QFile::copy(QStringLiteral(NIVAREL_TEST_DATA "/struct2data/pcff_missing_bondbond.frc"),
              frc + "/pcff_%2_missing_bondbond.frc");
  const QDir shared(QStringLiteral(NIVAREL_SHARED_TESTDATA "/frc"));
  for (const QString& name : shared.entryList({"*.frc"}, QDir::Files)) {
    QFile::copy(shared.filePath(name), frc + "/" + name);
  }
  AnalyzerMutableSettings().paths.rootPath = root.toStdString();
  return root;
}

// Copies `base`.car and `base`.mdf (those that exist) into `folder`; returns the new base path.
inline QString copyStructure(const QString& base, const QString& folder) {
  const QString name = QFileInfo(base).fileName();
  for (const char* extension : {".car", ".mdf"}) {
    if (QFileInfo::exists(base + extension)) QFile::copy(base + extension, folder + "/" + name + extension);
  }
  return folder + "/" + name;
}

template <typename T>
T* child(QWidget* parent, const char* name) {
  T* widget = parent->findChild<T*>(QString::fromLatin1(name));
  if (!widget) qFatal("no child %s", name);
  return widget;
}

inline QCheckBox* idBox(QTableWidget* table, int row) {
  QWidget* cell = table->cellWidget(row, 0);
  return cell ? cell->findChild<QCheckBox*>() : nullptr;
}

// The table's rows as "id|symbol|mass|names".
inline QStringList rows(QTableWidget* table) {
  QStringList result;
  for (int row = 0; row < table->rowCount(); ++row) {
    const auto text = [table, row](int column) {
      const QTableWidgetItem* item = table->item(row, column);
      return item ? item->text() : QString();
    };
    QCheckBox* box = idBox(table, row);
    result << QStringList{box ? box->text() : QString(), text(1), text(2), text(3)}.join('|');
  }
  return result;
}

inline void accept(gui::internal::ConfirmDataContextWidget* dialog) {
  child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
}

// Presses Generate and waits for the run to end; `confirm` answers the confirmation dialog.
inline void generate(gui::internal::GenerateDataFilePanel& panel,
                     std::function<void(gui::internal::ConfirmDataContextWidget*)> confirm) {
  auto done = std::make_shared<bool>(false);
  gui_test::whenModal<gui::internal::ConfirmDataContextWidget>(
      [confirm, done](gui::internal::ConfirmDataContextWidget* dialog) {
        confirm(dialog);
        // A failed check inside `confirm` returns early: the dialog must not stay up.
        if (dialog->isVisible()) dialog->reject();
        *done = true;
      });
  child<QPushButton>(&panel, "generatePushButton")->click();
  QTRY_VERIFY_WITH_TIMEOUT(!panel.isGenerating(), 120000);
  QTRY_VERIFY_WITH_TIMEOUT(*done, 20000);
}

}  // namespace tools_test
