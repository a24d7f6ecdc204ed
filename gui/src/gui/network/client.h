#pragma once
// A blocking TCP client for one exchange with the update server: connect,
// request, readResponse, then destroy it. Needs no event loop.

#include <QHostAddress>
#include <QTcpSocket>

#include "gui/gui_export.h"
#include "gui/network/message.h"

namespace gui::internal {

class GUI_EXPORT Client : public QTcpSocket {
  Q_OBJECT

 public:
  explicit Client(QObject* parent = nullptr);

  // Resolves `host` and tries its addresses in turn, directly (never through a proxy).
  bool connect(const QString& host, quint16 port);
  bool tryToConnect(const QHostAddress& address, const QString& host, quint16 port);
  // Sends one framed message; true when the socket took the whole frame.
  bool request(const SocketMessage& message);
  // Reads one whole frame within readWaitTime; failures are the reply's status.
  SocketMessage readResponse();
};

}  // namespace gui::internal
