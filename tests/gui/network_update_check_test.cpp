// Help > Update end to end against local servers: no updates for the same or
// an older version, a newer one downloaded under the dialog, cancel, a cut
// download, the install step that on Linux says where the installer is, and
// the install question where installers are started.

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

#include "gui/network/message.h"
#include "gui/network/protocol.h"
#include "gui/network/updater.h"
#include "gui/network/util.h"
#include "gui/widgets/progress_bar.h"
#include "gui/widgets/update_check.h"
#include "gui_test.h"
#include "network_support.h"

using gui::internal::Communication;
using gui::internal::ProgressBarWidget;
using gui::internal::MessageStatus;
using gui::internal::MessageType;
using gui::internal::Protocol;
using gui::internal::SocketMessage;
using gui::internal::UpdateCheck;
using gui::internal::Updater;
using network_test::LocalServer;

namespace {

// Must stay divisible by 20, or the slices would add up to less than the announced length and each
// full download would count as cut.
constexpr int kBody = 200000;

// Serves the installer in 20 slices; stops after `cutAt` slices when given.
LocalServer::Handler installer(int cutAt = 20) {
  // The header announces all of kBody whatever `cutAt` is. With 14, the client gets 140000 of
  // 200000 bytes before the server closes the connection.
  return [cutAt](QTcpSocket& socket, const QByteArray&) {
    socket.write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kBody) +
                 "\r\nConnection: close\r\n\r\n");
    for (int i = 0; i < cutAt && socket.state() == QAbstractSocket::ConnectedState; ++i) {
      socket.write(QByteArray(kBody / 20, 'i'));
      socket.flush();
      socket.waitForBytesWritten(500);
      // 20 pauses of 40 ms stretch a download to at least 0.8 s, enough for the dialog to show
      // steps in between and for a cancel to land before the end.
      QThread::msleep(40);
    }
  };
}

void saveScreenshot(QWidget* widget, const QString& name) {
  // save() does not create folders, so the path has to exist first.
  QDir().mkpath(NIVAREL_BIN_DIR "/../screenshots");
  widget->grab().save(QStringLiteral(NIVAREL_BIN_DIR "/../screenshots/") + name + ".png");
}

// Takes the next message box titled `title` from the box answerer: it is
// pictured as `screenshot` once laid out, recorded, and closed with OK.
class PicturedBox : public QObject {
 public:
  PicturedBox(const QString& title, const QString& screenshot) : title_(title), screenshot_(screenshot) {
    // Filters on the application see the events of every widget, and the one installed last is
    // asked first. The box can thus be claimed as it is shown.
    qApp->installEventFilter(this);
  }
  ~PicturedBox() override { qApp->removeEventFilter(this); }
  QStringList shown;

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (event->type() != QEvent::Show || !box || box->windowTitle() != title_) return false;
    // Set at once and not in the timer below, so the box is marked as taken before other filters
    // get to see the same Show event.
    box->setProperty("nivarelAnswered", true);
    // At the Show event the layout is not final, so picture and click wait 50 ms and run in the
    // box's own event loop. With the box as context the call is dropped if the box is destroyed
    // earlier. The PicturedBox itself has to live until then, as its destructor does not stop the
    // timer.
    QTimer::singleShot(50, box, [this, box] {
      shown << box->text();
      saveScreenshot(box, screenshot_);
      box->button(QMessageBox::Ok)->click();
    });
    // The event is only watched; returning true would keep the box from being shown properly.
    return false;
  }

 private:
  QString title_;
  QString screenshot_;
};

}  // namespace

// Each case sets `latest`, starts an installer server if it needs one, queues the answers for the
// boxes it expects and calls UpdateCheck::run(). The check asks the query server for the version,
// downloads over HTTPS from the second server and ends in a box or a log line. Answers have to be
// queued before the run, as the boxes are closed while it is in progress.
class NetworkUpdateCheckTest : public QObject {
  Q_OBJECT

  QString latest;
  // One server for the whole class. Its handler reads `latest` on the server thread for each
  // request, so a case sets it before it starts the check.
  std::unique_ptr<LocalServer> query;
  // Replaced by each case that calls serveInstaller(); the previous server is stopped and joined
  // then.
  std::unique_ptr<LocalServer> https;
  QSslCertificate certificate;
  QSslKey key;
  QWidget window;
  gui_test::BoxAnswerer& boxes = gui_test::BoxAnswerer::instance();

