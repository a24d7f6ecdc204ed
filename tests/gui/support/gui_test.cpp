/*
 * Prepares a GUI test's process and drives it from timers. prepareEnvironment() must run before
 * the QApplication exists: it chooses the platform, may replace the process with one started
 * through the harness, and sets the root folder makeFolder() builds on. startApplication() needs
 * the QApplication, as it starts the BoxAnswerer's timer. The timers also fire in a modal box's
 * nested event loop, which lets BoxAnswerer click queued buttons and poll() repeat a step while a
 * test function is blocked. runChild() starts the same program again, handing over its home and
 * application folder through the environment.
 */
#include "gui_test.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QProcess>

#include <spdlog/sinks/ostream_sink.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "gui/location.h"
#include "tellog/tellog.h"

namespace gui_test {

namespace {

// runChild() sets it and isChild() looks only at whether it is set, not at its value.
constexpr const char* kChildMarker = "NIVAREL_GUI_TEST_CHILD";
constexpr const char* kAppPathVariable = "NIVAREL_GUI_TEST_APP_PATH";
// Set by the test harness (tests/run_isolated.sh): HOME is its home/, TMPDIR its tmp/.
constexpr const char* kTestRootVariable = "NIVAREL_TEST_ROOT";
// A program restarted by the code under test writes its arguments to this file and exits.
constexpr const char* kRestartMarker = "NIVAREL_GUI_TEST_RESTARTED";

// A poller of gui_test::poll: its step, its deadline and the test function it belongs to.
class Poller : public QTimer {
 public:
  // Owned by qApp, so the application must exist. The deadline runs from construction, not from
  // the first tick. The step is held through a shared pointer so that tick() can keep it alive on
  // its own.
  Poller(std::function<bool()> step, int timeoutMs)
      : QTimer(qApp),
        owner(FunctionMark::now()),
        step_(std::make_shared<const std::function<bool()>>(std::move(step))),
        deadline_(timeoutMs) {
    connect(this, &QTimer::timeout, this, &Poller::tick);
  }
  const FunctionMark owner;

 private:
  // The timer is stopped while the step runs, so a step that opens a nested event loop is not
  // entered a second time. A poller past its deadline, or whose test function is over, goes away
  // without running the step and without reporting a failure.
  void tick() {
    stop();
    if (!owner.current() || deadline_.hasExpired()) {
      deleteLater();
      return;
    }
    const auto step = step_;  // the step may delete this poller
    const QPointer<Poller> alive(this);
    const bool done = (*step)();
    // Past this point members are touched again, which is only allowed if the step has not deleted
    // the poller.
    if (!alive) return;
    if (done) {
      deleteLater();
    } else {
      // start() without an argument keeps the interval given in poll(), counted from the end of
      // the step.
      start();
    }
  }

  std::shared_ptr<const std::function<bool()>> step_;
  QDeadlineTimer deadline_;
};

// QPointer entries turn null when a poller deletes itself, so the list may hold null entries until
// the next poll() sweeps them out.
std::vector<QPointer<Poller>>& pollers() {
  static std::vector<QPointer<Poller>> list;
  return list;
}

QString& rootPath() {
  static QString path;
  return path;
}

// Points HOME and the XDG folders of a process to be started into `home`
// (the harness gives this process its own).
void setHome(QProcessEnvironment& env, const QString& home) {
  const std::pair<const char*, QString> variables[] = {
      {"HOME", home},
      {"XDG_DATA_HOME", home + "/.local/share"},
      {"XDG_CONFIG_HOME", home + "/.config"},
      {"XDG_CACHE_HOME", home + "/.cache"},
      {"XDG_STATE_HOME", home + "/.local/state"},
      {"XDG_RUNTIME_DIR", home + "/runtime"},
  };
  for (const auto& [name, value] : variables) {
    // The folders are made here, so the started process finds them all in place.
    QDir().mkpath(value);
    env.insert(name, value);
  }
  ::chmod((home + "/runtime").toLocal8Bit().constData(), 0700);
}

}  // namespace

QString root() { return rootPath(); }

QString appPath() { return gui::internal::Location::APP_PATH; }

// An existing folder of that name is removed with its contents first, so two tests using one name
// do not see each other's files, but a second call also wipes what the first caller wrote.
QString makeFolder(const QString& name) {
  const QString path = root() + "/" + name;
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    qFatal("cannot write %s", qPrintable(path));
  }
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QProcessEnvironment launcherEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // prepareEnvironment() may have set this to offscreen for the test itself, and a started program
  // would inherit it.
  env.remove("QT_QPA_PLATFORM");
  env.remove("LD_LIBRARY_PATH");
  setHome(env, home);
  return env;
}

