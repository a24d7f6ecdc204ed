#pragma once
// Local servers for the network tests, each on a thread of its own and bound
// to 127.0.0.1: a frame server for the version query and an HTTPS server for
// downloads, whose certificate openssl makes at test time.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <functional>
#include <vector>

#include <QNetworkProxy>

namespace network_test {

// Accepts connections one after another and hands each to `handler` on the
// server thread, after the request's first bytes (or the frame) have arrived.
class LocalServer : public QThread {
 public:
  using Handler = std::function<void(QTcpSocket& socket, const QByteArray& request)>;

  explicit LocalServer(Handler handler, bool tls = false) : handler_(std::move(handler)), tls_(tls) {
    start();
    while (port_ == 0) QThread::msleep(5);
  }
  ~LocalServer() override {
    stop_ = true;
    wait();
  }
  quint16 port() const { return port_; }
  int connections() const { return connections_; }

  QSslCertificate certificate;
  QSslKey key;

  void useIdentity(const QSslCertificate& cert, const QSslKey& privateKey) {
    certificate = cert;
    key = privateKey;
  }

 protected:
  void run() override {
    DescriptorServer server;
    server.setProxy(QNetworkProxy::NoProxy);
    if (!server.listen(QHostAddress::LocalHost, 0)) qFatal("cannot listen");
    port_ = server.serverPort();
    while (!stop_) {
      if (server.descriptors.empty() && !server.waitForNewConnection(50)) continue;
      if (server.descriptors.empty()) continue;
      const qintptr descriptor = server.descriptors.front();
      server.descriptors.erase(server.descriptors.begin());
      ++connections_;
      if (tls_) {
        QSslSocket socket;
        socket.setSocketDescriptor(descriptor);
        socket.setLocalCertificate(certificate);
        socket.setPrivateKey(key);
        socket.startServerEncryption();
        if (socket.waitForEncrypted(3000)) serve(socket, "\r\n\r\n");
        close(socket);
      } else {
        QTcpSocket socket;
        socket.setSocketDescriptor(descriptor);
        serve(socket, {});
        close(socket);
      }
    }
  }

 private:
  struct DescriptorServer : QTcpServer {
    std::vector<qintptr> descriptors;
    void incomingConnection(qintptr descriptor) override { descriptors.push_back(descriptor); }
  };

  static void close(QTcpSocket& socket) {
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(1000);
  }

  void serve(QTcpSocket& socket, const QByteArray& end) {
    QByteArray request;
    for (int i = 0; i < 40 && !stop_; ++i) {
      if (socket.bytesAvailable() == 0) socket.waitForReadyRead(50);
      request += socket.readAll();
      if (end.isEmpty() ? request.size() >= 8 : request.contains(end)) break;
    }
    handler_(socket, request);
    socket.flush();
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
    }
  }

  Handler handler_;
  bool tls_;
  std::atomic<quint16> port_{0};
  std::atomic<int> connections_{0};
  std::atomic<bool> stop_{false};
};

// A self-signed identity for 127.0.0.1, made by openssl in `folder`.
inline bool makeIdentity(const QString& folder, QSslCertificate* certificate, QSslKey* key) {
  QDir().mkpath(folder);
  QProcess openssl;
  openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                            "-nodes", "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem", "-days",
                            "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
  if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0) return false;
  QFile certFile(folder + "/cert.pem");
  QFile keyFile(folder + "/key.pem");
  if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) return false;
  *certificate = QSslCertificate(certFile.readAll());
  *key = QSslKey(keyFile.readAll(), QSsl::Ec);
  return !certificate->isNull() && !key->isNull();
}

// Makes `certificate` trusted by every TLS connection of this process.
inline void trust(const QSslCertificate& certificate) {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.addCaCertificate(certificate);
  QSslConfiguration::setDefaultConfiguration(configuration);
}

}  // namespace network_test
