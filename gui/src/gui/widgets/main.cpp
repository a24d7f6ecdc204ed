#include "gui/main.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QPixmap>
#include <QOpenGLWidget>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include "gui/common.h"
#include "gui/formatters.h"
#include "gui/location.h"
#include "gui/translations.h"
#include "gui/widgets/mainwindow.h"
#include "gui/window_utils.h"
#include "gui/wrapper/init_wrapper.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

constexpr const char* kVersion = "2.1.6";
constexpr const char* kLogPattern = "[%Y-%m-%d %H:%M:%S.%e] [%^%L%$] [%t]: %v";

// Platforms without OpenGL (offscreen, minimal) or a display without GLX cannot host an OpenGL widget.
bool openGLAvailable() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
  QOpenGLContext context;
  return context.create();
}

int failStart(const char* titleTemplate, const QString& text) {
  const QString title = QCoreApplication::translate("QObject", titleTemplate).arg(QAPP_NAME);
  LOG_ERROR("{}: {}", title, text);
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::NoButton);
  box.exec();
  return 1;
}

int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int) {
  const char byte = 1;
  (void)::write(terminationPipe[0], &byte, 1);
}

// SIGTERM (a logout, a shutdown) ends the application from its event loop:
// the main window stops a running stage and closes what is open over it.
void endOnTermination(QApplication* app, MainWindow* window) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, terminationPipe) != 0) return;
  auto* notifier = new QSocketNotifier(terminationPipe[1], QSocketNotifier::Read, app);
  QPointer<MainWindow> guard(window);
  QObject::connect(notifier, &QSocketNotifier::activated, app, [guard] {
    char byte = 0;
    (void)::read(terminationPipe[1], &byte, 1);
    if (guard) {
      guard->terminate();
    } else {
      QCoreApplication::exit(0);
    }
  });
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

// Creates and drops a hidden OpenGL widget once, so the first real one starts quickly.
class OpenGLSettings : public QObject {
 public:
  static OpenGLSettings& instance(QWidget* host) {
    static OpenGLSettings settings(host);
    return settings;
  }
  // False where the platform has no OpenGL context and the warm-up was skipped.
  bool warmedUp() const { return warmedUp_; }

 private:
  explicit OpenGLSettings(QWidget* host) {
    if (!openGLAvailable()) {
      LOG_WARN("No OpenGL context on platform {}, skipping the OpenGL warm-up", QGuiApplication::platformName());
      return;
    }
    // A window of its own, not a child of the host: an OpenGL child turns the host into an
    // OpenGL-composed window for good, and on an X server without a compositor (VNC, X
    // forwarding, a plain window manager) such a window no longer redraws what a closed box
    // uncovers. It warms up the same context on the host's screen.
    auto* widget = new QOpenGLWidget();
    widget->setScreen(host->screen());
    widget->setAttribute(Qt::WA_DeleteOnClose);
    widget->hide();
    QPointer<QOpenGLWidget> guard(widget);
    QTimer::singleShot(0, Qt::PreciseTimer, this, [guard] { delete guard.data(); });
    warmedUp_ = true;
  }

  bool warmedUp_ = false;
};

}  // namespace gui::internal

namespace gui {

int NivarelMain(int argc, char** argv) {
  using namespace gui::internal;
  auto app = std::make_unique<QApplication>(argc, argv);
  QApplication::setWindowIcon(applicationWindowIcon());
  QApplication::setApplicationName(QAPP_NAME);
  QApplication::setApplicationVersion(QLatin1String(kVersion));

  const QString logFile = Location::buildPath(Location::USER_APP_PATH, "nvk.log");
  QDir().mkpath(Location::USER_APP_PATH);
  tellog::setup(1, kLogPattern, logFile.toStdString());
  LOG_INFO("Nivarel GUI bootstrap start (argc={})", argc);

  if (!Location::initialize()) {
    return failStart(QT_TRANSLATE_NOOP("QObject", "%1 Location Initialize Failed"),
                     QStringLiteral("Initialize application location failed!"));
  }
  LOG_INFO("Application location initialized successfully");
  if (!Translations::instance().initialize(app.get())) {
    return failStart(QT_TRANSLATE_NOOP("QObject", "%1 Translations Initialize Failed"),
                     QStringLiteral("Initialize application translations failed!"));
  }
  LOG_INFO("Application translations initialized successfully");
  if (const GuiStatus status = initializeAnalyzer(); !status.ok()) {
    return failStart(QT_TRANSLATE_NOOP("QObject", "%1 Backend Initialize Failed"), messageOf(status));
  }
  LOG_INFO("Application backend initialized successfully");

  auto* window = new MainWindow(nullptr);
  if (OpenGLSettings::instance(window).warmedUp()) LOG_INFO("OpenGL subsystem initialized successfully");
  resizeWidgetAndMoveToCenter(window, 0.7f, 0.7f);
  endOnTermination(app.get(), window);
  window->onStartRequested();
  LOG_INFO("Main window shown (size={}x{})", window->width(), window->height());
  QPointer<MainWindow> mainWindow(window);
  const int exitCode = QApplication::exec();
  // Every nested loop has returned: a window the quit left standing can go now.
  delete mainWindow.data();
  LOG_INFO("Nivarel GUI shutdown (exitCode={})", exitCode);
  app.reset();
  return exitCode;
}

}  // namespace gui
