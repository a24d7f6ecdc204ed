#pragma once
// Helpers of the result view tests: answering file dialogs, dialogs and
// menus as a user would (through the active modal or popup widget), reading
// CSV files back, running the engine on a species file, and screenshots.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

#include "analyzer/exports.h"
#include "gui/file_stream.h"
#include "gui/task_threads.h"
#include "gui_test.h"

namespace views_test {

// Queued steps for the modal dialogs and popup menus a test step opens, in
// order; message boxes are left to gui_test::BoxAnswerer.
class ModalDriver {
 public:
  using Step = std::function<void(QWidget*)>;

  static ModalDriver& instance() {
    static ModalDriver driver;
    return driver;
  }
  void then(Step step) { steps_.push_back(std::move(step)); }
  // The next file dialog gets `path` (empty: it is cancelled); `seen` receives its title and start.
  void answerFileDialog(const QString& path, QString* title = nullptr, QString* start = nullptr) {
    then([=](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      QVERIFY2(dialog != nullptr, "a file dialog was expected");
      if (title) *title = dialog->windowTitle();
      if (start && !dialog->selectedFiles().isEmpty()) *start = dialog->selectedFiles().front();
      if (path.isEmpty()) {
        dialog->reject();
      } else {
        // Typed into the name field, as a user would: an absolute path wins over the dialog's folder.
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
          edit->setText(path);
        } else {
          dialog->selectFile(path);
        }
        QMetaObject::invokeMethod(dialog, "accept");
      }
    });
  }
  // The next popup menu: the entry texts go to `entries`; the entry named `choose` is triggered (none: closed).
  void answerMenu(QStringList* entries, const QString& choose) {
    then([=](QWidget* widget) {
      auto* menu = qobject_cast<QMenu*>(widget);
      QVERIFY2(menu != nullptr, "a menu was expected");
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        if (entries) entries->append(action->isSeparator() ? QStringLiteral("|") : action->text());
        if (!action->isSeparator() && action->text() == choose) chosen = action;
      }
      if (chosen) {
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
      } else {
        menu->close();
      }
    });
  }
  bool idle() const { return steps_.empty(); }
  void reset() { steps_.clear(); }

 private:
  ModalDriver() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [this] { poll(); });
    timer->start(10);
  }
  void poll() {
    QWidget* widget = QApplication::activePopupWidget();
    if (widget == nullptr) widget = QApplication::activeModalWidget();
    if (widget == nullptr || !widget->isVisible() || widget->inherits("QMessageBox")) return;
    if (widget->property("viewsAnswered").toBool() || steps_.empty()) return;
    widget->setProperty("viewsAnswered", true);
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(widget);
  }

  std::deque<Step> steps_;
};

// The rows of a CSV file, without its byte-order mark; `bom` tells whether it had one.
inline QList<QStringList> readCsv(const QString& path, bool* bom = nullptr) {
  QByteArray bytes = gui_test::readFile(path);
  const bool hasBom = bytes.startsWith("\xEF\xBB\xBF");
  if (bom) *bom = hasBom;
  if (hasBom) bytes.remove(0, 3);
  QList<QStringList> rows;
  QString text = QString::fromUtf8(bytes);
  if (text.endsWith('\n')) text.chop(1);
  for (const QString& line : text.split('\n')) {
    rows.append(gui::internal::FileStream::parseDelimitedLine(line, QStringLiteral(",")));
  }
  return rows;
}

inline bool runToCompletion(QThread& thread) {
  QSignalSpy done(&thread, &QThread::finished);
  thread.start();
  return done.wait(300000);
}

// A new species project over `species` whose outline lies in `folder`.
inline void prepareSpeciesProject(const QString& species, const QString& folder, const QString& name) {
  (void)AnalyzerClear();
  AnalyzerMutableSimulator().projectType = analyzer::ProjectType::SpeciesReaxc;
  AnalyzerMutableFileContainer().setFilePath(analyzer::FileContainer::Species, species.toStdString());
  AnalyzerMutableFileContainer().setProjectPath((folder + "/" + name + ".nvk").toStdString());
  std::uint32_t type = 1;
  for (const char* symbol : {"C", "H", "O"}) AnalyzerMutableUserAtoms().try_emplace(type++, atoms::Atom(symbol));
}

inline QString screenshotPath(const QString& name) {
  const QString folder = QStringLiteral(NIVAREL_BIN_DIR "/../screenshots");
  QDir().mkpath(folder);
  return folder + "/" + name + ".png";
}

inline void saveScreenshot(QWidget* widget, const QString& name) {
  QVERIFY(widget->grab().save(screenshotPath(name)));
}

}  // namespace views_test
