#pragma once
// Shared harness of the GUI tests. NIVAREL_GUI_TEST_MAIN(Class) gives each
// test executable its main: QT_QPA_PLATFORM=offscreen and a temporary
// application folder made before the application exists, then the QtTest run.
// The process's own HOME, XDG folders and TMPDIR come from the CTest harness
// (tests/run_isolated.sh); an executable started by hand starts itself again
// through it.

#include <QApplication>
#include <QByteArray>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

namespace gui_test {

// The temporary root of this process: HOME (root/home), TMPDIR (root/tmp) and the
// application folder lie under it.
QString root();
// The application folder the tests use in place of the program's own: it
// holds configs/, and links to the build's data/ and resources/.
QString appPath();
// A new empty folder under the root.
QString makeFolder(const QString& name);
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// The environment of a launcher a test starts on the X server: no QT_QPA_PLATFORM, no
// LD_LIBRARY_PATH (our libraries must come through RUNPATHs), its own HOME and XDG folders under `home`.
QProcessEnvironment launcherEnvironment(const QString& home);

// The renderer and version ("llvmpipe (...), OpenGL 4.5 ...") of an OpenGL context made current
// on an offscreen surface of this process's platform and display; empty when none can be.
QString openGLContextHere();

// Whether this process is a child started by runChild.
bool isChild();

// Runs one test function of this executable in a fresh process with its own
// HOME and XDG folders under `home` (and, when given, its own application
// folder); returns its exit code (0: passed). `output` receives its output;
// `extraArguments` follow the test function on the command line.
int runChild(const QString& testFunction, const QString& home, const QString& appFolder = {},
             QString* output = nullptr, const QStringList& extraArguments = {});

// A child-only test function does its work only inside runChild.
#define GUI_TEST_CHILD_ONLY() \
  if (!gui_test::isChild()) QSKIP("runs in a child process")

// The test function running now, with its data row. What a test starts (a poller, a queued
// answer) belongs to the function that started it and must not act once that function has
// returned: its lambdas may hold references to the function's locals.
struct FunctionMark {
  QByteArray function;
  QByteArray tag;

  static FunctionMark now();
  bool current() const { return *this == now(); }
  bool operator==(const FunctionMark&) const = default;
};

// Calls `step` every `intervalMs` until it returns true or `timeoutMs` pass (negative: no
// limit), then deletes its timer, which is stopped while `step` runs (a step's own event loop
// does not call it again). A poller belongs to the test function that started it: once that
// function has returned, it ends without calling `step`, when a later function starts a
// poller or at its own next tick, whichever comes first. A test may delete the returned timer
// to stop it early.
QTimer* poll(std::function<bool()> step, int intervalMs = 10, int timeoutMs = 60000);

// The pollers alive, ended ones not yet deleted included.
int livePollers();

// Runs `action` once on the first visible modal widget of type T (looking every
// 10 ms for up to `timeoutMs`), from inside that widget's event loop.
template <typename T>
QTimer* whenModal(std::function<void(T*)> action, int timeoutMs = 60000) {
  return poll(
      [action] {
        auto* widget = qobject_cast<T*>(QApplication::activeModalWidget());
        if (widget == nullptr || !widget->isVisible()) return false;
        action(widget);
        return true;
      },
      10, timeoutMs);
}

// Collects the lines the process-wide logger writes while it lives ("level|text").
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::string text() const;
  bool contains(const std::string& line) const { return text().find(line) != std::string::npos; }

 private:
  std::shared_ptr<spdlog::sinks::sink> sink_;
  std::shared_ptr<std::ostringstream> out_;
};

// Answers modal message boxes. Queue the button for each box a step is to
// show; every box is recorded. A box with no queued answer fails the
// current test and is dismissed.
class BoxAnswerer {
 public:
  struct Box {
    QString title;
    QString text;
  };

  static BoxAnswerer& instance();
  void expect(QMessageBox::StandardButton button);
  // The boxes shown since the last call.
  std::vector<Box> takeBoxes();
  // Unanswered queue entries are dropped.
  void reset();

 private:
  BoxAnswerer();
  void poll();

  std::vector<QMessageBox::StandardButton> queue_;
  std::vector<Box> boxes_;
};

void prepareEnvironment(int argc, char** argv);
void startApplication();
// The arguments for QTest::qExec: the program's own, with -nocrashhandler under AddressSanitizer.
// QtTest's crash handler forks a debugger, which can hang in a damaged heap, while the sanitizer has
// reported the fault already and ends the program itself.
QStringList testArguments(int argc, char** argv);

}  // namespace gui_test

#define NIVAREL_GUI_TEST_MAIN(TestClass)                             \
  int main(int argc, char** argv) {                                  \
    gui_test::prepareEnvironment(argc, argv);                        \
    QApplication app(argc, argv);                                    \
    gui_test::startApplication();                                    \
    TestClass test;                                                  \
    return QTest::qExec(&test, gui_test::testArguments(argc, argv)); \
  }
