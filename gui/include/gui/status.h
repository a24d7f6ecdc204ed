#pragma once
// The GUI's status values: a boolean status (true for success) and a
// value-or-status over a text. Build failures from translated texts with
// `failure(QObject::tr(...))`.

#include <QString>

#include <string_view>

#include "utils/status.hpp"
#include "utils/status_or.hpp"

namespace gui::internal {

using GuiStatus = stelo::StatusTemplate<true, false, 240>;
using StatusOrString = stelo::StatusOr<QString, GuiStatus>;

// A failed status whose message is `message` in UTF-8.
inline GuiStatus failure(const QString& message) {
  const QByteArray utf8 = message.toUtf8();
  return GuiStatus::failure(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// The status message as a Qt text.
inline QString messageOf(const GuiStatus& status) {
  const std::string_view text = status.message();
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace gui::internal
