#pragma once
// TEMPORARY stand-in, replaced on merge.
#include <google/protobuf/message_lite.h>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include "analyzer/pb_file.h"
#include "analyzer/staged_file.h"

namespace analyzer::internal {
class PbStreamWriter {
 public:
  explicit PbStreamWriter(const std::string& path, std::size_t limit = pbMessageLimit());
  bool isOpen() const { return out_.is_open(); }
  void writeUInt32(int field, std::uint32_t value);
  void writeString(int field, std::string_view text);
  void writeStringIfNotEmpty(int field, std::string_view text);
  void writeMessage(int field, const google::protobuf::MessageLite& message);
  void writeFields(const google::protobuf::MessageLite& message);
  void writeLengthDelimited(int field, std::string_view bytes);
  PbFileOutcome commit();
 private:
  void varint(std::uint64_t v);
  StagedFile staged_;
  std::ofstream out_;
  std::size_t limit_;
  PbFileResult result_ = PbFileResult::Ok;
  std::size_t bytes_ = 0;
};
class PbStreamReader {
 public:
  explicit PbStreamReader(const std::string& path);
  PbFileOutcome opened() const { return opened_; }
  bool next(int& field, int& wireType);
  bool readVarint(std::uint64_t& value);
  bool readString(std::string& text);
  bool readMessage(google::protobuf::MessageLite& message);
  bool skip(int wireType);
  bool failed() const { return failed_; }
 private:
  bool rawVarint(std::uint64_t& v, bool& eof);
  std::ifstream in_;
  PbFileOutcome opened_;
  bool failed_ = false;
};
}
