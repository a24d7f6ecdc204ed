#pragma once
// Helpers of the tests that drive the built launcher on a real X server (run under
// xvfb-run): the launcher in a process of its own driven by keys and by the window
// system's close request, screenshots of the whole screen, long species files.

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <signal.h>
#include <xcb/xcb.h>

#include <cstring>
#include <memory>

#include "gui_test.h"

namespace launcher_test {

// The program's standard output; it is killed when it does not end in time.
inline QString run(const QString& program, const QStringList& arguments, int timeoutMs = 30000) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Asks the window with this id to close as a window manager's close button does (WM_DELETE_WINDOW).
inline bool requestClose(const QString& id) {
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(
      xcb_connect(nullptr, nullptr), xcb_disconnect);
  if (xcb_connection_has_error(connection.get())) return false;
  const auto atom = [&](const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void*)> reply(
        xcb_intern_atom_reply(
            connection.get(),
            xcb_intern_atom(connection.get(), 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  };
  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id.toUInt();
  event.type = atom("WM_PROTOCOLS");
  event.data.data32[0] = atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection.get(), 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&event));
  // A round trip before disconnecting: a busy server drops what a client that has gone left unread.
  std::free(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
  return !xcb_connection_has_error(connection.get());
}

// The launcher in a process of its own, with its own HOME, driven by keys.
class LauncherProcess {
 public:
  explicit LauncherProcess(const QString& home) {
    process_.setProcessEnvironment(gui_test::launcherEnvironment(home));
    process_.setProcessChannelMode(QProcess::MergedChannels);
  }

  // A user folder whose recent list holds these projects, newest first.
  static void writeHistory(const QString& home, const QStringList& projects) {
    QSettings histories(home + "/.local/share/Nivarel-Lesk/projects.histories", QSettings::IniFormat);
    histories.setValue("RecentProjects", projects);
  }

  bool start() {
    process_.start(NIVAREL_LAUNCHER, {});
    return process_.waitForStarted();
  }

  // The id of the visible window with exactly this title, waiting for it; "" when none came.
  QString window(const QString& title, int timeoutMs = 30000) {
    QElapsedTimer clock;
    clock.start();
    do {
      const QString id = run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}, 5000)
                             .split('\n', Qt::SkipEmptyParts)
                             .value(0);
      if (!id.isEmpty()) return id;
      QTest::qWait(50);
    } while (clock.elapsed() < timeoutMs && process_.state() == QProcess::Running);
    return {};
  }

  // Keys (xdotool names) or text typed into the window with this id.
  void keys(const QString& id, const QStringList& names) {
    run("xdotool", {"windowfocus", "--sync", id}, 5000);
    run("xdotool", QStringList{"key", "--delay", "40"} + names, 10000);
  }
  void type(const QString& id, const QString& text) {
    run("xdotool", {"windowfocus", "--sync", id}, 5000);
    run("xdotool", {"type", "--delay", "5", text}, 30000);
  }

  // What the launcher has logged so far (its output: the log file is written in blocks).
  QString log() {
    output_ += QString::fromLocal8Bit(process_.readAll());
    return output_;
  }
  bool waitForLog(const QString& line, int timeoutMs = 60000, int pollMs = 20) {
    QElapsedTimer clock;
    clock.start();
    while (!log().contains(line)) {
      if (clock.elapsed() > timeoutMs || process_.state() != QProcess::Running) return false;
      if (!process_.waitForReadyRead(pollMs)) QCoreApplication::processEvents();
    }
    return true;
  }

  // SIGTERM; the exit code, or -1 when the process crashed or hung. The deadline only tells a
  // hang from an end: a stopped stage still finishes its queued writes, and then its unfinished
  // run is removed, which a loaded disk can make slow.
  int terminate(int timeoutMs = 30000) {
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    return exitCode(timeoutMs);
  }
  // The exit code once the process has ended by itself, or -1 when it crashed or did not end in time.
  int exitCode(int timeoutMs = 30000) {
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(timeoutMs)) {
      process_.kill();
      process_.waitForFinished();
      return -1;
    }
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }
  bool running() const { return process_.state() == QProcess::Running; }
  QString output() { return log(); }

 private:
  QProcess process_;
  QString output_;
};

