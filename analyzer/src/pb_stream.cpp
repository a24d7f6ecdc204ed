// TEMPORARY stand-in, replaced on merge.
#include "pb_stream.h"
#include <filesystem>
namespace analyzer::internal {
PbStreamWriter::PbStreamWriter(const std::string& path, std::size_t limit) : staged_(path), limit_(limit) {
  out_.open(staged_.stagingPath(), std::ios::binary | std::ios::trunc);
}
void PbStreamWriter::varint(std::uint64_t v) {
  while (v >= 0x80) { out_.put(static_cast<char>(v | 0x80)); v >>= 7; }
  out_.put(static_cast<char>(v));
}
void PbStreamWriter::writeUInt32(int field, std::uint32_t value) {
  if (value == 0) return;
  varint(static_cast<std::uint64_t>(field) << 3); varint(value);
}
void PbStreamWriter::writeString(int field, std::string_view text) { writeLengthDelimited(field, text); }
void PbStreamWriter::writeStringIfNotEmpty(int field, std::string_view text) { if (!text.empty()) writeString(field, text); }
void PbStreamWriter::writeMessage(int field, const google::protobuf::MessageLite& m) { writeLengthDelimited(field, m.SerializeAsString()); }
void PbStreamWriter::writeFields(const google::protobuf::MessageLite& m) { const std::string b = m.SerializeAsString(); out_.write(b.data(), b.size()); }
void PbStreamWriter::writeLengthDelimited(int field, std::string_view bytes) {
  if (bytes.size() > limit_) { if (result_ == PbFileResult::Ok) { result_ = PbFileResult::TooLarge; bytes_ = bytes.size(); } return; }
  varint((static_cast<std::uint64_t>(field) << 3) | 2); varint(bytes.size()); out_.write(bytes.data(), bytes.size());
}
PbFileOutcome PbStreamWriter::commit() {
  PbFileOutcome o; o.result = result_; o.bytes = bytes_;
  if (!out_.is_open()) { o.result = PbFileResult::OpenFailed; return o; }
  out_.close();
  if (o.result == PbFileResult::Ok && out_.fail()) o.result = PbFileResult::SerializeFailed;
  if (o.result == PbFileResult::Ok && !staged_.commit()) o.result = PbFileResult::OpenFailed;
  return o;
}
PbStreamReader::PbStreamReader(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) { opened_.result = PbFileResult::NotFound; return; }
  in_.open(path, std::ios::binary);
  if (!in_.is_open() || std::filesystem::is_directory(path, ec)) { opened_.result = PbFileResult::OpenFailed; return; }
  opened_.bytes = std::filesystem::file_size(path, ec);
}
bool PbStreamReader::rawVarint(std::uint64_t& v, bool& eof) {
  v = 0; eof = false;
  for (int shift = 0; shift < 64; shift += 7) {
    const int c = in_.get();
    if (c == EOF) { eof = shift == 0; if (!eof) failed_ = true; return false; }
    v |= static_cast<std::uint64_t>(c & 0x7f) << shift;
    if (!(c & 0x80)) return true;
  }
  failed_ = true; return false;
}
bool PbStreamReader::next(int& field, int& wireType) {
  std::uint64_t tag; bool eof;
  if (!rawVarint(tag, eof)) return false;
  field = static_cast<int>(tag >> 3); wireType = static_cast<int>(tag & 7);
  if (field == 0) { failed_ = true; return false; }
  return true;
}
bool PbStreamReader::readVarint(std::uint64_t& value) { bool eof; if (!rawVarint(value, eof)) { failed_ = true; return false; } return true; }
bool PbStreamReader::readString(std::string& text) {
  std::uint64_t n; if (!readVarint(n)) return false;
  if (n > static_cast<std::uint64_t>(INT_MAX)) { failed_ = true; return false; }
  text.resize(n); in_.read(text.data(), static_cast<std::streamsize>(n));
  if (static_cast<std::uint64_t>(in_.gcount()) != n) { failed_ = true; return false; }
  return true;
}
bool PbStreamReader::readMessage(google::protobuf::MessageLite& m) {
  std::string b; if (!readString(b)) return false;
  if (!m.ParseFromString(b)) { failed_ = true; return false; }
  return true;
}
bool PbStreamReader::skip(int wireType) {
  std::uint64_t v; std::string s;
  switch (wireType) {
    case 0: return readVarint(v);
    case 1: in_.ignore(8); if (in_.gcount() != 8) { failed_ = true; return false; } return true;
    case 2: return readString(s);
    case 5: in_.ignore(4); if (in_.gcount() != 4) { failed_ = true; return false; } return true;
    default: failed_ = true; return false;
  }
}
}
