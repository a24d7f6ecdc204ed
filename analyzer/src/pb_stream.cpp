/*
 * Writes and reads a protobuf message field by field, so that a large file never has to exist as
 * one message in memory. The writer checks each piece against a size limit, passes it through
 * buffered streams to a staging file, and puts that file in place only on `commit`. The reader is
 * driven by a loop: `next` gives a field's number and wire type, then the caller must read or skip
 * that field before the following `next`. On both sides the first failure sticks and later calls
 * do nothing.
 */
#include "pb_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

#include <google/protobuf/wire_format_lite.h>

namespace analyzer::internal {

namespace {

using google::protobuf::internal::WireFormatLite;
using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;

// The longest encoding protobuf accepts for a tag or for the length of a field.
constexpr int kMaxVarint32Bytes = 5;

// The size of the file streams' buffers.
constexpr int kBlockBytes = 64 * 1024;

std::size_t effectiveLimit(std::size_t limit) { return std::min(limit, kMaxPbMessageBytes); }

std::uint64_t tagSize(int field, WireFormatLite::WireType type) {
  return CodedOutputStream::VarintSize32(WireFormatLite::MakeTag(field, type));
}

// Tag, length prefix and payload together: field 1 with 300 bytes takes 1 + 2 + 300 = 303.
std::uint64_t lengthDelimitedSize(int field, std::uint64_t length) {
  return tagSize(field, WireFormatLite::WIRETYPE_LENGTH_DELIMITED) + CodedOutputStream::VarintSize64(length) +
         length;
}

}  // namespace

// Gives 0 for the end of input, a broken tag and a tag spelled with too many bytes; callers tell
// the end apart on their own.
std::uint32_t readPbTag(CodedInputStream& in) {
  const int start = in.CurrentPosition();
  const std::uint32_t tag = in.ReadTagNoLastTag();
  return in.CurrentPosition() - start > kMaxVarint32Bytes ? 0 : tag;
}

// Lengths above INT_MAX are refused because callers pass them on as int. `length` is set only on
// success.
bool readPbLength(CodedInputStream& in, std::uint32_t& length) {
  // Read in 64 bits: a 32-bit read drops the bits of a fifth byte that reach past 32.
  const int start = in.CurrentPosition();
  std::uint64_t value = 0;
  if (!in.ReadVarint64(&value) || in.CurrentPosition() - start > kMaxVarint32Bytes || value > INT_MAX)
    return false;
  length = static_cast<std::uint32_t>(value);
  return true;
}

// Steps over the value of a field whose tag is already read. A group is skipped field by field
// until an end tag with the same field number; the recursion budget bounds how deep groups may
// nest. An end tag with no open group lands in the default case and fails.
bool skipPbField(CodedInputStream& in, std::uint32_t tag) {
  if (WireFormatLite::GetTagFieldNumber(tag) == 0) return false;
  switch (WireFormatLite::GetTagWireType(tag)) {
    case WireFormatLite::WIRETYPE_VARINT: {
      std::uint64_t value = 0;
      return in.ReadVarint64(&value);
    }
    case WireFormatLite::WIRETYPE_FIXED64:
      return in.Skip(8);
    case WireFormatLite::WIRETYPE_LENGTH_DELIMITED: {
      std::uint32_t length = 0;
      return readPbLength(in, length) && in.Skip(static_cast<int>(length));
    }
    case WireFormatLite::WIRETYPE_START_GROUP: {
      if (!in.IncrementRecursionDepth()) return false;
      while (true) {
        const std::uint32_t inner = readPbTag(in);
        if (inner == 0 || WireFormatLite::GetTagFieldNumber(inner) == 0) return false;
        if (WireFormatLite::GetTagWireType(inner) == WireFormatLite::WIRETYPE_END_GROUP) {
          in.DecrementRecursionDepth();
          return WireFormatLite::GetTagFieldNumber(inner) == WireFormatLite::GetTagFieldNumber(tag);
        }
        if (!skipPbField(in, inner)) return false;
      }
    }
    case WireFormatLite::WIRETYPE_FIXED32:
      return in.Skip(4);
    default:
      return false;
  }
}

bool validPbUtf8(std::string_view text, WireFormatLite::Operation operation, const char* field) {
  return text.size() > static_cast<std::size_t>(INT_MAX) ||
         WireFormatLite::VerifyUtf8String(text.data(), static_cast<int>(text.size()), operation, field);
}

// If the open fails, `out_` stays null, and the other methods take that as the sign of a writer
// that never opened.
PbStreamWriter::PbStreamWriter(const std::string& path, std::size_t limit)
    : staged_(path), limit_(effectiveLimit(limit)) {
  fd_ = ::open(staged_.stagingPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  file_ = std::make_unique<google::protobuf::io::FileOutputStream>(fd_, kBlockBytes);
  out_ = std::make_unique<CodedOutputStream>(file_.get());
}

// Goes from the outermost layer inwards: `out_` gives its unused buffer back to `file_`, which
// flushes to `fd_`, so the descriptor must close last. After a full `commit` nothing is left to do
// here.
PbStreamWriter::~PbStreamWriter() {
  out_.reset();
  file_.reset();
  if (fd_ >= 0) ::close(fd_);
}

bool PbStreamWriter::isOpen() const { return out_ != nullptr; }

bool PbStreamWriter::ok() const {
  return out_ != nullptr && failure_.result == PbFileResult::Ok && !directFailed_ && !out_->HadError();
}

// Has to pass before any byte of a piece is written, so a refused piece leaves no half-written
// field. The limit applies to each piece, not to the sum: with a limit of 100, two pieces of 60
// both pass and `written_` becomes 120.
bool PbStreamWriter::admit(std::uint64_t bytes) {
  if (!out_ || failure_.result != PbFileResult::Ok || directFailed_) return false;
  if (bytes > limit_) {
    failure_.result = PbFileResult::TooLarge;
    failure_.bytes = static_cast<std::size_t>(bytes);
    return false;
  }
  written_ += bytes;
  return true;
}

void PbStreamWriter::writeHead(int field, std::size_t length) {
  out_->WriteTag(WireFormatLite::MakeTag(field, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
  out_->WriteVarint32(static_cast<std::uint32_t>(length));
}

void PbStreamWriter::writeUInt32(int field, std::uint32_t value) {
  // Zero is the default of a plain proto3 field, which is left out and read back as zero.
  if (value == 0) return;
  if (!admit(tagSize(field, WireFormatLite::WIRETYPE_VARINT) + CodedOutputStream::VarintSize32(value)))
    return;
  out_->WriteTag(WireFormatLite::MakeTag(field, WireFormatLite::WIRETYPE_VARINT));
  out_->WriteVarint32(value);
}

// Writes empty text too, which an entry of a repeated field needs in order to keep its place.
void PbStreamWriter::writeString(int field, std::string_view text) { writeLengthDelimited(field, text); }

void PbStreamWriter::writeStringIfNotEmpty(int field, std::string_view text) {
  if (!text.empty()) writeLengthDelimited(field, text);
}

void PbStreamWriter::writeMessage(int field, const google::protobuf::MessageLite& message) {
  const std::size_t length = message.ByteSizeLong();
  if (!admit(lengthDelimitedSize(field, length))) return;
  writeHead(field, length);
  // Relies on the sizes that `ByteSizeLong` stored in the message just before, so the message must
  // not change in between.
  message.SerializeWithCachedSizes(out_.get());
}

// Adds no tag or length, so the message's fields become fields of the file's own message.
void PbStreamWriter::writeFields(const google::protobuf::MessageLite& message) {
  if (!admit(message.ByteSizeLong())) return;
  message.SerializeWithCachedSizes(out_.get());
}

void PbStreamWriter::writeLengthDelimited(int field, std::string_view bytes) {
  if (!admit(lengthDelimitedSize(field, bytes.size()))) return;
  writeHead(field, bytes.size());
  out_->WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
}

// Takes bytes that are already encoded, heads included. Each size is put to `admit` on its own,
// and nothing is written unless all pass. Blocks of 64 KiB or more bypass the stream buffers to
// save a copy.
void PbStreamWriter::writeFramed(std::string_view bytes, const std::vector<std::uint64_t>& sizes) {
  for (const std::uint64_t size : sizes)
    if (!admit(size)) return;
  if (bytes.size() < static_cast<std::size_t>(kBlockBytes)) {
    out_->WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
  } else {
    writeDirect(bytes);
  }
}

// Keeps the first error, as later ones tend to follow from it. Passing 0 changes nothing.
void PbStreamWriter::noteError(int error) {
  if (error_ == 0) error_ = error;
}

// Makes `commit` return a failure and leave the target alone; a failure noted earlier is kept.
void PbStreamWriter::abandon() {
  if (failure_.result == PbFileResult::Ok)
    failure_ = {PbFileResult::SerializeFailed, static_cast<std::size_t>(written_)};
}

// Writes to the descriptor behind the streams' back. Without the flush, bytes still in their
// buffers would land after these.
void PbStreamWriter::writeDirect(std::string_view bytes) {
  // What the streams hold goes first.
  out_->Trim();
  if (out_->HadError() || !file_->Flush()) {
    noteError(file_->GetErrno());
    directFailed_ = true;
    return;
  }
  while (!bytes.empty() && !directFailed_) {
    // One call may take only part of the data, so the loop drops what was written and goes on. An
    // interrupted call is repeated.
    const ssize_t written = ::write(fd_, bytes.data(), std::min<std::size_t>(bytes.size(), 1U << 30));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      noteError(written < 0 ? errno : 0);
      directFailed_ = true;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Call it once, after the last write. The staged file is put in place only after the flush and the
// close have both succeeded. On success `out_` is gone, so a second call reports `OpenFailed`.
PbFileOutcome PbStreamWriter::commit() {
  if (!out_) return {PbFileResult::OpenFailed, 0, error_};
  if (failure_.result != PbFileResult::Ok) return failure_;
  out_->Trim();
  bool written = !out_->HadError() && !directFailed_;
  out_.reset();
  // The flush stands first so that it runs even after an earlier error.
  written = file_->Flush() && written;
  noteError(file_->GetErrno());
  file_.reset();
  // Some file systems report a failed write only at close.
  if (::close(fd_) != 0) {
    noteError(errno);
    written = false;
  }
  // Keeps the destructor from closing the descriptor a second time.
  fd_ = -1;
  if (!written) {
    failure_ = {PbFileResult::SerializeFailed, static_cast<std::size_t>(written_), error_};
    return failure_;
  }
  if (!staged_.commit()) {
    failure_ = {PbFileResult::OpenFailed, static_cast<std::size_t>(written_), staged_.commitError()};
    return failure_;
  }
  return {PbFileResult::Ok, static_cast<std::size_t>(written_)};
}

PbStreamReader::PbStreamReader(const std::string& path) : limit_(effectiveLimit(pbMessageLimit())) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) {
    opened_.result = PbFileResult::NotFound;
    return;
  }
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Opening a directory for reading succeeds on POSIX systems, so it is refused here with its own
  // error code.
  if (fd_ < 0 || std::filesystem::is_directory(status)) {
    opened_.result = PbFileResult::OpenFailed;
    opened_.error = fd_ < 0 ? errno : EISDIR;
    return;
  }
  const auto size = std::filesystem::file_size(path, error);
  // This size bounds all later reads, so bytes added to the file after this point are not seen.
  opened_.bytes = error ? 0 : static_cast<std::size_t>(size);
  file_ = std::make_unique<google::protobuf::io::FileInputStream>(fd_, kBlockBytes);
}

PbStreamReader::~PbStreamReader() {
  file_.reset();
  if (fd_ >= 0) ::close(fd_);
}

PbFileOutcome PbStreamReader::opened() const { return opened_; }

bool PbStreamReader::failed() const { return failed_; }

// Returns false so that callers can write `result || fail()`.
bool PbStreamReader::fail() {
  failed_ = true;
  return false;
}

// Each read makes a new coded stream, whose int counters start at 0, so the file itself may be
// longer than INT_MAX. The limit is what is left: with 1000 bytes and a start at 400 it is 600.
// When the coded stream is destroyed, it returns unread bytes to `file_`, which keeps `ByteCount`
// exact.
void PbStreamReader::boundToFile(CodedInputStream& in, std::int64_t start) const {
  const std::int64_t remaining = std::max<std::int64_t>(static_cast<std::int64_t>(opened_.bytes) - start, 0);
  (void)in.PushLimit(static_cast<int>(std::min<std::int64_t>(remaining, INT_MAX)));
}

// False means either the end of the file or an error, and `failed` tells which. `field_` is kept
// for `skip`.
bool PbStreamReader::next(int& field, int& wireType) {
  if (!file_ || failed_) return false;
  const std::int64_t start = file_->ByteCount();
  CodedInputStream in(file_.get());
  boundToFile(in, start);
  const std::uint32_t tag = readPbTag(in);
  if (tag == 0) {
    // A zero tag is a proper end only if the limit was reached exactly and no read failed.
    if (in.ConsumedEntireMessage() && file_->GetErrno() == 0) return false;
    return fail();
  }
  field_ = static_cast<int>(WireFormatLite::GetTagFieldNumber(tag));
  const WireFormatLite::WireType type = WireFormatLite::GetTagWireType(tag);
  if (field_ == 0 || type == WireFormatLite::WIRETYPE_END_GROUP || type > WireFormatLite::WIRETYPE_FIXED32)
    return fail();
  field = field_;
  wireType = static_cast<int>(type);
  return true;
}

bool PbStreamReader::readVarint(std::uint64_t& value) {
  if (!file_ || failed_) return false;
  const std::int64_t start = file_->ByteCount();
  CodedInputStream in(file_.get());
  boundToFile(in, start);
  return in.ReadVarint64(&value) || fail();
}

bool PbStreamReader::readLength(CodedInputStream& in, std::int64_t start, std::uint32_t& length) const {
  if (!readPbLength(in, length)) return false;
  const std::int64_t position = start + in.CurrentPosition();
  const std::int64_t remaining = static_cast<std::int64_t>(opened_.bytes) - position;
  // Checked before the payload is read, so a false length cannot cause a huge allocation. With 100
  // bytes in the file, position 90 and length 20, only 10 remain and the read is refused.
  return length <= limit_ && static_cast<std::int64_t>(length) <= remaining;
}

bool PbStreamReader::readString(std::string& text) {
  if (!file_ || failed_) return false;
  const std::int64_t start = file_->ByteCount();
  CodedInputStream in(file_.get());
  boundToFile(in, start);
  std::uint32_t length = 0;
  if (!readLength(in, start, length) || !in.ReadString(&text, static_cast<int>(length))) return fail();
  return true;
}

bool PbStreamReader::readMessage(google::protobuf::MessageLite& message) {
  if (!file_ || failed_) return false;
  const std::int64_t start = file_->ByteCount();
  CodedInputStream in(file_.get());
  boundToFile(in, start);
  std::uint32_t length = 0;
  if (!readLength(in, start, length)) return fail();
  // One level of nesting used, as when protobuf parses the message as a field of the file's message.
  const auto [outer, budget] = in.IncrementRecursionDepthAndPushLimit(static_cast<int>(length));
  // A negative budget means the nesting is too deep. The parse must also use up exactly `length`
  // bytes.
  const bool parsed = budget >= 0 && message.ParseFromCodedStream(&in) && in.ConsumedEntireMessage();
  in.DecrementRecursionDepthAndPopLimit(outer);
  return parsed || fail();
}

// Expects the wire type that the last `next` gave. That call already consumed the tag, so it is
// rebuilt from `field_`; a group needs the number to match its end tag. Length-delimited fields
// take their own branch for the check against the file size.
bool PbStreamReader::skip(int wireType) {
  if (!file_ || failed_) return false;
  const std::int64_t start = file_->ByteCount();
  CodedInputStream in(file_.get());
  boundToFile(in, start);
  if (wireType == WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
    std::uint32_t length = 0;
    return (readLength(in, start, length) && in.Skip(static_cast<int>(length))) || fail();
  }
  const auto tag = WireFormatLite::MakeTag(field_, static_cast<WireFormatLite::WireType>(wireType));
  return skipPbField(in, tag) || fail();
}

}  // namespace analyzer::internal
