#pragma once
// One update-protocol message (status, type, data) with its digest-checked
// serialisation and parsing.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>
#include <optional>
#include <utility>

#include "gui/gui_export.h"
#include "utils/enum_io.hpp"

namespace gui::internal {

enum class MessageStatus : std::uint8_t {
  Ok = 0,
  Disconnected = 1,
  Invalid = 2,
  InvalidMagicHeader = 3,
  InvalidRequestType = 4,
  None = 5,
  ParseMessageFailed = 6,
  ReadFromServerFailed = 7,
  RequestIncomplete = 8,
  SeparateHashFailed = 9,
  VerifyHashFailed = 10,
  ConnectServerFailed = 11,
  RequestServerFailed = 12,
  RateLimitExceeded = 13,
  RequestTooLarge = 14,
};

enum class MessageType : std::uint8_t {
  None = 0,
  QueryInstaller = 1,
  Invalid = 3,
};

}  // namespace gui::internal

template <>
struct EnumIOTraits<gui::internal::MessageStatus> {
  using S = gui::internal::MessageStatus;
  static constexpr EnumStringEntry<S> ENTRIES[] = {{S::Ok, "Ok"},
                                                   {S::Disconnected, "Disconnected"},
                                                   {S::Invalid, "Invalid"},
                                                   {S::InvalidMagicHeader, "InvalidMagicHeader"},
                                                   {S::InvalidRequestType, "InvalidRequestType"},
                                                   {S::None, "None"},
                                                   {S::ParseMessageFailed, "ParseMessageFailed"},
                                                   {S::ReadFromServerFailed, "ReadFromServerFailed"},
                                                   {S::RequestIncomplete, "RequestIncomplete"},
                                                   {S::SeparateHashFailed, "SeparateHashFailed"},
                                                   {S::VerifyHashFailed, "VerifyHashFailed"},
                                                   {S::ConnectServerFailed, "ConnectServerFailed"},
                                                   {S::RequestServerFailed, "RequestServerFailed"},
                                                   {S::RateLimitExceeded, "RateLimitExceeded"},
                                                   {S::RequestTooLarge, "RequestTooLarge"},
                                                   {S{}, ""}};
};

template <>
struct EnumIOTraits<gui::internal::MessageType> {
  using T = gui::internal::MessageType;
  static constexpr EnumStringEntry<T> ENTRIES[] = {
      {T::None, "None"}, {T::QueryInstaller, "QueryInstaller"}, {T::Invalid, "Invalid"}, {T{}, ""}};
};

namespace gui::internal::json {

template <typename E>
struct ValueConverter;

// A name is looked up exactly; a number counts only when it is whole and
// equals the value of a row.
template <>
struct GUI_EXPORT ValueConverter<MessageStatus> {
  static std::optional<MessageStatus> convert(const QJsonValue& value);
};

template <>
struct GUI_EXPORT ValueConverter<MessageType> {
  static std::optional<MessageType> convert(const QJsonValue& value);
};

}  // namespace gui::internal::json

namespace gui::internal {

struct GUI_EXPORT SocketMessage {
  MessageStatus status = MessageStatus::None;
  MessageType type = MessageType::None;
  QJsonObject data;

  SocketMessage() = default;
  SocketMessage(MessageStatus status, MessageType type, QJsonObject data = {});
  // Parses a payload; with `hashed` the bytes end with the digest, checked first.
  // Failures become the status.
  SocketMessage(const QByteArray& bytes, bool hashed);

  // The indented JSON text followed by its SHA-256 in lower-case hexadecimal.
  QByteArray getJsonByteArrayWithHash() const;

  // Splits a payload into its JSON text and checks the digest.
  static std::pair<MessageStatus, QByteArray> removeHash(const QByteArray& bytes);
};

}  // namespace gui::internal