// Returns the renderer and version as one text, or an empty string if a context cannot be created
// or made current. The surface takes the context's format because the two must be compatible for
// makeCurrent().
QString openGLContextHere() {
  QOpenGLContext context;
  if (!context.create()) return {};
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
  QOpenGLFunctions* gl = context.functions();
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER))) +
                       ", OpenGL " +
                       QString::fromLatin1(reinterpret_cast<const char*>(gl->glGetString(GL_VERSION)));
  context.doneCurrent();
  return text;
}

bool isChild() { return qEnvironmentVariableIsSet(kChildMarker); }

// Runs one test function in a new process of this same executable. The result is the child's exit
// code, or -1 if it cannot be started, crashes or takes longer than 120 seconds; in the case of a
// timeout or failed start `output` is left untouched.
int runChild(const QString& testFunction, const QString& home, const QString& appFolder, QString* output,
             const QStringList& extraArguments) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  setHome(env, home);
  env.insert(kChildMarker, "1");
  env.insert(kAppPathVariable, appFolder.isEmpty() ? appPath() : appFolder);
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), QStringList{testFunction} + extraArguments);
  if (!child.waitForFinished(120000)) {
    child.kill();
    child.waitForFinished();
    return -1;
  }
  const QString text = QString::fromLocal8Bit(child.readAll());
  if (output) *output = text;
  if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) qWarning("%s", qPrintable(text));
  return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

FunctionMark FunctionMark::now() { return {QTest::currentTestFunction(), QTest::currentDataTag()}; }

// The timer belongs to qApp and deletes itself once its step returns true or its time is up, so a
// caller that keeps the pointer should hold it in a QPointer.
QTimer* poll(std::function<bool()> step, int intervalMs, int timeoutMs) {
  auto& list = pollers();
  // Those of functions that have returned go before anything of this function can meet them.
  for (const QPointer<Poller>& earlier : list) {
    // Deleting nulls the QPointer but leaves the list's length alone, so the loop stays valid; the
    // null entries are erased afterwards.
    if (earlier && !earlier->owner.current()) delete earlier.data();
  }
  const auto gone = [](const QPointer<Poller>& poller) { return poller.isNull(); };
  list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
  auto* timer = new Poller(std::move(step), timeoutMs);
  list.emplace_back(timer);
  timer->start(intervalMs);
  return timer;
}

int livePollers() {
  const auto alive = [](const QPointer<Poller>& poller) { return !poller.isNull(); };
  return static_cast<int>(std::count_if(pollers().begin(), pollers().end(), alive));
}

LogCapture::LogCapture() : out_(std::make_shared<std::ostringstream>()) {
  // The sink keeps a reference to the stream, which out_ therefore has to keep alive. The second
  // argument flushes after each message, so text() is up to date.
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(*out_, true);
  // A line is the level and the message, such as "info|started".
  sink->set_pattern("%l|%v");
  sink_ = sink;
  auto& logger = tellog::instance();
  logger.set_level(spdlog::level::trace);
  logger.sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
  auto& sinks = tellog::instance().sinks();
  // Without this the logger would go on writing through the sink to a stream that is gone.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::string LogCapture::text() const { return out_->str(); }

BoxAnswerer& BoxAnswerer::instance() {
  static BoxAnswerer answerer;
  return answerer;
}

// The timer needs qApp, so instance() must first be called after the QApplication is made.
BoxAnswerer::BoxAnswerer() {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [this] { poll(); });
  timer->start(10);
}

