/*
 * Checks a reader and a writer that handle protobuf files one top-level field at a time, using the
 * generated messages as the reference for the bytes. Writers stage their output and put it in
 * place on commit, so the tests also look at the target and at the folder around it. Readers are
 * driven in a loop: next yields a field number and wire type, then the value must be read or
 * skipped before the following call. Malformed, cut-off, oversized and very large files probe the
 * error reporting and the limits.
 */
#include "pb_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "simulator.pb.h"
#include "test_files.h"

using analyzer::internal::PbFileResult;
using analyzer::internal::PbStreamReader;
using analyzer::internal::PbStreamWriter;
using test_files::readBytes;
using test_files::writeBytes;

namespace {

// The wire type is the low three bits of a tag and the field number the rest: 0x42 is 66 = 8 * 8 +
// 2, so field 8, length-delimited.
constexpr int kVarint = 0;
constexpr int kLengthDelimited = 2;

// A message with singular, repeated (packed) and nested fields, some of them empty.
ipb::Simulator sampleSimulator() {
  ipb::Simulator message;
  message.mutable_project_info()->set_project_name("burn");
  message.mutable_file_container()->set_spec_fpath("/runs/burn/species.out");
  message.mutable_file_container()->set_result_dir("/runs/burn");
  auto* atoms = message.mutable_atoms_container();
  auto* first = atoms->add_id_types();
  first->set_atom_id(1);
  first->set_atom_type(2);
  // The atom id stays 0 and is therefore left out of the bytes, while 300 needs a two-byte varint.
  atoms->add_id_types()->set_atom_type(300);
  auto* type = atoms->add_type_atoms();
  type->set_atom_type(1);
  type->mutable_atom()->set_symbol("C");
  type->mutable_atom()->add_color(0.5F);
  // Elements of a packed field are written even when zero. The three take 1 + 1 + 3 = 5 bytes.
  message.add_timesteps(0);
  message.add_timesteps(100);
  message.add_timesteps(100000);
  message.set_project_name("old name");
  return message;
}

// Writes `message` field by field, in ascending field number.
void writeSimulator(PbStreamWriter& writer, const ipb::Simulator& message) {
  writer.writeMessage(1, message.project_info());
  writer.writeMessage(2, message.file_container());
  writer.writeMessage(3, message.atoms_container());
  // A message holding nothing but the timesteps lets writeFields emit the packed field at the top
  // level, without a tag and length around it.
  ipb::Simulator timesteps;
  *timesteps.mutable_timesteps() = message.timesteps();
  writer.writeFields(timesteps);
  writer.writeStringIfNotEmpty(8, message.project_name());
}

// Reads a Simulator file field by field; false when the reader fails.
bool readSimulator(const std::string& path, ipb::Simulator& message) {
  PbStreamReader reader(path);
  // Opening errors are kept in the reader and not thrown, so they have to be asked for before the
  // loop.
  if (reader.opened().result != PbFileResult::Ok) return false;
  int field = 0;
  int wireType = 0;
  while (reader.next(field, wireType)) {
    bool read = true;
    if (field == 1 && wireType == kLengthDelimited) {
      read = reader.readMessage(*message.mutable_project_info());
    } else if (field == 3 && wireType == kLengthDelimited) {
      read = reader.readMessage(*message.mutable_atoms_container());
    } else if (field == 8 && wireType == kLengthDelimited) {
      read = reader.readString(*message.mutable_project_name());
    } else if (field == 6 && wireType == kLengthDelimited) {
      std::string packed;
      read = reader.readString(packed);
      ipb::Simulator timesteps;
      // readString returns just the packed payload, so the record is rebuilt for the parser: tag
      // 0x32 (field 6, length-delimited), the length, then the bytes. One length byte is enough up
      // to 127; the sample needs 5.
      read = read &&
             timesteps.ParseFromString(std::string("\x32", 1) + static_cast<char>(packed.size()) + packed);
      message.mutable_timesteps()->MergeFrom(timesteps.timesteps());
    } else {
      // Takes unknown fields and also field 2, the file container, which is skipped on purpose to
      // exercise skipping on real data.
      read = reader.skip(wireType);
    }
    if (!read) return false;
  }
  // next returns false both at a clean end and after an error; failed tells the two apart.
  return !reader.failed();
}

class PbStreamTest : public ::testing::Test {
 protected:
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  test_files::TempDir dir_{"pb-stream"};
  // Built from dir_, so it must stay declared after it: members are initialised in declaration
  // order.
  std::string path_ = dir_ / "file.dp";
};

TEST_F(PbStreamTest, WritesTheBytesProtobufWrites) {
  const ipb::Simulator message = sampleSimulator();
  PbStreamWriter writer(path_);
  ASSERT_TRUE(writer.isOpen());
  writeSimulator(writer, message);
  const auto outcome = writer.commit();
  EXPECT_EQ(outcome.result, PbFileResult::Ok);
  // The outcome reports the size of the whole file, tags and lengths included.
  EXPECT_EQ(outcome.bytes, message.ByteSizeLong());
  EXPECT_EQ(test_files::hexBytes(readBytes(path_)), test_files::hexBytes(message.SerializeAsString()));
  // A single entry shows that the staging file is gone once the commit has put the target in
  // place.
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"file.dp"});
}

