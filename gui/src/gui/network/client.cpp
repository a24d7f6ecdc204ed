/*
 * Carries one blocking exchange over a socket, with each step waiting on the calling thread.
 * connect resolves the host and leaves each address to tryToConnect; request frames a message and
 * queues it; readResponse collects bytes until Protocol finds a whole frame, then has
 * SocketMessage check and parse the payload. Both request and readResponse refuse to work on a
 * socket that is not connected.
 */
#include "gui/network/client.h"

#include <QDeadlineTimer>
#include <QHostInfo>
#include <QNetworkProxy>

#include <chrono>

#include "gui/network/protocol.h"
#include "gui/network/util.h"
#include "tellog/tellog.h"
#include "utils/timer.hpp"

namespace gui::internal {

namespace {

std::string now() {
  return timer::Timer::getFormattedTime(std::chrono::system_clock::now(), "%Y-%m-%d %H:%M:%S:%MS");
}

SocketMessage failure(MessageStatus status) { return SocketMessage(status, MessageType::None); }

}  // namespace

Client::Client(QObject* parent) : QTcpSocket(parent) {}

bool Client::connect(const QString& host, quint16 port) {
  const QHostInfo info = QHostInfo::fromName(host);
  if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
    LOG_ERROR("No IP addresses found for {}", host.toStdString());
    return false;
  }
  setProxy(QNetworkProxy::NoProxy);
  for (const QHostAddress& address : info.addresses()) {
    if (tryToConnect(address, host, port)) return true;
  }
  LOG_ERROR("Failed: {}, return",
            fmt::format("Failed connect to {}:{} at {}", host.toStdString(), port, now()));
  return false;
}

bool Client::tryToConnect(const QHostAddress& address, const QString& host, quint16 port) {
  if (state() == QAbstractSocket::ConnectedState) {
    LOG_WARN("{}:{} already connected", address.toString().toStdString(), port);
    return true;
  }
  const Communication& settings = Communication::instance();
  // The wait applies to each attempt, not to the whole connect: two addresses with three tries
  // each can block for six such waits.
  const int wait = int(settings.connectWaitTime);
  for (quint32 attempt = 0; attempt < settings.tryTimes; ++attempt) {
    connectToHost(address, port, QIODevice::ReadWrite);
    const std::string time = now();
    if (waitForConnected(wait)) {
      LOG_INFO("Succeed to connect to {} at {}", host.toStdString(), time);
      return true;
    }
    LOG_WARN("Failed to connect to {} at {}, error {}", host.toStdString(), time,
             errorString().toStdString());
    // Returns the socket to the unconnected state, because connectToHost does not start on a
    // socket that is still connecting.
    abort();
  }
  return false;
}

bool Client::request(const SocketMessage& message) {
  if (state() != QAbstractSocket::ConnectedState) {
    LOG_ERROR("Failed: {}, return", "Server not connected");
    return false;
  }
  const QByteArray frame = Protocol::frame(message.getJsonByteArrayWithHash());
  // The socket may only buffer the frame here. Without an event loop, the remaining bytes go out
  // while readResponse waits.
  if (write(frame) != frame.size()) {
    LOG_ERROR("Failed: {}, return", fmt::format("Client write failed: {}", errorString().toStdString()));
    return false;
  }
  return true;
}

SocketMessage Client::readResponse() {
  if (state() != QAbstractSocket::ConnectedState) {
    LOG_ERROR("Failed: {}, return", "Server not connected");
    return failure(MessageStatus::Disconnected);
  }
  // One deadline covers all the waits below, so a reply arriving in small pieces cannot extend it:
  // of 5000 ms, a first wait of 3000 leaves 2000 for the rest.
  const QDeadlineTimer deadline(std::chrono::milliseconds(Communication::instance().readWaitTime));
  if (bytesAvailable() == 0 && !waitForReadyRead(int(deadline.remainingTime()))) {
    LOG_ERROR("Failed: {}, return", "ReadFromServerFailed");
    return failure(MessageStatus::ReadFromServerFailed);
  }
  QByteArray received = readAll();
  // Read on until the frame is whole, the peer closes, or the deadline passes.
  while (Protocol::headerAcceptable(received) && (received.size() < qsizetype(Protocol::HEADER_SIZE) ||
                                                  quint64(received.size()) < Protocol::frameSize(received))) {
    if (bytesAvailable() == 0 && (deadline.hasExpired() || state() != QAbstractSocket::ConnectedState ||
                                  !waitForReadyRead(int(deadline.remainingTime())))) {
      // Picks up bytes that came in as the wait failed, such as the last ones before the peer
      // closed. Whether the frame is whole is decided below.
      received.append(readAll());
      break;
    }
    received.append(readAll());
  }
  // A frame cut short is reported as InvalidMagicHeader too; ReadFromServerFailed is kept for a
  // reply of which nothing arrived.
  const auto payload = Protocol::removeMagicHeader(received);
  if (!payload) {
    LOG_ERROR("Failed: {}, return", "");
    return failure(MessageStatus::InvalidMagicHeader);
  }
  return SocketMessage(*payload, true);
}

}  // namespace gui::internal