void BoxAnswerer::expect(QMessageBox::StandardButton button) { queue_.push_back(button); }

std::vector<BoxAnswerer::Box> BoxAnswerer::takeBoxes() { return std::exchange(boxes_, {}); }

void BoxAnswerer::reset() {
  queue_.clear();
  boxes_.clear();
}

// Answers at most one box per tick. The property marks a box as handled, since it can stay the
// active modal widget for further ticks while its click is still being processed.
void BoxAnswerer::poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible() || box->property("nivarelAnswered").toBool()) return;
  box->setProperty("nivarelAnswered", true);
  boxes_.push_back({box->windowTitle(), box->text()});
  if (queue_.empty()) {
    QTest::qFail(qPrintable("Unexpected message box: " + box->windowTitle() + ": " + box->text()), __FILE__,
                 __LINE__);
    // Closing the box lets the blocked exec() return, so the test ends as failed and does not
    // hang.
    box->reject();
    return;
  }
  const QMessageBox::StandardButton answer = queue_.front();
  // Taken off before the click, because the click may open the next box, whose nested loop calls
  // poll() again and must find the next answer in front.
  queue_.erase(queue_.begin());
  if (QAbstractButton* button = box->button(answer)) {
    button->click();
  } else {
    QTest::qFail(qPrintable("Message box without the queued button: " + box->text()), __FILE__, __LINE__);
    box->reject();
  }
}

void prepareEnvironment(int argc, char** argv) {
  // Checked before anything else, so a restarted program only records its arguments, one per line
  // without the program name, and exits.
  if (const QByteArray marker = qgetenv(kRestartMarker); !marker.isEmpty()) {
    {
      std::ofstream out(marker.toStdString());
      for (int i = 1; i < argc; ++i) out << argv[i] << "\n";
    }
    std::exit(0);
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (isChild()) {
    rootPath() = QString::fromLocal8Bit(qgetenv("HOME"));
    return;
  }
  if (qEnvironmentVariableIsEmpty(kTestRootVariable)) {
    // Started by hand, not by CTest: run again inside the harness's own folders.
    std::vector<char*> arguments{const_cast<char*>("sh"), const_cast<char*>(NIVAREL_RUN_ISOLATED)};
    // The new command is sh, the script, then this program with its own arguments. execv() needs
    // the closing null and returns only if it fails, so the line after it is reached only then.
    arguments.insert(arguments.end(), argv, argv + argc);
    arguments.push_back(nullptr);
    ::execv("/bin/sh", arguments.data());
    qFatal("cannot start %s", NIVAREL_RUN_ISOLATED);
  }
  rootPath() = QString::fromLocal8Bit(qgetenv(kTestRootVariable));
}

QStringList testArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
#if defined(__SANITIZE_ADDRESS__)
  // Goes behind the program name, which Qt Test expects first. It leaves crash signals to
  // AddressSanitizer, whose report would otherwise be cut off by Qt Test's handler.
  arguments.insert(1, QStringLiteral("-nocrashhandler"));
#endif
  return arguments;
}

void startApplication() {
  if (!gui::internal::Location::initialize()) qFatal("the application folders cannot be made");
  QString app = QString::fromLocal8Bit(qgetenv(kAppPathVariable));
  // Only a process without a folder handed over builds one: configs is a real folder under the
  // test root, while data and resources are links into the build folder.
  if (app.isEmpty()) {
    app = rootPath() + "/app";
    QDir().mkpath(app + "/configs");
    for (const char* folder : {"data", "resources"}) {
      QFile::link(QStringLiteral(NIVAREL_BIN_DIR "/") + folder, app + "/" + folder);
    }
  }
  gui::internal::Location::APP_PATH = app;
  // Called for its effect: the first call creates the answerer and starts its timer, so even a
  // test that never queues an answer fails on an unexpected box.
  BoxAnswerer::instance();
}

}  // namespace gui_test
