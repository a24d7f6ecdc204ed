/*
 * Converts messages to the bytes sent over the socket and back. On the way out,
 * getJsonByteArrayWithHash appends a digest to the JSON text, and Protocol::frame puts the magic
 * header and the length in front. On the way in the layers come off in reverse: removeMagicHeader
 * yields the payload, removeHash verifies and cuts off the digest, and the SocketMessage
 * constructor parses the rest. Framing errors give an empty optional, later ones a message status.
 */
#include "gui/network/message.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>

#include <cmath>

#include "gui/network/protocol.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

// A SHA-256 digest has 32 bytes, which toHex writes as 64 characters.
constexpr qsizetype kDigestSize = 64;

QByteArray digestOf(const QByteArray& text) {
  return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// Reads the four length bytes after the magic, highest first. Callers must have checked that the
// header is complete. The unsigned pointer keeps bytes above 127 from turning negative before the
// shifts.
quint32 payloadLength(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + 4;
  return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

template <typename E>
std::optional<E> convertEnum(const QJsonValue& value) {
  if (value.isString()) return EnumIO<E>::tryFrom(value.toString().toStdString());
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  // Only whole numbers from 0 to 255 go on to the cast: 2.5, -1 and 256 are all turned away.
  if (!std::isfinite(number) || number < 0 || number > 255 || std::floor(number) != number)
    return std::nullopt;
  const auto candidate = static_cast<E>(static_cast<int>(number));
  // A number in range still has to belong to an enumerator with a non-empty text.
  if (EnumIO<E>::str(candidate).empty()) return std::nullopt;
  return candidate;
}

}  // namespace

std::optional<QByteArray> Protocol::removeMagicHeader(const QByteArray& bytes) {
  if (bytes.size() < qsizetype(HEADER_SIZE)) {
    LOG_ERROR("Failed: {}, return", "");
    return std::nullopt;
  }
  if (!bytes.startsWith(MAGIC_HEADER)) {
    LOG_ERROR("Failed: {}, return",
              fmt::format("Invalid magic header: {}", bytes.left(4).toHex().toStdString()));
    return std::nullopt;
  }
  const quint32 length = payloadLength(bytes);
  if (length > MAX_PAYLOAD_SIZE) {
    LOG_ERROR("Failed: {}, return",
              fmt::format("Payload of {} bytes is above the limit of {}", length, MAX_PAYLOAD_SIZE));
    return std::nullopt;
  }
  // The sum is formed in 64 bits so that a large length cannot wrap around. Bytes beyond the
  // announced length are tolerated and left out of the result.
  if (quint64(bytes.size()) < quint64(HEADER_SIZE) + length) {
    LOG_ERROR("Failed: {}, return", "");
    return std::nullopt;
  }
  return bytes.mid(HEADER_SIZE, qsizetype(length));
}

bool Protocol::headerAcceptable(const QByteArray& bytes) {
  // Fewer bytes than the magic pass as long as they match its beginning, so a reader can go on
  // waiting after a partial or even empty read.
  if (!MAGIC_HEADER.startsWith(bytes.left(MAGIC_HEADER.size()))) return false;
  return bytes.size() < qsizetype(HEADER_SIZE) || payloadLength(bytes) <= MAX_PAYLOAD_SIZE;
}

quint64 Protocol::frameSize(const QByteArray& bytes) {
  // Zero means the size is not known yet; readResponse therefore tests for a complete header
  // separately.
  if (bytes.size() < qsizetype(HEADER_SIZE)) return 0;
  return quint64(HEADER_SIZE) + payloadLength(bytes);
}

QByteArray Protocol::frame(const QByteArray& payload) {
  QByteArray out = MAGIC_HEADER;
  const auto size = quint32(payload.size());
  // Writes the length highest byte first, as payloadLength expects: 300 becomes 0, 0, 1, 44.
  out.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
  out.append(payload);
  return out;
}

namespace json {

std::optional<MessageStatus> ValueConverter<MessageStatus>::convert(const QJsonValue& value) {
  return convertEnum<MessageStatus>(value);
}

std::optional<MessageType> ValueConverter<MessageType>::convert(const QJsonValue& value) {
  return convertEnum<MessageType>(value);
}

}  // namespace json

SocketMessage::SocketMessage(MessageStatus status, MessageType type, QJsonObject data)
    : status(status), type(type), data(std::move(data)) {}

SocketMessage::SocketMessage(const QByteArray& bytes, bool hashed) {
  QByteArray text = bytes;
  if (hashed) {
    auto [hashStatus, json] = removeHash(bytes);
    status = hashStatus;
    // Text that fails the digest check is never parsed; the status alone tells why.
    if (status != MessageStatus::Ok) return;
    text = json;
  } else {
    status = MessageStatus::Ok;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError) {
    status = MessageStatus::ParseMessageFailed;
    // The parser's message travels in the data under "error", so the caller can show it.
    data = QJsonObject{{"error", error.errorString()}};
    LOG_ERROR("JSON parse failed: {}\n{}", error.errorString().toStdString(), bytes.toStdString());
    return;
  }
  // Valid JSON that is not an object, such as an array, is treated as an empty object, so status
  // and type both become Invalid.
  const QJsonObject object = document.isObject() ? document.object() : QJsonObject{};
  status =
      json::ValueConverter<MessageStatus>::convert(object.value("status")).value_or(MessageStatus::Invalid);
  type = json::ValueConverter<MessageType>::convert(object.value("type")).value_or(MessageType::Invalid);
  data = object.value("data").toObject();
}

QByteArray SocketMessage::getJsonByteArrayWithHash() const {
  const QJsonObject object{{"status", QString::fromUtf8(EnumIO<MessageStatus>::str(status).data())},
                           {"type", QString::fromUtf8(EnumIO<MessageType>::str(type).data())},
                           {"data", data}};
  QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
  // The digest covers the exact bytes of the indented text. The receiver hashes the text as it
  // arrived, without writing the JSON anew, so layout and key order need not be reproduced.
  return text + digestOf(text);
}

std::pair<MessageStatus, QByteArray> SocketMessage::removeHash(const QByteArray& bytes) {
  // Anything shorter than a digest cannot be split. Of 100 bytes, the first 36 are the text and
  // the last 64 the digest.
  if (bytes.size() < kDigestSize) return {MessageStatus::SeparateHashFailed, {}};
  const QByteArray text = bytes.left(bytes.size() - kDigestSize);
  const QByteArray received = bytes.right(kDigestSize);
  const QByteArray computed = digestOf(text);
  // The comparison is exact, and toHex writes lowercase, so a digest sent in uppercase does not
  // match.
  if (received != computed) {
    LOG_ERROR("Verify hash failed: {}(old) vs {}(new)", received.toStdString(), computed.toStdString());
    return {MessageStatus::VerifyHashFailed, {}};
  }
  return {MessageStatus::Ok, text};
}

}  // namespace gui::internal