TEST_F(PbStreamTest, SingularScalarsAndStringsAreOmittedWhenEmpty) {
  ipb::Id2Type pair;
  pair.set_atom_type(300);
  ipb::FileContainer files;
  files.set_traj_fpath("t");
  {
    PbStreamWriter writer(path_);
    // The id is 0, and writeUInt32 must write nothing for it, just as the generated serializer
    // does.
    writer.writeUInt32(1, pair.atom_id());
    writer.writeUInt32(2, pair.atom_type());
    ASSERT_EQ(writer.commit().result, PbFileResult::Ok);
  }
  EXPECT_EQ(readBytes(path_), pair.SerializeAsString());
  {
    PbStreamWriter writer(path_);
    writer.writeStringIfNotEmpty(1, "");
    writer.writeString(3, "t");
    // Unlike writeStringIfNotEmpty, this keeps the empty value as a tag and a zero length: 32 00.
    writer.writeLengthDelimited(6, "");
    ASSERT_EQ(writer.commit().result, PbFileResult::Ok);
  }
  // An empty repeated or length-delimited element is still a record.
  EXPECT_EQ(test_files::hexBytes(readBytes(path_)),
            test_files::hexBytes(files.SerializeAsString()) + " 32 00");
}

TEST_F(PbStreamTest, ReadsBackFieldByField) {
  const ipb::Simulator message = sampleSimulator();
  writeBytes(path_, message.SerializeAsString());
  ipb::Simulator read;
  ASSERT_TRUE(readSimulator(path_, read));
  ipb::Simulator expected = message;
  expected.clear_file_container();  // skipped by the reader
  EXPECT_EQ(read.SerializeAsString(), expected.SerializeAsString());

  ipb::Id2Type pair;
  // Above 2^31 but still within 32 bits, so a value passed through a signed integer would come
  // back wrong. It takes five varint bytes.
  pair.set_atom_id(4000000000U);
  writeBytes(path_, pair.SerializeAsString());
  PbStreamReader reader(path_);
  EXPECT_EQ(reader.opened().bytes, pair.ByteSizeLong());
  int field = 0;
  // Starts at -1 because the expected varint type is 0, which an untouched variable would
  // otherwise match by chance.
  int wireType = -1;
  ASSERT_TRUE(reader.next(field, wireType));
  EXPECT_EQ(field, 1);
  EXPECT_EQ(wireType, kVarint);
  std::uint64_t value = 0;
  ASSERT_TRUE(reader.readVarint(value));
  EXPECT_EQ(value, 4000000000U);
  // The file ends right after the value, so this is a clean end and not a failure.
  EXPECT_FALSE(reader.next(field, wireType));
  EXPECT_FALSE(reader.failed());
}

TEST_F(PbStreamTest, SkipsEveryWireType) {
  // Field 9 varint, 10 fixed64, 11 a group with a string inside, 12 fixed32, 13 length-delimited, then 8.
  const std::string bytes = std::string("\x48\x96\x01", 3) + std::string("\x51", 1) + std::string(8, '\x01') +
                            std::string("\x5b\x0a\x01z\x5c", 5) + std::string("\x65\x01\x02\x03\x04", 5) +
                            std::string("\x6a\x02zz", 4) + std::string("\x42\x02ok", 4);
  writeBytes(path_, bytes);
  ipb::Simulator read;
  ASSERT_TRUE(readSimulator(path_, read));
  // Field 8 comes last, so it is found only if every skip before it consumed exactly its own
  // bytes.
  EXPECT_EQ(read.project_name(), "ok");
}

