#pragma once
// Writing and reading a protobuf file one field at a time, for files whose whole
// message would be too large to build in memory or to pass through protobuf in one
// piece (above 2 GiB). The bytes are those protobuf writes for the same message
// when the fields are written in ascending number.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl.h>
#include <google/protobuf/message_lite.h>
#include <google/protobuf/wire_format_lite.h>

#include "analyzer/analyzer_export.h"
#include "analyzer/pb_file.h"
#include "analyzer/staged_file.h"

namespace analyzer::internal {

// Writes a protobuf file field by field into a staging file; commit() renames it over the target.
// Nothing replaces the target unless commit() succeeds; the destructor removes an uncommitted staging file.
class ANALYZER_EXPORT PbStreamWriter {
 public:
  explicit PbStreamWriter(const std::string& path, std::size_t limit = pbMessageLimit());
  ~PbStreamWriter();

  PbStreamWriter(const PbStreamWriter&) = delete;
  PbStreamWriter& operator=(const PbStreamWriter&) = delete;

  bool isOpen() const;  // false: the staging file could not be opened
  bool ok() const;      // false once a write has been refused or has failed: what follows is ignored
  void writeUInt32(int field, std::uint32_t value);    // a varint field, omitted when 0 (proto3 singular)
  void writeString(int field, std::string_view text);  // always written (repeated element)
  void writeStringIfNotEmpty(int field, std::string_view text);                // proto3 singular string
  void writeMessage(int field, const google::protobuf::MessageLite& message);  // tag, length, bytes
  // The message's own fields inline (no tag/length).
  void writeFields(const google::protobuf::MessageLite& message);
  void writeLengthDelimited(int field, std::string_view bytes);  // tag, length, then the bytes as they are
  // Elements framed already (each its tag, length and bytes) as `bytes`, `sizes` the size of each in
  // order: admitted one by one as the calls above admit theirs, then written as they are.
  void writeFramed(std::string_view bytes, const std::vector<std::uint64_t>& sizes);
  // Gives the file up: what follows is ignored and commit() gives SerializeFailed, unless an
  // earlier failure stands.
  void abandon();
  // Ok, OpenFailed (with the system's error number of the failed open or rename over the target),
  // SerializeFailed (with that of the first write, flush or close that failed), or TooLarge with `bytes` the
  // size of the first element (a field with its tag and length) above `limit` bytes; Ok gives the file's
  // size. Writes after a failure are ignored; commit() is to be called once.
  PbFileOutcome commit();

 private:
  // False once writing has failed; otherwise records `bytes` as the next element's size
  // and refuses it (TooLarge) when it is above the limit.
  bool admit(std::uint64_t bytes);
  void writeHead(int field, std::size_t length);
  // Writes `bytes` past the buffers, straight to the file.
  void writeDirect(std::string_view bytes);
  // Keeps the first error number the system gave (0 adds nothing).
  void noteError(int error);

  StagedFile staged_;
  std::size_t limit_;
  int fd_ = -1;
  std::unique_ptr<google::protobuf::io::FileOutputStream> file_;
  std::unique_ptr<google::protobuf::io::CodedOutputStream> out_;
  std::uint64_t written_ = 0;
  bool directFailed_ = false;  // a write past the buffers failed
  int error_ = 0;              // the errno of a failed open, or of the first failed write, flush or close
  PbFileOutcome failure_;      // Ok until an element is refused
};

// The size of `value` as a protobuf varint.
inline std::size_t varintSize(std::uint64_t value) {
  return static_cast<std::size_t>(google::protobuf::io::CodedOutputStream::VarintSize64(value));
}

// Writes `value` as a protobuf varint at `out`; returns the end of what it wrote.
inline char* putVarint(char* out, std::uint64_t value) {
  return reinterpret_cast<char*>(google::protobuf::io::CodedOutputStream::WriteVarint64ToArray(
      value, reinterpret_cast<std::uint8_t*>(out)));
}

// Wire-format reading exactly as strict as protobuf's own parser, for fields read by hand
// (CodedInputStream alone also takes tags and lengths of more than five bytes).
// The next tag; 0 at the end of the input or on damage, which ConsumedEntireMessage() tells apart.
ANALYZER_EXPORT std::uint32_t readPbTag(google::protobuf::io::CodedInputStream& in);
// The length of a length-delimited field; false when it is above 2 GiB or badly encoded.
ANALYZER_EXPORT bool readPbLength(google::protobuf::io::CodedInputStream& in, std::uint32_t& length);
// Skips the field whose `tag` has just been read, a group with all it holds; false for field number 0,
// which protobuf refuses, and for groups nested past the stream's recursion limit.
ANALYZER_EXPORT bool skipPbField(google::protobuf::io::CodedInputStream& in, std::uint32_t tag);
// Protobuf's own check of the string field `field` ("ipb.Table.headers"): text that is not UTF-8 is
// logged under the field's name and gives false. Writers still write such text; readers refuse the file.
ANALYZER_EXPORT bool validPbUtf8(std::string_view text,
                                 google::protobuf::internal::WireFormatLite::Operation operation,
                                 const char* field);

// Reads a protobuf file field by field; works on files above 2 GiB (each field read through a fresh
// CodedInputStream over one file stream), refusing only a single field above the limit.
class ANALYZER_EXPORT PbStreamReader {
 public:
  explicit PbStreamReader(const std::string& path);
  ~PbStreamReader();

  PbStreamReader(const PbStreamReader&) = delete;
  PbStreamReader& operator=(const PbStreamReader&) = delete;

  // NotFound / OpenFailed (with the system's error number) / Ok, with bytes = file size.
  PbFileOutcome opened() const;
  // The next field's number and wire type; false at a clean end of file; sets failed() on damage.
  bool next(int& field, int& wireType);
  bool readVarint(std::uint64_t& value);
  bool readString(std::string& text);                        // a length-delimited field's bytes
  bool readMessage(google::protobuf::MessageLite& message);  // length-delimited, parsed (cleared first)
  bool skip(int wireType);                                   // skips the current field
  bool failed() const;

 private:
  // Reads the length of a length-delimited field that starts `start` bytes into the file;
  // false when the field runs past the end of the file or is above the limit.
  bool readLength(google::protobuf::io::CodedInputStream& in, std::int64_t start,
                  std::uint32_t& length) const;
  // Keeps `in`, made `start` bytes into the file, from running past the file's end: skips
  // seek, and a seek past the end does not fail.
  void boundToFile(google::protobuf::io::CodedInputStream& in, std::int64_t start) const;
  bool fail();

  PbFileOutcome opened_;
  std::size_t limit_;
  int fd_ = -1;
  std::unique_ptr<google::protobuf::io::FileInputStream> file_;
  int field_ = 0;
  bool failed_ = false;
};

}  // namespace analyzer::internal
