// Writes the built-in element table as an "atoms.pb" data file: nuclid-atomsgen <output path>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "codec.h"
#include "table.h"

// Returns 2 for a wrong argument count, 1 when the records or a file step fail, and 0 only after
// the finished file has its final name.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output atoms.pb>\n", argc > 0 ? argv[0] : "nuclid-atomsgen");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const auto records = nuclid::Table::builtinRecords();
  if (const auto fault = nuclid::checkRecords(records); !fault.empty()) {
    std::fprintf(stderr, "built-in element table is unsound: %s\n", fault.c_str());
    return 1;
  }
  const auto bytes = nuclid::encodeRecords(records);

  std::error_code ec;
  // A bare file name has no parent, and creating an empty path would report an error, so this step
  // is skipped for it and `ec` stays clear.
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
  if (ec) {
    std::fprintf(stderr, "cannot create folder %s: %s\n", out.parent_path().c_str(), ec.message().c_str());
    return 1;
  }
  // The bytes go to a sibling of the target, so the rename stays within one folder and an older
  // table remains whole until then.
  auto partial = out;
  partial += ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test below also catches a late write failure.
    file.close();
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", partial.c_str());
      std::filesystem::remove(partial, ec);
      return 1;
    }
  }
  std::filesystem::rename(partial, out, ec);
  if (ec) {
    std::fprintf(stderr, "cannot move %s to %s: %s\n", partial.c_str(), out.c_str(), ec.message().c_str());
    std::filesystem::remove(partial, ec);
    return 1;
  }
  return 0;
}