// The format has no end marker, so a file cut between two top-level fields reads as a shorter
// valid message. A cut at any other byte must make the reader fail, including one inside the
// skipped file container.
TEST_F(PbStreamTest, CutOffFilesFailAndFieldBoundariesEndCleanly) {
  const std::string whole = sampleSimulator().SerializeAsString();
  // The ends of the top-level fields, where a shorter file is still a valid message.
  std::vector<std::size_t> boundaries;
  {
    // Adding one field at a time makes the serialized size equal to the offset at which that field
    // ends in the full message.
    ipb::Simulator prefix;
    const ipb::Simulator message = sampleSimulator();
    *prefix.mutable_project_info() = message.project_info();
    boundaries.push_back(prefix.ByteSizeLong());
    *prefix.mutable_file_container() = message.file_container();
    boundaries.push_back(prefix.ByteSizeLong());
    *prefix.mutable_atoms_container() = message.atoms_container();
    boundaries.push_back(prefix.ByteSizeLong());
    *prefix.mutable_timesteps() = message.timesteps();
    boundaries.push_back(prefix.ByteSizeLong());
  }
  // Starts at 1 because an empty file is itself a valid message, and stops before the full length,
  // which is why the end of the last field is not among the boundaries.
  for (std::size_t cut = 1; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    writeBytes(path_, whole.substr(0, cut));
    ipb::Simulator read;
    const bool boundary = std::find(boundaries.begin(), boundaries.end(), cut) != boundaries.end();
    EXPECT_EQ(readSimulator(path_, read), boundary);
  }
}

TEST_F(PbStreamTest, GarbageFailsCleanly) {
  // Some of these would pass a lenient reader. The overlong tag decodes to 10, that is field 1
  // with wire type 2, and the zero byte after it would be a valid empty length.
  const std::vector<std::string> cases = {
      std::string(11, '\xff'),                         // a tag longer than 32 bits
      std::string("\x8a\x80\x80\x80\x80\x00\x00", 7),  // a tag encoded in more than five bytes
      std::string("\x2d\x01", 2),  // a fixed32 field cut off: skipping must not seek past the end
      std::string("\x00", 1),      // tag 0
      std::string("\x0c", 1),      // an end-group tag with no group
      std::string("\x0e", 1),      // wire type 6
      std::string("\x42\xff\xff\xff\xff\x0f", 6),      // a length above the file and above 2 GiB
      std::string("\x42\x80\x80\x80\x80\x80\x01", 7),  // a length encoded in more than five bytes
      std::string("\x1a\x02\x0a\x05", 4),              // a nested message cut inside
      std::string("\x5b\x0a\x01z", 4),                 // a group left open
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(test_files::hexBytes(bytes));
    writeBytes(path_, bytes);
    ipb::Simulator read;
    EXPECT_FALSE(readSimulator(path_, read));
  }
  // The file still holds the last case, the open group. Skipping it must set the failure flag, and
  // the reader then stays failed: further calls to next keep returning false.
  PbStreamReader reader(path_);
  int field = 0;
  int wireType = 0;
  while (reader.next(field, wireType)) ASSERT_TRUE(reader.skip(wireType) || reader.failed());
  EXPECT_TRUE(reader.failed());
  EXPECT_FALSE(reader.next(field, wireType));
}

TEST_F(PbStreamTest, MissingFileAndFolderAreReported) {
  EXPECT_EQ(PbStreamReader(dir_ / "none.dp").opened().result, PbFileResult::NotFound);
  // A directory exists but can't be read as a file, so it is told apart from a missing path.
  EXPECT_EQ(PbStreamReader(dir_.path()).opened().result, PbFileResult::OpenFailed);
  PbStreamReader reader(dir_ / "none.dp");
  int field = 0;
  int wireType = 0;
  // A reader that never opened acts as if it had no fields, so a caller's loop ends at once.
  EXPECT_FALSE(reader.next(field, wireType));

  PbStreamWriter writer(dir_ / "no/folder/file.dp");
  EXPECT_FALSE(writer.isOpen());
  // Writing to a writer that didn't open has no effect; the error waits until commit.
  writer.writeString(1, "x");
  EXPECT_EQ(writer.commit().result, PbFileResult::OpenFailed);
}