  // Has to come before the check runs, because each new server listens on a port of its own which
  // the updater learns from here.
  void serveInstaller(LocalServer::Handler handler) {
    https = std::make_unique<LocalServer>(std::move(handler), true);
    https->useIdentity(certificate, key);
    Communication::instance().httpsPort = https->port();
  }

  // Watches the download dialog while `check` runs: its labels, and the button press at
  // `pressAt` percent, whose text goes to `pressed` and whose dialog is pictured then.
  QStringList runWatched(UpdateCheck& check, int pressAt, QString* pressed = nullptr) {
    QStringList labels;
    // The timer fires from the event loop that check.run() keeps going, which is how the test can
    // act on a dialog while the call has not returned.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      ProgressBarWidget* dialog = check.dialog();
      // There is no dialog before the download starts or after it has freed itself.
      if (!dialog) return;
      // Only changes are kept. A label that is replaced within 10 ms can be missed, so callers
      // should not count on a full list of steps.
      if (labels.isEmpty() || labels.last() != dialog->labelText()) labels.append(dialog->labelText());
      // The same press means different things: below 100 percent the button cancels, at 100 it
      // acknowledges the finished download. A `pressAt` of 101 is out of reach and leaves the
      // dialog alone.
      if (dialog->isVisible() && dialog->value() >= pressAt) {
        if (pressed) saveScreenshot(dialog, "update_download_done");
        for (auto* button : dialog->findChildren<QPushButton*>()) {
          // Read before the click, which may close the dialog.
          if (pressed) *pressed = button->text();
          button->click();
        }
      }
    });
    watch.start();
    check.run();
    return labels;
  }

 private slots:
  void initTestCase() {
    if (!network_test::makeIdentity(gui_test::makeFolder("tls"), &certificate, &key))
      QSKIP("openssl is missing");
    network_test::trust(certificate);
    // Answers each connection with the current `latest` in an Ok message, whatever was asked.
    query = std::make_unique<LocalServer>([this](QTcpSocket& socket, const QByteArray&) {
      socket.write(Protocol::frame(SocketMessage(MessageStatus::Ok, MessageType::QueryInstaller,
                                                 QJsonObject{{"latestVersion", latest}})
                                       .getJsonByteArrayWithHash()));
    });
    Communication::instance().readWaitTime = 2000;
  }

  // QTest calls this before each case and each data row. It drops answers and boxes left over from
  // a failed case and restores the host, which the next case changes.
  void init() {
    boxes.reset();
    boxes.takeBoxes();
    Communication::instance().host = "127.0.0.1";
    Communication::instance().port = query->port();
  }

  void defaultHostFailsToConnect() {
    // The top-level domain .invalid is reserved and never resolves, so the check fails without
    // reaching a real host. The port is still that of the local query server, as the log line
    // shows.
    Communication::instance().host = "update.nivarel-lesk.invalid";
    UpdateCheck check(&window);
    boxes.expect(QMessageBox::Ok);
    gui_test::LogCapture log;
    check.run();
    const auto shown = boxes.takeBoxes();
    QCOMPARE(shown.size(), size_t(1));
    QCOMPARE(shown[0].title, QString("Updater Request Failed"));
    QCOMPARE(shown[0].text, QString("Failed to connect update.nivarel-lesk.invalid"));
    const std::string failed =
        "error|Failed: The update check at update.nivarel-lesk.invalid:" + std::to_string(query->port()) +
        " got no latest version, return";
    QVERIFY2(log.contains(failed), log.text().c_str());
  }

  // A server that names no version: no box, the log says what came of the check.
  void anEmptyVersionIsOnlyLogged() {
    latest = "";
    UpdateCheck check(&window);
    gui_test::LogCapture log;
    check.run();
    // The server did answer, but with nothing to compare, so the user is not bothered. No answer
    // was queued either.
    QVERIFY(boxes.takeBoxes().empty());
    const std::string failed =
        "error|Failed: The update check at 127.0.0.1:" + std::to_string(query->port()) +
        " got no latest version, return";
    QVERIFY2(log.contains(failed), log.text().c_str());
  }

  void sameOrOlderHasNoUpdates_data() {
    QTest::addColumn<QString>("version");
    QTest::newRow("same") << "2.1.6";
    QTest::newRow("older") << "2.1.5";
    QTest::newRow("same, longer") << "2.1.6.0";
    // The first part decides: 1 is less than 2, however large the later parts are.
    QTest::newRow("older major") << "1.99.99";
  }
  void sameOrOlderHasNoUpdates() {
    QFETCH(QString, version);
    latest = version;
    serveInstaller(installer());
    UpdateCheck check(&window);
    boxes.expect(QMessageBox::Ok);
    check.run();
    const auto shown = boxes.takeBoxes();
    QCOMPARE(shown.size(), size_t(1));
    QCOMPARE(shown[0].title, QString("Nivarel-Lesk - Update"));
    QCOMPARE(shown[0].text, QString("There are currently no updates available."));
    // An installer server stood ready, so zero connections means that no download was tried.
    QCOMPARE(https->connections(), 0);
  }

  void refusedVersionTexts_data() {
    QTest::addColumn<QString>("version");
    // The version becomes part of the file name and the URL, so texts that are not plain numbers
    // and dots are turned down: a "?" would start a query, and "../" would climb out of the
    // folder.
    QTest::newRow("trailing blank") << "2.1.6 ";
    QTest::newRow("query") << "2.1.7?x";
    QTest::newRow("parent folder") << "../2.1.7";
    // 4294967296 is 2^32, one more than an unsigned 32-bit number can hold.
    QTest::newRow("part too large") << "2.4294967296";
    // 16 times "1." plus "1" makes 33 characters in 17 parts.
    QTest::newRow("too long") << QString("1.").repeated(16) + "1";
  }
  void refusedVersionTexts() {
    QFETCH(QString, version);
    latest = version;
    UpdateCheck check(&window);
    boxes.expect(QMessageBox::Ok);
    check.run();
    const auto shown = boxes.takeBoxes();
    QCOMPARE(shown.size(), size_t(1));
    QCOMPARE(shown[0].title, QString("Updater Request Failed"));
    // The text goes on with the reply as JSON, hence the brace; only its start is fixed.
    QVERIFY(shown[0].text.startsWith("Request latest version failed: {"));
  }

  void onLinuxTheDownloadSaysWhereTheInstallerIs() {
    latest = "2.1.7";
    serveInstaller(installer());
    UpdateCheck check(&window);
    QVERIFY(!check.updater()->startsInstallers);
    // Created before the run so that its filter is in place when the box appears. This box goes to
    // `saved` and not to the answerer, which is why takeBoxes() has to come back empty below.
    PicturedBox saved("Installer Saved", "update_installer_saved");
    bool quit = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quit = true; });
    QString button;
    const QStringList labels = runWatched(check, 100, &button);
    QVERIFY2(labels.contains("Downloading 2.1.7 version 100.00%"), qPrintable(labels.join("|")));
    // At least three different labels show that progress was displayed along the way and not just
    // at the end.
    QVERIFY(labels.size() >= 3);
    // No install question: the finished download is acknowledged, then the box names the file.
    QCOMPARE(button, QString("OK"));
    QVERIFY(boxes.takeBoxes().empty());
    const QString file = Updater::getInstallerPath("2.1.7");
    QCOMPARE(saved.shown,
             QStringList{QString("The installer of version 2.1.7 was saved to %1. The application "
                                 "does not start it on this system: install it by hand.")
                             .arg(file)});
    QCOMPARE(QFileInfo(file).size(), qint64(kBody));
    // Saving an installer must not close the application, since nothing was started that would
    // need it gone.
    QVERIFY(!quit);
    QTRY_VERIFY(!check.dialog());  // the dialog frees itself once closed
  }

  void whereInstallersStartAnUnverifiedOneIsRefused() {
    latest = "2.1.7";
    serveInstaller(installer());
    UpdateCheck check(&window);
    // Takes the path of a system where installers are started, though the test runs on one where
    // they are not. It has to be set before the run.
    check.updater()->startsInstallers = true;
    // Answers are used in order: Yes to the install question, then OK to the refusal that follows
    // because the file does not pass verification.
    boxes.expect(QMessageBox::Yes);
    boxes.expect(QMessageBox::Ok);
    bool quit = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quit = true; });
    runWatched(check, 100);
    const auto shown = boxes.takeBoxes();
    QCOMPARE(shown.size(), size_t(2));
    QCOMPARE(shown[0].title, QString("Install Available"));
    QCOMPARE(shown[0].text, QString("Do you want to close the application and install the update now?"));
    QCOMPARE(shown[1].title, QString("Download Failed"));
    QCOMPARE(shown[1].text,
             QString("The installer was saved at %1 but cannot be verified or started on this system.")
                 .arg(Updater::getInstallerPath("2.1.7")));
    QVERIFY(!quit);
  }

  void installCancelKeepsAll() {
    latest = "2.1.7";
    serveInstaller(installer());
    UpdateCheck check(&window);
    check.updater()->startsInstallers = true;
    boxes.expect(QMessageBox::Cancel);
    runWatched(check, 100);
    QCOMPARE(boxes.takeBoxes().size(), size_t(1));
    // Declining the install keeps the download, and the single box shows that no error follows.
    QVERIFY(QFileInfo::exists(Updater::getInstallerPath("2.1.7")));
  }

  void acceptedFileThatCannotStartIsLogged() {
    latest = "2.1.8";
    serveInstaller(installer());
    UpdateCheck check(&window);
    check.updater()->startsInstallers = true;
    // Accepts the file unseen, so the run gets past verification to the start itself. The body is
    // nothing but "i" bytes and cannot be run, so the start fails.
    check.updater()->verifyInstaller = [](const QString&) { return true; };
    boxes.expect(QMessageBox::Yes);
    bool quit = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quit = true; });
    gui_test::LogCapture log;
    runWatched(check, 100);
    QCOMPARE(boxes.takeBoxes().size(), size_t(1));
    QVERIFY(log.contains("Failed to start " + Updater::getInstallerPath("2.1.8").toStdString()));
    // The application may quit only after the installer has started; after a failed start it stays
    // open.
    QVERIFY(!quit);
  }

  void cancelThenQueryAnew() {
    latest = "2.1.9";
    serveInstaller(installer());
    UpdateCheck check(&window);
    // The query server is shared by all cases, so connections are counted from here on.
    const int before = query->connections();
    QSignalSpy failures(check.updater(), &Updater::failed);
    // The button is pressed at 40 percent, in mid-transfer, where it cancels.
    runWatched(check, 40);
    // The cancelled download still ends in a failure of its own, which shows no box,
    // even when it comes before the closed dialog is gone.
    emit check.updater()->failed(QStringLiteral("Operation canceled"));
    // Two failures in all: the one emitted by hand above and the one from the cancelled download,
    // which may take a while to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 2, 10000);
    QCOMPARE(failures.at(1).at(0).toString(), QString("Operation canceled"));
    QCOMPARE(boxes.takeBoxes().size(), size_t(0));
    QVERIFY(!QFileInfo::exists(Updater::getInstallerPath("2.1.9")));
    boxes.expect(QMessageBox::Ok);
    latest = "2.1.6";
    check.run();
    QCOMPARE(boxes.takeBoxes().size(), size_t(1));
    // One connection for each run: the second check asks the server again instead of reusing the
    // earlier version, and therefore finds 2.1.6 and no update.
    QCOMPARE(query->connections(), before + 2);
  }

  void cutDownloadSaysWhy() {
    latest = "2.2.0";
    // 14 of 20 slices: the connection closes at 70 percent of the announced length.
    serveInstaller(installer(14));
    UpdateCheck check(&window);
    boxes.expect(QMessageBox::Ok);
    // With 101 no button is pressed, so the dialog has to go away because of the failure alone.
    runWatched(check, 101);
    const auto shown = boxes.takeBoxes();
    QCOMPARE(shown.size(), size_t(1));
    QCOMPARE(shown[0].title, QString("Nivarel-Lesk Error"));
    // The reason after the colon comes from the network layer and is left unchecked.
    QVERIFY2(shown[0].text.startsWith("Update version 2.2.0 failed: "), qPrintable(shown[0].text));
    QVERIFY(!QFileInfo::exists(Updater::getInstallerPath("2.2.0")));
  }
};

NIVAREL_GUI_TEST_MAIN(NetworkUpdateCheckTest)
#include "network_update_check_test.moc"
