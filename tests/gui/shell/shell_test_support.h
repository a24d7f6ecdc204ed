#pragma once
// Helpers of the shell's tests: answering file dialogs, engine
// projects on the example, screenshots under build/screenshots.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "analyzer/exports.h"
#include "gui_test.h"

namespace shell_test {

inline const QString kExample = NIVAREL_SOURCE_DIR "/examples/cellulose.species.out";

inline const QChar kEllipsis(0x2026);

// What a recent entry shows, against the path it stands for: empty when it is the whole path, or
// "…" with the file name kept; otherwise what is wrong with it.
inline QString recentPathFault(const QString& shown, const QString& path) {
  if (shown == path) return {};
  if (!shown.contains(kEllipsis)) return QString("neither whole nor elided: %1").arg(shown);
  if (!shown.endsWith('/' + QFileInfo(path).fileName())) return QString("the file name is lost: %1").arg(shown);
  return {};
}

// Answers the next file dialog with `path` (or cancels it when empty).
inline void answerFileDialog(const QString& path) {
  gui_test::whenModal<QFileDialog>([path](QFileDialog* dialog) {
    if (path.isEmpty()) {
      dialog->reject();
      return;
    }
    if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) {
      edit->setText(path);
    } else {
      dialog->selectFile(path);
    }
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

// Saves the widget as build/screenshots/<name>.png.
inline void screenshot(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(NIVAREL_BIN_DIR "/../screenshots");
  QDir().mkpath(folder);
  widget->grab().save(folder + "/" + name + ".png");
}

// The inputs a species project dialog would write: example file, atoms C H O, project path, type.
inline void prepareSpeciesInputs(const QString& species, const QString& projectPath) {
  AnalyzerMutableOptions().timestepFilter = analyzer::TimestepFilter();
  analyzer::UserAtoms atoms;
  std::uint32_t type = 1;
  for (const char* symbol : {"C", "H", "O"}) atoms.try_emplace(type++, atoms::Atom(symbol));
  AnalyzerMutableUserAtoms().swap(atoms);
  AnalyzerMutableSimulator().clear();
  AnalyzerMutableFileContainer().setFilePath(analyzer::FileContainer::Species, species.toStdString());
  AnalyzerMutableFileContainer().setProjectPath(projectPath.toStdString());
  AnalyzerMutableSimulator().projectType = analyzer::ProjectType::SpeciesReaxc;
}

// Waits with the event loop running until `done` holds.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 120000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QTest::qWait(10);
  }
  return true;
}

}  // namespace shell_test