// Leaving the scope without a commit discards the staged bytes. That holds whether the target is
// absent, where nothing may appear, or present, where the old content stays.
TEST_F(PbStreamTest, UncommittedWriterLeavesNoFileAndKeepsTheTarget) {
  {
    PbStreamWriter writer(path_);
    writer.writeString(1, "new");
  }
  EXPECT_TRUE(folderEntries().empty());

  writeBytes(path_, "old");
  {
    PbStreamWriter writer(path_);
    writer.writeString(1, "new");
  }
  EXPECT_EQ(readBytes(path_), "old");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"file.dp"});
}

TEST_F(PbStreamTest, ElementAboveTheLimitIsTooLargeAndKeepsTheTarget) {
  writeBytes(path_, "old");
  {
    // The limit holds for each element, not for the file.
    PbStreamWriter writer(path_, 10);
    // Eight characters plus a tag and a length byte make 10, exactly the limit, which is still
    // allowed. The file as a whole reaches 30.
    for (int i = 0; i < 3; ++i) writer.writeString(1, "12345678");
    const auto outcome = writer.commit();
    EXPECT_EQ(outcome.result, PbFileResult::Ok);
    EXPECT_EQ(outcome.bytes, 30U);
  }
  // The commit above replaced the target, so the old content is put back before the failing case.
  writeBytes(path_, "old");
  {
    PbStreamWriter writer(path_, 10);
    writer.writeString(1, "1234");
    writer.writeString(2, "123456789");  // 11 bytes with its tag and length
    // This write would fit, but it must not clear the earlier error or overwrite the reported
    // size.
    writer.writeString(3, "12");
    const auto outcome = writer.commit();
    EXPECT_EQ(outcome.result, PbFileResult::TooLarge);
    // On TooLarge the count is the size of the offending element, not of the file.
    EXPECT_EQ(outcome.bytes, 11U);
  }
  EXPECT_EQ(readBytes(path_), "old");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"file.dp"});

  ipb::ProjectInfo info;
  // The 20 characters alone fill the limit, so the tag and length around them push the nested
  // message over it.
  info.set_project_name(std::string(20, 'x'));
  PbStreamWriter writer(path_, 20);
  writer.writeMessage(1, info);
  EXPECT_EQ(writer.commit().result, PbFileResult::TooLarge);
}

// The reader takes the limit when it is constructed: the global value is restored before anything
// is read, and the five-byte string is still refused against 4.
TEST_F(PbStreamTest, ReaderRefusesAFieldAboveTheLimit) {
  writeBytes(path_, std::string("\x42\x05hello\x42\x02ok", 11));
  auto& limit = analyzer::internal::pbMessageLimit();
  const std::size_t saved = limit;
  limit = 4;
  PbStreamReader reader(path_);
  // Restored before the first assertion, since a failing ASSERT leaves the function and would
  // carry the small limit into later tests.
  limit = saved;
  int field = 0;
  int wireType = 0;
  std::string text;
  // next reads just the tag, so the oversized length is noticed when the value is requested.
  ASSERT_TRUE(reader.next(field, wireType));
  EXPECT_FALSE(reader.readString(text));
  EXPECT_TRUE(reader.failed());
}

TEST_F(PbStreamTest, ReadsFieldsBeyondTwoGibibytes) {
  // Three unknown fields of almost 2 GiB each, as holes of a sparse file, then a string at 6 GiB.
  constexpr std::uint32_t kHole = 0x7ffffff0U;
  {
    std::ofstream stream(path_, std::ios::binary);
    for (int i = 0; i < 3; ++i) {
      // Tag 0x7a is field 15, length-delimited, and the five bytes after it encode 0x7ffffff0, the
      // same value as kHole.
      stream.write("\x7a\xf0\xff\xff\xff\x07", 6);
      // Seeking past the end writes no data, so a file system with sparse files stores next to
      // nothing for the gap.
      stream.seekp(kHole, std::ios::cur);
    }
    stream.write("\x42\x02ok", 4);
  }
  // Three fields of 6 + 2147483632 bytes plus the final 4 come to 6442450918. The string can then
  // be found only if the reader's offsets are wider than 32 bits.
  ASSERT_GT(std::filesystem::file_size(path_), 5ULL << 30);
  ipb::Simulator read;
  ASSERT_TRUE(readSimulator(path_, read));
  EXPECT_EQ(read.project_name(), "ok");
}

}  // namespace
