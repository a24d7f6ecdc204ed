// The update client against a local frame server: whole replies, replies in
// parts, frames never completed, oversized lengths, proxies; and server.ini.

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QSettings>

#include "gui/location.h"
#include "gui/network/client.h"
#include "gui/network/protocol.h"
#include "gui/network/util.h"
#include "gui_test.h"
#include "network_support.h"

using gui::internal::Client;
using gui::internal::Communication;
using gui::internal::MessageStatus;
using gui::internal::MessageType;
using gui::internal::Protocol;
using gui::internal::SocketMessage;
using network_test::LocalServer;

// Drives Client over loopback sockets against handlers that answer well, badly or not at all. In
// the reply tests a LocalServer gets a handler, exchange() connects, sends one query and reads one
// response, and the slot checks the resulting status. The waits come from the Communication object
// shared by the process, which init() resets, and the time limits in the failure table depend on
// them. Declaring the metatype lets MessageStatus be a column of that table.
Q_DECLARE_METATYPE(MessageStatus)

namespace {

QByteArray replyFrame(const QJsonObject& data) {
  return Protocol::frame(
      SocketMessage(MessageStatus::Ok, MessageType::QueryInstaller, data).getJsonByteArrayWithHash());
}

// Uses a fresh client per call, so no connection carries over between rows; a failed connect gets
// a status of its own.
SocketMessage exchange(quint16 port) {
  Client client;
  if (!client.connect("127.0.0.1", port))
    return SocketMessage(MessageStatus::ConnectServerFailed, MessageType::None);
  if (!client.request(SocketMessage(MessageStatus::Ok, MessageType::QueryInstaller))) return {};
  return client.readResponse();
}

}  // namespace

class NetworkClientTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each slot and each data row. One try and one-second waits keep the
  // failures quick.
  void init() {
    Communication& settings = Communication::instance();
    settings.tryTimes = 1;
    settings.connectWaitTime = 1000;
    settings.readWaitTime = 1000;
  }

  // Tries are held to 1 to 50 and waits to 1000 to 300000 ms; a word in place of a number falls
  // back to the default.
  void serverSettings_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<quint32>("tries");
    QTest::addColumn<quint32>("connectWait");
    QTest::addColumn<quint32>("readWait");
    QTest::newRow("missing file") << QByteArray() << 1u << 3000u << 3000u;
    QTest::newRow("defaults") << QByteArray("[Connect]\n") << 1u << 3000u << 3000u;
    QTest::newRow("zero tries") << QByteArray("[Connect]\nTryTimes=0\n") << 1u << 3000u << 3000u;
    QTest::newRow("51 tries") << QByteArray("[Connect]\nTryTimes=51\n") << 50u << 3000u << 3000u;
    QTest::newRow("word") << QByteArray("[Connect]\nTryTimes=many\n") << 1u << 3000u << 3000u;
    // 10 is raised to 1000, and a key with an empty value also ends at 1000, not at the default
    // 3000.
    QTest::newRow("short wait") << QByteArray("[Connect]\nConnectWaitTime=10\nReadWaitTime=\n") << 1u << 1000u
                                << 1000u;
    // 99999999999 exceeds 32 bits and still gives the upper limit instead of a wrapped value.
    QTest::newRow("long wait") << QByteArray("[Connect]\nConnectWaitTime=999999\nReadWaitTime=99999999999\n")
                               << 1u << 300000u << 300000u;
  }
  void serverSettings() {
    QFETCH(QByteArray, ini);
    QFETCH(quint32, tries);
    QFETCH(quint32, connectWait);
    QFETCH(quint32, readWait);
    const QString saved = gui::internal::Location::APP_PATH;
    const QString app =
        gui_test::makeFolder(QString("app-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    QDir().mkpath(app + "/configs");
    if (!ini.isEmpty()) gui_test::writeFile(app + "/configs/server.ini", ini);
    gui::internal::Location::APP_PATH = app;
    gui_test::LogCapture log;
    Communication record;
    record.reloadFromFile();
    // Put back before the comparisons, since a failing one returns and would leave later slots
    // with this row's folder.
    gui::internal::Location::APP_PATH = saved;
    QCOMPARE(record.tryTimes, tries);
    QCOMPARE(record.connectWaitTime, connectWait);
    QCOMPARE(record.readWaitTime, readWait);
    QCOMPARE(record.port, quint16(32810));
    QCOMPARE(record.httpsPort, quint16(443));
    QCOMPARE(record.host, QString("update.nivarel-lesk.invalid"));
    QCOMPARE(log.contains("not found, that must be a bug"), ini.isEmpty());
  }

  void shippedServerIni() {
    QSettings ini(QString(NIVAREL_BIN_DIR) + "/configs/server.ini", QSettings::IniFormat);
    QCOMPARE(ini.value("Connect/TryTimes").toString(), QString("1"));
    QCOMPARE(ini.value("Connect/ConnectWaitTime").toString(), QString("3000"));
    QCOMPARE(ini.value("Connect/ReadWaitTime").toString(), QString("3000"));
    QCOMPARE(ini.value("Connect/WriteWaitTime").toString(), QString("3000"));
  }

  void wholeReply() {
    QByteArray seen;
    LocalServer server([&](QTcpSocket& socket, const QByteArray& request) {
      // TCP may deliver the request in pieces, so the handler reads on until the size named in the
      // frame is there.
      QByteArray all = request;
      while (all.size() < qsizetype(Protocol::frameSize(all)) && socket.waitForReadyRead(1000))
        all += socket.readAll();
      seen = all;
      socket.write(replyFrame({{"latestVersion", "2.1.7"}}) + "trailing");
    });
    const SocketMessage reply = exchange(server.port());
    QCOMPARE(reply.status, MessageStatus::Ok);
    QCOMPARE(reply.data.value("latestVersion").toString(), QString("2.1.7"));
    QCOMPARE(SocketMessage(*Protocol::removeMagicHeader(seen), true).type, MessageType::QueryInstaller);
  }

  void replyInTwoParts() {
    LocalServer server([](QTcpSocket& socket, const QByteArray&) {
      const QByteArray frame = replyFrame({{"latestVersion", "2.1.7"}});
      // Five bytes are the four of the magic and one of the length, so even the header arrives
      // split. The 300 ms pause stays below the one-second read wait.
      socket.write(frame.left(5));
      socket.flush();
      socket.waitForBytesWritten(500);
      QThread::msleep(300);
      socket.write(frame.mid(5));
    });
    QCOMPARE(exchange(server.port()).status, MessageStatus::Ok);
  }

  void failures_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<MessageStatus>("status");
    QTest::addColumn<int>("maxMs");
    // The client gives up after its 1000 ms wait; the limit of 1400 lies below the 1500 ms hold,
    // so the end cannot come from the server closing.
    QTest::newRow("no answer") << QByteArray() << 1500 << MessageStatus::ReadFromServerFailed << 1400;
    QTest::newRow("not QTCP") << QByteArray("HTTP/1.1 400\r\n\r\n") << 1500
                              << MessageStatus::InvalidMagicHeader << 500;
    QTest::newRow("never completed") << replyFrame({}).left(30) << 1500 << MessageStatus::InvalidMagicHeader
                                     << 1400;
    // The limit of 900 is below the read wait, so the client has to notice the closed connection
    // and not wait it out.
    QTest::newRow("cut by peer") << replyFrame({}).left(30) << 0 << MessageStatus::InvalidMagicHeader << 900;
    // A length of 4294967295 must be refused at once, not waited for.
    QTest::newRow("huge length") << QByteArray("QTCP\xff\xff\xff\xff", 8) << 1500
                                 << MessageStatus::InvalidMagicHeader << 500;
    // Both spellings have the same length, so the frame stays whole and the digest alone is wrong.
    QTest::newRow("bad digest") << replyFrame({}).replace("Ok", "OK") << 1500
                                << MessageStatus::VerifyHashFailed << 500;
  }
  void failures() {
    QFETCH(QByteArray, sent);
    QFETCH(int, holdMs);
    QFETCH(MessageStatus, status);
    QFETCH(int, maxMs);
    LocalServer server([&](QTcpSocket& socket, const QByteArray&) {
      socket.write(sent);
      socket.flush();
      socket.waitForBytesWritten(500);
      QThread::msleep(holdMs);
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(exchange(server.port()).status, status);
    QVERIFY2(clock.elapsed() < maxMs, qPrintable(QString::number(clock.elapsed())));
  }

  void refusedConnection() {
    quint16 port = 0;
    {
      // Port 0 lets the system pick a free port; closing the probe at the end of the block leaves
      // it without a listener.
      QTcpServer probe;
      QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
      port = probe.serverPort();
    }
    gui_test::LogCapture log;
    Client client;
    QVERIFY(!client.connect("127.0.0.1", port));
    QVERIFY(log.contains("Failed connect to 127.0.0.1:" + std::to_string(port)));
    QVERIFY(!client.request(SocketMessage(MessageStatus::Ok, MessageType::QueryInstaller)));
    QCOMPARE(client.readResponse().status, MessageStatus::Disconnected);
  }

  // Names under .invalid are reserved and do not resolve.
  void unresolvedHost() {
    gui_test::LogCapture log;
    Client client;
    QVERIFY(!client.connect("update.nivarel-lesk.invalid", 32810));
    QVERIFY(log.contains("No IP addresses found for update.nivarel-lesk.invalid"));
  }

  void applicationProxyIgnored() {
    LocalServer server([](QTcpSocket& socket, const QByteArray&) { socket.write(replyFrame({})); });
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, "127.0.0.1", 9));
    const SocketMessage reply = exchange(server.port());
    // The proxy applies to the whole process, so it is cleared before a failing check can return
    // early.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QCOMPARE(reply.status, MessageStatus::Ok);
  }

  void alreadyConnected() {
    // The pause keeps the first connection open while the second attempt is made, which counts as
    // success.
    LocalServer server([](QTcpSocket&, const QByteArray&) { QThread::msleep(200); });
    Client client;
    QVERIFY(client.connect("127.0.0.1", server.port()));
    gui_test::LogCapture log;
    QVERIFY(client.tryToConnect(QHostAddress::LocalHost, "127.0.0.1", server.port()));
    QVERIFY(log.contains("already connected"));
  }
};

NIVAREL_GUI_TEST_MAIN(NetworkClientTest)
#include "network_client_test.moc"
