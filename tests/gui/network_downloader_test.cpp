// Installer downloads from a local HTTPS server: the bytes, the private
// folder, progress and its end, HTTP errors, TLS, redirects, short and
// oversized bodies, cancel, and planted files.

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

#include "gui/location.h"
#include "gui/network/downloader.h"
#include "gui/network/updater.h"
#include "gui/network/util.h"
#include "gui_test.h"
#include "network_support.h"

using gui::internal::Communication;
using gui::internal::Updater;
using network_test::LocalServer;

namespace {

// Each entry in `extra` must bring its own "\r\n", because the blank line that ends the headers is
// added right after it. Content-Length is counted from `body`, so replies whose announced length
// has to differ from what is sent are written out by hand in the cases below.
QByteArray response(const QByteArray& status, const QByteArray& body, const QByteArray& extra = {}) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

// What one download() call saw: `reports` keeps the progress values in arrival order, and
// `fileAtOne` tells whether the installer path existed at the moment a report of 1.0 came in.
struct Outcome {
  QList<float> reports;
  QStringList failures;
  int finishes = 0;
  bool fileAtOne = false;
};

// Runs one download of `version` through the updater until it ends or `cancelAt` is passed.
Outcome download(const QString& version, float cancelAt = 2.0f) {
  // The default cancelAt of 2.0 lies above the top progress of 1.0, so no cancel is sent unless a
  // case passes a lower value.
  Updater updater;
  Outcome outcome;
  bool ended = false;
  QObject::connect(&updater, &Updater::progress, [&](float p) {
    outcome.reports.append(p);
    if (p >= 1.0f) outcome.fileAtOne = QFileInfo::exists(Updater::getInstallerPath(version));
    if (p >= cancelAt && p < 1.0f) {
      // Raised before the signal goes out, so later reports above the old threshold, even ones
      // delivered during the emit, do not cancel a second time.
      cancelAt = 2.0f;
      emit updater.canceled();
    }
  });
  QObject::connect(&updater, &Updater::failed, [&](const QString& e) {
    outcome.failures.append(e);
    ended = true;
  });
  QObject::connect(&updater, &Updater::finished, [&] {
    ++outcome.finishes;
    ended = true;
  });
  updater.start(version);
  // The wait runs the event loop in 10 ms steps, as the updater's signals need it. After 15 s the
  // run gives up, and the timeout is recorded as a failure text, so a case that expects success or
  // a fixed message shows it in its output.
  QDeadlineTimer deadline(15000);
  while (!ended && !deadline.hasExpired()) QTest::qWait(10);
  if (!ended) outcome.failures.append("download never ended");
  QTest::qWait(200);  // a second outcome would arrive here
  return outcome;
}

}  // namespace

// The cases share one trusted identity and the real private download folder. Most of them start a
// server through serve(), run download() against it and then compare the Outcome with what lies on
// disk. Nearly every case uses a version number of its own, which keeps its installer file apart
// from those of the others.
class NetworkDownloaderTest : public QObject {
  Q_OBJECT

  QSslCertificate certificate;
  // Filled once in initTestCase() and handed to each server that serve() makes.
  QSslKey key;

  // Starts a TLS server and points the updater at it. The caller has to hold the returned pointer
  // for the whole download, since destroying the server stops and joins its thread.
  std::unique_ptr<LocalServer> serve(LocalServer::Handler handler) {
    auto server = std::make_unique<LocalServer>(std::move(handler), true);
    // The server thread is already listening here, but it reads the identity only once a
    // connection arrives. Setting it before the download starts is therefore early enough.
    server->useIdentity(certificate, key);
    Communication::instance().host = "127.0.0.1";
    Communication::instance().httpsPort = server->port();
    return server;
  }

