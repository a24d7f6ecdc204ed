#pragma once
// Status values: the outcome of an operation as a code and a message, returned
// by value instead of throwing. Instantiate `StatusTemplate` with the success
// value, the default failure value and the inline message capacity, e.g.
// `stelo::StatusTemplate<true, false, 240>` for a boolean status.

#include <fmt/core.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace stelo {

template <auto SuccessValue, decltype(SuccessValue) FailureValue, std::size_t InlineCapacity>
class [[nodiscard]] StatusTemplate {
 public:
  using code_type = decltype(SuccessValue);
  static constexpr code_type kSuccess = SuccessValue;
  static constexpr code_type kFailure = FailureValue;
  static constexpr std::size_t kInlineCapacity = InlineCapacity;
  // A message that outgrows the inline text moves to a heap string reserved for at least this.
  static constexpr std::size_t kMinHeapCapacity = 2 * InlineCapacity;

  // The message text: inline while it fits, in an owned heap string beyond.
  class MessageStorage {
   public:
    MessageStorage() noexcept { inline_text_[0] = '\0'; }
    MessageStorage(const MessageStorage& other) { copy_from(other); }
    MessageStorage(MessageStorage&& other) noexcept { move_from(other); }
    MessageStorage& operator=(const MessageStorage& other) {
      if (this != &other) copy_from(other);
      return *this;
    }
    MessageStorage& operator=(MessageStorage&& other) noexcept {
      if (this != &other) move_from(other);
      return *this;
    }
    ~MessageStorage() = default;

    std::string_view view() const noexcept {
      if (heap_text_) return *heap_text_;
      return std::string_view(inline_text_, static_cast<std::size_t>(inline_length_));
    }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return size() == 0; }
    // The heap string while the message lives there, else null.
    const std::string* heap() const noexcept { return heap_text_.get(); }
    bool isInline() const noexcept { return heap_text_ == nullptr; }

    void append(std::string_view text) {
      char* place = reserve_for(text.size());
      std::copy(text.begin(), text.end(), place);
      finish_inline();
    }

    void append_format(fmt::string_view pattern, fmt::format_args args) {
      char probe[1];
      const std::size_t length = fmt::vformat_to_n(probe, 0, pattern, args).size;
      char* place = reserve_for(length);
      fmt::vformat_to_n(place, length, pattern, args);
      finish_inline();
    }

    // Takes over `other`'s message; `other` is left empty.
    void move_from(MessageStorage& other) noexcept {
      if (other.heap_text_) {
        heap_text_ = std::move(other.heap_text_);
        clear_inline();
      } else {
        heap_text_.reset();
        inline_length_ = other.inline_length_;
        std::copy_n(other.inline_text_, inline_length_ + 1, inline_text_);
        other.clear_inline();
      }
    }

   private:
    void copy_from(const MessageStorage& other) {
      if (other.heap_text_) {
        heap_text_ = std::make_unique<std::string>(*other.heap_text_);
        clear_inline();
      } else {
        heap_text_.reset();
        inline_length_ = other.inline_length_;
        std::copy_n(other.inline_text_, inline_length_ + 1, inline_text_);
      }
    }

    void clear_inline() noexcept {
      inline_length_ = 0;
      inline_text_[0] = '\0';
    }

    // Makes room for `length` more characters and returns where they go.
    char* reserve_for(std::size_t length) {
      if (heap_text_) {
        const std::size_t old = heap_text_->size();
        heap_text_->resize(old + length);
        return heap_text_->data() + old;
      }
      if (inline_length_ + length <= InlineCapacity) {
        char* place = inline_text_ + inline_length_;
        inline_length_ += length;
        return place;
      }
      const std::size_t total = static_cast<std::size_t>(inline_length_) + length;
      auto text = std::make_unique<std::string>();
      text->reserve(std::max(kMinHeapCapacity, total));
      text->append(inline_text_, static_cast<std::size_t>(inline_length_));
      clear_inline();
      const std::size_t old = text->size();
      text->resize(old + length);
      heap_text_ = std::move(text);
      return heap_text_->data() + old;
    }

    void finish_inline() noexcept {
      if (!heap_text_) inline_text_[inline_length_] = '\0';
    }

    std::unique_ptr<std::string> heap_text_;
    char inline_text_[InlineCapacity + 1];
    std::uint64_t inline_length_ = 0;
  };

  // A success with an empty message.
  StatusTemplate() noexcept = default;
  StatusTemplate(const StatusTemplate&) = default;
  StatusTemplate& operator=(const StatusTemplate&) = default;
  // The moved-from status keeps its code and has an empty message.
  StatusTemplate(StatusTemplate&& other) noexcept : code_(other.code_) { message_.move_from(other.message_); }
  StatusTemplate& operator=(StatusTemplate&& other) noexcept {
    if (this != &other) {
      code_ = other.code_;
      message_.move_from(other.message_);
    }
    return *this;
  }
  ~StatusTemplate() = default;

  static StatusTemplate success() noexcept { return StatusTemplate(); }

  // A failure with the default failure code and `message` as its text.
  template <typename Text>
  static StatusTemplate failure(Text&& message) {
    StatusTemplate status;
    status.code_ = FailureValue;
    status.message_.append(std::string_view(message));
    return status;
  }

  // A failure with `code` (the default failure code when `code` is the success
  // value) and the formatted text as its message.
  template <typename... Args>
  static StatusTemplate failure(code_type code, fmt::format_string<Args...> pattern, Args&&... args) {
    StatusTemplate status;
    status.code_ = code == SuccessValue ? FailureValue : code;
    status.message_.append_format(pattern, fmt::make_format_args(args...));
    return status;
  }

  code_type code() const noexcept { return code_; }
  bool ok() const noexcept { return code_ == SuccessValue; }
  std::string_view message() const noexcept { return message_.view(); }
  std::size_t length() const noexcept { return message_.size(); }
  const MessageStorage& storage() const noexcept { return message_; }
  MessageStorage& storage() noexcept { return message_; }

  // "[code]" followed by a blank and the message when there is one.
  std::string to_string() const {
    std::string text = fmt::format("[{}]", static_cast<std::uint64_t>(code_));
    if (!message_.empty()) {
      text += ' ';
      text += message_.view();
    }
    return text;
  }

 private:
  code_type code_ = SuccessValue;
  MessageStorage message_;
};

template <typename T>
struct is_status : std::false_type {};
template <auto S, decltype(S) F, std::size_t C>
struct is_status<StatusTemplate<S, F, C>> : std::true_type {};

}  // namespace stelo

// A status formats as its to_string() text.
template <auto S, decltype(S) F, std::size_t C>
struct fmt::formatter<stelo::StatusTemplate<S, F, C>> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const stelo::StatusTemplate<S, F, C>& status, FormatContext& ctx) const -> decltype(ctx.out()) {
    const std::string text = status.to_string();
    return fmt::formatter<std::string_view>::format(std::string_view(text), ctx);
  }
};
