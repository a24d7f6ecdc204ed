/*
 * Each formatter here derives from fmt's string_view formatter and replaces only format(), so the
 * inherited parse() reads the format spec, and width, alignment and precision work as for plain
 * text. format() borrows or builds the text, then hands a view of it to the base, which writes it
 * out before the call returns.
 */
#pragma once
// Log formatters for Qt texts and the GUI's own types. Include this header in
// every GUI source that logs: Qt texts are written as UTF-8, byte arrays
// unchanged, the GUI status as "[true]" or "[false] message".

#include <fmt/core.h>
#include <fmt/format.h>

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

#include "analyzer/error_code.h"
#include "analyzer/project_type.h"
#include "gui/status.h"

template <>
struct fmt::formatter<QByteArray> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const QByteArray& bytes, FormatContext& ctx) const -> decltype(ctx.out()) {
    return fmt::formatter<std::string_view>::format(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), ctx);
  }
};

template <>
struct fmt::formatter<QString> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const QString& text, FormatContext& ctx) const -> decltype(ctx.out()) {
    // The named local keeps the converted bytes alive while the view is formatted; a view of a
    // temporary would dangle.
    const QByteArray utf8 = text.toUtf8();
    return fmt::formatter<std::string_view>::format(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), ctx);
  }
};

template <>
struct fmt::formatter<gui::internal::GuiStatus> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const gui::internal::GuiStatus& status, FormatContext& ctx) const -> decltype(ctx.out()) {
    std::string text;
    // The 16 spare bytes cover the longest prefix, "[false] ", which takes 8.
    text.reserve(status.length() + 16);
    text += status.ok() ? "[true]" : "[false]";
    // Without a message the tag stands alone, with no trailing space; a failure with "no file"
    // gives "[false] no file".
    if (status.length() != 0) {
      text += ' ';
      text += status.message();
    }
    return fmt::formatter<std::string_view>::format(std::string_view(text), ctx);
  }
};

template <>
struct fmt::formatter<gui::internal::StatusOrString> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const gui::internal::StatusOrString& result, FormatContext& ctx) const -> decltype(ctx.out()) {
    // A failure is written as its bare message, without the "[false]" tag a GuiStatus gets.
    const std::string text =
        result.hasValue() ? result.value().toStdString() : std::string(result.status().message());
    return fmt::formatter<std::string_view>::format(std::string_view(text), ctx);
  }
};

template <>
struct fmt::formatter<analyzer::ProjectType> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(analyzer::ProjectType type, FormatContext& ctx) const -> decltype(ctx.out()) {
    return fmt::formatter<std::string_view>::format(EnumIO<analyzer::ProjectType>::str(type), ctx);
  }
};
