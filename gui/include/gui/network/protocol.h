#pragma once
// The frame of every update-server message: "QTCP", the payload length as a
// big-endian 32-bit number, then the payload (JSON text and its digest).

#include <QByteArray>

#include <optional>

#include "gui/gui_export.h"

namespace gui::internal {

class GUI_EXPORT Protocol {
 public:
  static inline const QByteArray MAGIC_HEADER = QByteArrayLiteral("QTCP");
  static constexpr quint32 HEADER_SIZE = 8;
  // The largest payload accepted from a peer; a longer announced length is refused.
  static constexpr quint32 MAX_PAYLOAD_SIZE = 1u << 20;

  // The payload of a complete frame at the start of `bytes`; nothing when the
  // bytes are not a complete, acceptable frame. Bytes after the frame are dropped.
  static std::optional<QByteArray> removeMagicHeader(const QByteArray& bytes);

  // Whether `bytes` can still become a frame: false once the header is in and
  // names a wrong magic or a payload above MAX_PAYLOAD_SIZE.
  static bool headerAcceptable(const QByteArray& bytes);
  // The bytes a complete frame starting with `bytes` holds; 0 before the header is in.
  static quint64 frameSize(const QByteArray& bytes);

  // "QTCP", the payload's size, then the payload.
  static QByteArray frame(const QByteArray& payload);
};

}  // namespace gui::internal
