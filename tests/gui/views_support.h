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
#include <memory>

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
  void then(Step step) { steps_.push_back({nullptr, std::move(step), gui_test::FunctionMark::now()}); }
  // A step for the next dialog of type T; other modal widgets before it (a start-up card) are let be.
  template <typename T>
  void thenOn(std::function<void(T*)> step) {
    steps_.push_back({&T::staticMetaObject, [step](QWidget* widget) { step(static_cast<T*>(widget)); },
                      gui_test::FunctionMark::now()});
  }
  // The next file dialog gets `path` (empty: it is cancelled); `seen` receives its title and start.
  void answerFileDialog(const QString& path, QString* title = nullptr, QString* start = nullptr) {
    thenOn<QFileDialog>([=](QFileDialog* dialog) {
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
    thenOn<QMenu>([=](QMenu* menu) {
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
  // No step waits for its dialog and none is running.
  bool idle() const { return steps_.empty() && running_ == 0; }
  void reset() {
    steps_.clear();
    running_ = 0;
  }

 private:
  ModalDriver() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [this] { poll(); });
    timer->start(10);
  }
  void poll() {
    // Steps of a test function that has returned are dropped: they may hold its locals.
    while (!steps_.empty() && !steps_.front().owner.current()) steps_.pop_front();
    QWidget* widget = QApplication::activePopupWidget();
    if (widget == nullptr) widget = QApplication::activeModalWidget();
    if (widget == nullptr || !widget->isVisible() || widget->inherits("QMessageBox")) return;
    if (widget->property("viewsAnswered").toBool() || steps_.empty()) return;
    if (steps_.front().type && !steps_.front().type->cast(widget)) return;
    widget->setProperty("viewsAnswered", true);
    Entry entry = std::move(steps_.front());
    steps_.pop_front();
    // Run outside this timer's slot: a dialog the step opens must find the driver polling again.
    ++running_;
    QTimer::singleShot(0, widget, [this, entry = std::move(entry), widget] {
      if (entry.owner.current()) entry.run(widget);
      --running_;
    });
  }

  struct Entry {
    const QMetaObject* type;  // null: any dialog or menu
    Step run;
    gui_test::FunctionMark owner;
  };
  std::deque<Entry> steps_;
  int running_ = 0;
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

// The file equals the engine's table: index, headers and every cell (a short row's missing cells read 0).
template <typename Table, typename Format>
void compareWithTable(const QList<QStringList>& csv, const std::shared_ptr<Table>& table, Format format) {
  QVERIFY(table);
  QCOMPARE(csv.size(), static_cast<qsizetype>(table->index.values.size() + 1));
  QStringList headers{"Timesteps"};
  for (const auto& header : table->headers.values) headers << QString::fromStdString(header);
  QCOMPARE(csv[0], headers);
  for (std::size_t r = 0; r < table->index.values.size(); ++r) {
    const QStringList& line = csv[static_cast<qsizetype>(r + 1)];
    QCOMPARE(line.size(), headers.size());
    QCOMPARE(line[0], QString::number(table->index.values[r]));
    const auto& row = table->rows[r];
    for (std::size_t c = 0; c < table->headers.values.size(); ++c) {
      const QString expected = c < row.size() ? format(row[c]) : format({});
      if (line[static_cast<qsizetype>(c + 1)] != expected) {
        QFAIL(qPrintable(QString("row %1 column %2: %3 != %4").arg(r).arg(c).arg(line[c + 1], expected)));
      }
    }
  }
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
