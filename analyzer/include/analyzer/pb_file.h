#pragma once
// Reading and writing the one protobuf message that a project file holds. Writes go
// through a staging file (analyzer/staged_file.h), so a failed write keeps the old file.

#include <climits>
#include <cstddef>
#include <string>

#include <google/protobuf/message_lite.h>

#include "analyzer/analyzer_export.h"

namespace analyzer::internal {

enum class PbFileResult {
  Ok,
  NotFound,         // nothing at the path (read)
  OpenFailed,       // the file cannot be opened, or the finished file cannot replace the target
  SerializeFailed,  // the stream refused the bytes
  TooLarge,         // the message exceeds what one protobuf message may hold
  ParseFailed,      // the content is not a valid message
};

// The largest serialised message protobuf can write or read back in one piece.
inline constexpr std::size_t kMaxPbMessageBytes = static_cast<std::size_t>(INT_MAX);

// The size limit the writers apply by default (kMaxPbMessageBytes); tests lower it
// to reach the refusal of a message that is too large.
ANALYZER_EXPORT std::size_t& pbMessageLimit();

struct PbFileOutcome {
  PbFileResult result = PbFileResult::Ok;
  std::size_t bytes = 0;  // the message's size (write) or the file's size (read)
  int error = 0;          // the system's error number where the open or write it refused tells it, else 0
};

// ": " and the system's text of `outcome.error` ("No space left on device"), or nothing without one:
// the tail of a failed open's or write's message.
ANALYZER_EXPORT std::string failureReason(const PbFileOutcome& outcome);

// Replaces the file at `path` by the serialised message, refused as TooLarge above `limit` bytes.
ANALYZER_EXPORT PbFileOutcome writePbFile(const google::protobuf::MessageLite& message,
                                          const std::string& path, std::size_t limit = pbMessageLimit());

// Appends the serialised message to the file at `path` (created when missing).
ANALYZER_EXPORT PbFileOutcome appendPbFile(const google::protobuf::MessageLite& message,
                                           const std::string& path, std::size_t limit = pbMessageLimit());

// Parses the whole file at `path` into `message` (which is cleared first).
ANALYZER_EXPORT PbFileOutcome readPbFile(google::protobuf::MessageLite& message, const std::string& path);

}  // namespace analyzer::internal