 private slots:
  void initTestCase() {
    // The cases plant files in the private folder: made as the updater makes it, 0700.
    QVERIFY(gui::internal::privateDownloadFolder());
    // A skip in initTestCase() skips all cases of the class, as none of the TLS servers could work
    // without an identity.
    if (!network_test::makeIdentity(gui_test::makeFolder("tls"), &certificate, &key))
      QSKIP("openssl is missing");
    network_test::trust(certificate);
  }

  void names() {
    Communication::instance().host = "update.example";
    // 443 is the default port of HTTPS and must not show up in the URL, while 8443 further down
    // must.
    Communication::instance().httpsPort = 443;
    QCOMPARE(Updater::getInstallerName("2.1.7"), QString("NivarelLeskSetup-windows-x64-2.1.7.exe"));
    QCOMPARE(Updater::getUrl("2.1.7"),
             QString("https://update.example/downloads/nivarel-lesk/NivarelLeskSetup-windows-x64-2.1.7.exe"));
    Communication::instance().httpsPort = 8443;
    QCOMPARE(
        Updater::getUrl("2.1.7"),
        QString("https://update.example:8443/downloads/nivarel-lesk/NivarelLeskSetup-windows-x64-2.1.7.exe"));
    const QString folder =
        QString("%1/Nivarel-Lesk-%2").arg(gui::internal::Location::USER_TEMP_PATH).arg(getuid());
    // cleanPath() folds doubled slashes, so the comparison holds whether or not the temp path ends
    // in one.
    QCOMPARE(Updater::getInstallerPath("2.1.7"),
             QDir::cleanPath(folder + "/NivarelLeskSetup-windows-x64-2.1.7.exe"));
  }

  void success() {
    const QByteArray body(300000, 'z');
    QByteArray path;
    auto server = serve([&](QTcpSocket& socket, const QByteArray& request) {
      // Keeps only the request line. This runs on the server thread, and `path` is read after
      // download() has returned, when the request has long been answered.
      path = request.left(request.indexOf("\r\n"));
      socket.write(response("200 OK", body));
    });
    // An older installer with the private mode 0600 is already in place, so the case also shows
    // that a finished download replaces it.
    gui_test::writeFile(Updater::getInstallerPath("3.0.1"), "older");
    ::chmod(QFile::encodeName(Updater::getInstallerPath("3.0.1")).constData(), 0600);
    const Outcome outcome = download("3.0.1");
    QCOMPARE(outcome.failures, QStringList());
    QCOMPARE(outcome.finishes, 1);
    QCOMPARE(path, QByteArray("GET /downloads/nivarel-lesk/NivarelLeskSetup-windows-x64-3.0.1.exe HTTP/1.1"));
    QCOMPARE(outcome.reports.first(), 0.0f);
    QCOMPARE(outcome.reports.count(1.0f), 1);
    QCOMPARE(outcome.reports.last(), 1.0f);
    // Only the final report may be 1.0; those before it stay at 0.99 or below, so a listener can
    // take 1.0 as the sign that the download is complete.
    for (float p : outcome.reports.mid(0, outcome.reports.size() - 1)) QVERIFY(p >= 0.0f && p <= 0.99f);
    QVERIFY(outcome.fileAtOne);
    const QString file = Updater::getInstallerPath("3.0.1");
    QCOMPARE(gui_test::readFile(file), body);
    struct stat info {};
    ::stat(QFile::encodeName(file).constData(), &info);
    // The mask drops the file type bits of st_mode and leaves the permissions: owner read and
    // write for the file, 0700 for its folder.
    QCOMPARE(info.st_mode & 0777, 0600u);
    ::stat(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &info);
    QCOMPARE(info.st_mode & 0777, 0700u);
  }