// The species project dialog and the main window behind it, titled with the project.
struct SpeciesProjectWindows {
  QString dialog;
  QString main;
};

// From the start dialog (no recent projects: a new one) through the save dialog, given
// `project`, and the type chooser (species) to the species project dialog: its window id and the
// main window's, "" where a step's window did not come.
inline SpeciesProjectWindows openSpeciesProjectDialog(LauncherProcess& launcher, const QString& project) {
  const QString start = launcher.window("Welcome to Nivarel");
  if (start.isEmpty()) return {};
  launcher.keys(start, {"Return"});
  const QString save = launcher.window("Create New Project");
  if (save.isEmpty()) return {};
  launcher.type(save, project);
  launcher.keys(save, {"Return"});
  const QString chooser = launcher.window("Choose Project Type");
  if (chooser.isEmpty()) return {};
  launcher.keys(chooser, {"Return"});
  const QString dialog = launcher.window("Create Species-Based New Project");
  if (dialog.isEmpty()) return {};
  return {dialog, launcher.window("Nivarel-Lesk - " + project)};
}

// Fills the species project dialog with `species`, its atoms C H O and one core (the run's
// stages last long enough to be met), and starts the run.
inline void startSpeciesRun(LauncherProcess& launcher, const QString& dialog, const QString& species) {
  launcher.type(dialog, species);
  launcher.keys(dialog, {"Tab", "Tab", "Tab", "Tab"});
  launcher.type(dialog, "C H O");
  launcher.keys(dialog, {"Tab", "Tab", "ctrl+a"});
  launcher.type(dialog, "1");
  launcher.keys(dialog, {"Return"});
}

// The whole X screen as build/screenshots/<name>.png.
inline void saveScreen(const QString& name) {
  const QString folder = NIVAREL_BIN_DIR "/../screenshots";
  QDir().mkpath(folder);
  QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name + ".png");
}

// The example's first `blocks` blocks (all when 0) repeated with later timesteps: a species file
// whose run lasts as long as a test needs.
inline QString longSpeciesFile(const QString& folder, int repeats, int blocks = 0) {
  const QList<QByteArray> lines =
      gui_test::readFile(NIVAREL_SOURCE_DIR "/examples/cellulose.species.out").split('\n');
  QByteArray out;
  qint64 timestep = 0;
  for (int r = 0; r < repeats; ++r) {
    int taken = 0;
    for (int i = 0; i + 1 < lines.size() && (blocks == 0 || taken < blocks); i += 2) {
      if (!lines[i].startsWith('#')) continue;
      out += lines[i] + '\n' + QByteArray::number(timestep).rightJustified(11, ' ') + lines[i + 1].mid(11) +
             '\n';
      timestep += 2000;
      ++taken;
    }
  }
  const QString path = folder + "/long.species.out";
  gui_test::writeFile(path, out);
  return path;
}

inline bool needsDisplay() {
  return qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable("xdotool").isEmpty();
}

}  // namespace launcher_test

// As NIVAREL_GUI_TEST_MAIN, but on the X server when there is one, so that the screen the
// launcher shows on can be grabbed and its windows asked to close.
#define NIVAREL_LAUNCHER_TEST_MAIN(TestClass)                                                      \
  int main(int argc, char** argv) {                                                                \
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) \
      qputenv("QT_QPA_PLATFORM", "xcb");                                                           \
    gui_test::prepareEnvironment(argc, argv);                                                      \
    QApplication app(argc, argv);                                                                  \
    gui_test::startApplication();                                                                  \
    TestClass test;                                                                                \
    return QTest::qExec(&test, gui_test::testArguments(argc, argv));                               \
  }
