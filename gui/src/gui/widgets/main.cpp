#include "gui/main.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>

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

// Makes an OpenGL context current once on an offscreen surface, so that the first OpenGL view
// starts quickly. No widget takes part: an OpenGL child turns its window into an OpenGL-composed
// one for good, and on an X server without a compositor (VNC, X forwarding, a plain window
// manager) such a window no longer redraws what a closed box uncovers.
class OpenGLSettings : public QObject {
 public:
  static OpenGLSettings& instance(QWidget* host) {
    static OpenGLSettings settings(host);
    return settings;
  }
  // Whether a context was created and made current.
  bool warmedUp() const { return failure_.isEmpty(); }
  // The renderer and version of that context; why there was none when the warm-up failed.
  const QString& context() const { return context_; }
  const QString& failure() const { return failure_; }

 private:
  explicit OpenGLSettings(QWidget* host) {
    QScreen* screen = host->screen();
    QOpenGLContext context;
    context.setScreen(screen);
    if (!context.create()) {
      failure_ = QStringLiteral("no OpenGL context can be created");
      return;
    }
    QOffscreenSurface surface(screen);
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
      failure_ = QStringLiteral("the OpenGL context cannot be made current");
      return;
    }
    QOpenGLFunctions* gl = context.functions();
    const auto text = [gl](GLenum name) {
      return QString::fromLatin1(reinterpret_cast<const char*>(gl->glGetString(name)));
    };
    context_ = text(GL_RENDERER) + QStringLiteral(", OpenGL ") + text(GL_VERSION);
    context.doneCurrent();
  }

  QString context_;
  QString failure_;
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
  if (const OpenGLSettings& openGL = OpenGLSettings::instance(window); openGL.warmedUp()) {
    LOG_INFO("OpenGL subsystem initialized successfully");
    LOG_INFO("OpenGL context warmed up: {}", openGL.context());
  } else {
    LOG_WARN("OpenGL warm-up failed on platform {}: {}", QGuiApplication::platformName(), openGL.failure());
  }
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