  void failures_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("error");
    QTest::newRow("404") << response("404 Not Found", "missing") << "server replied: Not Found";
    // 1000 bytes are announced and 400 sent before the connection closes. The empty error column
    // means that the wording is not checked, only that there is one failure.
    QTest::newRow("short body")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n") +
               QByteArray(400, 'a')
        << "";
    // 512 MiB are 536870912 bytes, so the announced 600000000 is over the cap although just three
    // bytes of body follow.
    QTest::newRow("announced over the cap")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 600000000\r\nConnection: close\r\n\r\nabc")
        << "The installer is larger than 512 MiB";
    // The request went out over HTTPS, and a redirect that would continue over plain http has to
    // end the download.
    QTest::newRow("redirect to http")
        << response("302 Found", "", "Location: http://127.0.0.1:9/x.exe\r\n") << "Insecure redirect";
  }
  void failures() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, error);
    auto server = serve([&](QTcpSocket& socket, const QByteArray&) {
      socket.write(reply);
      socket.flush();
      socket.waitForBytesWritten(500);
      // The server closes the socket once the handler returns. The pause keeps the connection open
      // a little longer, so the client can take in the reply before it sees the close.
      QThread::msleep(300);
    });
    const QString file = Updater::getInstallerPath("3.0.2");
    // A file left by an earlier row or run would break the check below that a failed download
    // leaves nothing at the installer path.
    QFile::remove(file);
    const Outcome outcome = download("3.0.2");
    QCOMPARE(outcome.finishes, 0);
    QCOMPARE(outcome.failures.size(), 1);
    if (!error.isEmpty())
      QVERIFY2(outcome.failures.first().contains(error), qPrintable(outcome.failures.first()));
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!outcome.reports.contains(1.0f));
  }

  void chunkedNeverNegative() {
    auto server = serve([](QTcpSocket& socket, const QByteArray&) {
      // Without a Content-Length Qt gives the total size as -1, and dividing the received bytes by
      // that would make the progress negative.
      socket.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
      for (int i = 0; i < 3; ++i) {
        // Chunk sizes are hexadecimal: "1000" announces 4096 bytes. Three such chunks give the
        // 12288 bytes compared at the end, and the chunk of size 0 closes the body.
        socket.write("1000\r\n" + QByteArray(4096, 'c') + "\r\n");
        socket.flush();
        socket.waitForBytesWritten(500);
        QThread::msleep(50);
      }
      socket.write("0\r\n\r\n");
    });
    const Outcome outcome = download("3.0.3");
    QCOMPARE(outcome.finishes, 1);
    for (float p : outcome.reports) QVERIFY(p >= 0.0f);
    QCOMPARE(gui_test::readFile(Updater::getInstallerPath("3.0.3")).size(), 3 * 4096);
  }

  void untrustedCertificate() {
    QSslCertificate other;
    QSslKey otherKey;
    // This identity names the same address but is not passed to trust(), so the missing trust is
    // the only thing that sets it apart from the one used elsewhere. serve() is not used because
    // it would install the trusted one.
    QVERIFY(network_test::makeIdentity(gui_test::makeFolder("tls-other"), &other, &otherKey));
    auto server = std::make_unique<LocalServer>(
        [](QTcpSocket& s, const QByteArray&) { s.write(response("200 OK", "x")); }, true);
    server->useIdentity(other, otherKey);
    Communication::instance().httpsPort = server->port();
    const Outcome outcome = download("3.0.4");
    QCOMPARE(outcome.finishes, 0);
    QCOMPARE(outcome.failures.size(), 1);
    QVERIFY(!QFileInfo::exists(Updater::getInstallerPath("3.0.4")));
  }

  void cancelKeepsOlderFile() {
    auto server = serve([](QTcpSocket& socket, const QByteArray&) {
      socket.write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n");
      // 20 slices of 5000 bytes make up the announced 100000. With 60 ms after each the transfer
      // takes at least 1.2 s, which leaves time to cancel in the middle, and the state check ends
      // the loop once the client has gone.
      for (int i = 0; i < 20 && socket.state() == QAbstractSocket::ConnectedState; ++i) {
        socket.write(QByteArray(5000, 'n'));
        socket.flush();
        socket.waitForBytesWritten(500);
        QThread::msleep(60);
      }
    });
    const QString file = Updater::getInstallerPath("3.0.5");
    gui_test::writeFile(file, "older");
    ::chmod(QFile::encodeName(file).constData(), 0600);
    const Outcome outcome = download("3.0.5", 0.4f);
    QCOMPARE(outcome.finishes, 0);
    // Exactly one failure is expected: a cancel must not be followed by a second message from the
    // aborted transfer. The older installer then has to be untouched.
    QCOMPARE(outcome.failures, QStringList{"Operation canceled"});
    QCOMPARE(gui_test::readFile(file), QByteArray("older"));
  }

  void plantedLinkRefused() {
    auto server = serve([](QTcpSocket& socket, const QByteArray&) { socket.write(response("200 OK", "x")); });
    const QString file = Updater::getInstallerPath("3.0.6");
    const QString target = gui_test::makeFolder("elsewhere") + "/target";
    gui_test::writeFile(target, "theirs");
    // The link sits where the installer would be saved and leads out of the private folder.
    // Following it would overwrite "theirs" in the target, so the save has to fail and the target
    // keep its bytes.
    QVERIFY(QFile::link(target, file));
    const Outcome outcome = download("3.0.6");
    QCOMPARE(outcome.failures, QStringList{"Failed to save installer to " + file});
    QCOMPARE(gui_test::readFile(target), QByteArray("theirs"));
    // Removes the link, not its target; the download folder is not a test folder and outlives this
    // run.
    QFile::remove(file);
  }

  void foreignFolderRefused() {
    // The folder does not depend on the version, so "1" serves as well as another.
    const QString folder = QFileInfo(Updater::getInstallerPath("1")).absolutePath();
    // Gives the folder mode 0705, so that others may list and enter it.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther));
    auto server = serve([](QTcpSocket& socket, const QByteArray&) { socket.write(response("200 OK", "x")); });
    const Outcome outcome = download("3.0.7");
    QCOMPARE(outcome.failures,
             QStringList{"Failed to save installer to " + Updater::getInstallerPath("3.0.7")});
    // No connection at all: the folder is checked before the request is sent, not when the file is
    // saved.
    QCOMPARE(server->connections(), 0);
    // Back to 0700, since the following cases use the same folder.
    QVERIFY(QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  }

  void installOfMissingOrForeignFile() {
    auto& boxes = gui_test::BoxAnswerer::instance();
    boxes.takeBoxes();
    Updater updater;
    // The answer is queued before startInstall(), as the message box comes up and is closed during
    // that call.
    boxes.expect(QMessageBox::Ok);
    updater.startInstall("9.9.9");
    const QString planted = Updater::getInstallerPath("9.9.8");
    gui_test::writeFile(planted, "world-readable");  // not 0600: never offered
    boxes.expect(QMessageBox::Ok);
    updater.startInstall("9.9.8");
    const auto shown = boxes.takeBoxes();
    QCOMPARE(shown.size(), size_t(2));
    QCOMPARE(shown[0].title, QString("Download Failed"));
    QCOMPARE(shown[0].text, QString("Download NivarelLeskSetup-windows-x64-9.9.9.exe failed"));
    QCOMPARE(shown[1].text, QString("Download NivarelLeskSetup-windows-x64-9.9.8.exe failed"));
  }

  void httpRefused() {
    gui::internal::Downloader downloader("http://127.0.0.1:1/x", Updater::getInstallerPath("3.0.8"));
    QSignalSpy failed(&downloader, &gui::internal::Downloader::failed);
    downloader.start();
    // No event loop runs between start() and this line, so the failure has to be emitted from
    // within start() itself.
    QCOMPARE(failed.size(), 1);
    QVERIFY(failed.first().first().toString().contains("only HTTPS"));
  }
};

NIVAREL_GUI_TEST_MAIN(NetworkDownloaderTest)
#include "network_downloader_test.moc"
