/*
 * Saves and loads one protobuf message as a whole file. A full write goes to a staging file that
 * replaces the target only on success, while an append goes straight to the target. Both share one
 * serializer, and every result comes back as an outcome with a code, a byte count and, for failed
 * writes, the system error.
 */
#include "analyzer/pb_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "analyzer/staged_file.h"

namespace analyzer::internal {

namespace {

PbFileOutcome serializeTo(const google::protobuf::MessageLite& message, const std::string& path,
                          std::ios::openmode mode, std::size_t limit) {
  PbFileOutcome outcome;
  std::ofstream stream(path, mode | std::ios::out | std::ios::binary);
  if (!stream.is_open()) {
    outcome.result = PbFileResult::OpenFailed;
    return outcome;
  }
  outcome.bytes = message.ByteSizeLong();
  // The fixed maximum holds even if the caller passes a larger limit. `bytes` is already set, so
  // the caller can report the size refused.
  if (outcome.bytes > limit || outcome.bytes > kMaxPbMessageBytes) {
    outcome.result = PbFileResult::TooLarge;
    return outcome;
  }
  // The stream keeps no error of its own: the failed write or close leaves it in errno.
  errno = 0;
  if (!message.SerializeToOstream(&stream)) {
    outcome.result = PbFileResult::SerializeFailed;
    outcome.error = errno;
    return outcome;
  }
  // Closed by hand because buffered bytes may fail only now, and the destructor would hide that.
  stream.close();
  if (stream.fail()) {
    outcome.result = PbFileResult::SerializeFailed;
    outcome.error = errno;
  }
  return outcome;
}

}  // namespace

std::string failureReason(const PbFileOutcome& outcome) {
  return outcome.error != 0 ? ": " + std::generic_category().message(outcome.error) : std::string();
}

// Returns a reference, so assigning to it changes the limit for the whole process.
std::size_t& pbMessageLimit() {
  static std::size_t limit = kMaxPbMessageBytes;
  return limit;
}

PbFileOutcome writePbFile(const google::protobuf::MessageLite& message, const std::string& path,
                          std::size_t limit) {
  StagedFile staged(path);
  PbFileOutcome outcome = serializeTo(message, staged.stagingPath(), std::ios::trunc, limit);
  if (outcome.result == PbFileResult::Ok && !staged.commit()) outcome.result = PbFileResult::OpenFailed;
  return outcome;
}

// Protobuf merges messages written back to back: on reading, repeated fields are joined and the
// last value of a single field wins.
PbFileOutcome appendPbFile(const google::protobuf::MessageLite& message, const std::string& path,
                           std::size_t limit) {
  return serializeTo(message, path, std::ios::app, limit);
}

PbFileOutcome readPbFile(google::protobuf::MessageLite& message, const std::string& path) {
  PbFileOutcome outcome;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) {
    outcome.result = PbFileResult::NotFound;
    return outcome;
  }
  std::ifstream stream(path, std::ios::in | std::ios::binary);
  // Opening a directory can succeed on some systems, hence the second test.
  if (!stream.is_open() || std::filesystem::is_directory(status)) {
    outcome.result = PbFileResult::OpenFailed;
    return outcome;
  }
  const auto size = std::filesystem::file_size(path, error);
  outcome.bytes = error ? 0 : static_cast<std::size_t>(size);
  if (!message.ParseFromIstream(&stream)) {
    outcome.result = PbFileResult::ParseFailed;
    return outcome;
  }
  return outcome;
}

}  // namespace analyzer::internal
