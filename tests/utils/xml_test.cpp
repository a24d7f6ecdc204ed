/*
 * Drives XML documents through real files in both modes: created ones must save exactly the
 * expected bytes, and opened ones must yield a tree or, for a bad file, a null root and logged
 * errors. The fixture gives each test an emptied temporary folder and restores the working folder
 * afterwards. Constructors and failed writes report through the log, so a LogCapture has to be
 * alive before the call whose messages are compared.
 */
#include "utils/xml.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "utils/exception.hpp"

namespace {

namespace fs = std::filesystem;
using CreateDocument = xml::XMLDocument<xml::Operation::Create>;
using OpenDocument = xml::XMLDocument<xml::Operation::Open>;

// Holds only the text between the declaration's marks; the golden strings show that the document
// adds `<?` and `?>` itself.
const std::string kDeclaration = R"(xml version="1.0" encoding="UTF-8")";

// Routes the process-wide logger into a string for the life of the object.
class LogCapture {
 public:
  LogCapture() : previous_(spdlog::default_logger()) {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(stream_);
    auto logger = std::make_shared<spdlog::logger>("capture", sink);
    // Level and message only, without time or thread, so that captured text can be compared as a
    // whole.
    logger->set_pattern("[%l] %v");
    spdlog::set_default_logger(logger);
  }
  // The sink keeps a reference to stream_, so the old logger is put back here, before the members
  // are destroyed.
  ~LogCapture() { spdlog::set_default_logger(previous_); }
  std::string text() const { return stream_.str(); }

 private:
  std::shared_ptr<spdlog::logger> previous_;
  std::ostringstream stream_;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class XmlDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_ = fs::current_path();
    // The process id keeps test processes running side by side out of each other's folder. Tests
    // in one process share the name, hence the removal before creation.
    dir_ = fs::temp_directory_path() / ("nivarel_xml_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Leaves the test folder before deleting it, since a test may have made it the working folder.
    fs::current_path(cwd_);
    fs::remove_all(dir_);
  }
  std::string path(const std::string& relative) const { return (dir_ / relative).string(); }
  fs::path cwd_;
  fs::path dir_;
};

TEST_F(XmlDocument, CreatedDocumentSavedAtOnce) {
  const CreateDocument document(path("burn.nvk"), kDeclaration, "Project");
  ASSERT_NE(document.getRoot(), nullptr);
  EXPECT_STREQ(document.getRoot()->Name(), "Project");
  // An empty target means the document's own path, as the next check on burn.nvk confirms.
  EXPECT_TRUE(document.save(""));
  const std::string golden = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project/>\n";
  EXPECT_EQ(readFile(path("burn.nvk")), golden);
  EXPECT_EQ(document.getText(), golden);
}

TEST_F(XmlDocument, OutlineFrameIsIndentedWithClosingTagsOnTheirOwnLines) {
  const CreateDocument document(path("burn.nvk"), kDeclaration, "Project");
  auto* doc = document.getDocument();
  auto* name = doc->NewElement("Name");
  name->SetAttribute("extension", ".nvk");
  // Set unescaped; the saved file must hold `&amp;` instead.
  name->SetText("burn & char");
  document.getRoot()->InsertEndChild(name);
  auto* files = doc->NewElement("Files");
  // Whitespace text keeps an otherwise empty element from being written as `<Files/>`: the newline
  // and four blanks put the closing tag on its own line at its depth.
  files->SetText("\n    ");
  document.getRoot()->InsertEndChild(files);
  ASSERT_TRUE(document.save());
  EXPECT_EQ(readFile(path("burn.nvk")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Project>\n"
            "    <Name extension=\".nvk\">burn &amp; char</Name>\n"
            "    <Files>\n"
            "    </Files>\n"
            "</Project>\n");
}

TEST_F(XmlDocument, SaveTargets) {
  const CreateDocument document(path("own.nvk"), kDeclaration, "Project");
  const std::string text = document.getText();

  // The folders a, b and c do not exist yet, so the save has to create them.
  EXPECT_TRUE(document.save(path("a/b/c/other.nvk")));
  EXPECT_EQ(readFile(path("a/b/c/other.nvk")), text);
  EXPECT_FALSE(fs::exists(path("own.nvk"))) << "saving elsewhere leaves the own path alone";
  EXPECT_EQ(document.getPath(), path("own.nvk"));

  EXPECT_TRUE(document.save());
  EXPECT_EQ(readFile(path("own.nvk")), text);

  // A bare file name lands in the working folder.
  fs::current_path(dir_);
  EXPECT_TRUE(document.save("bare.nvk"));
  EXPECT_EQ(readFile(path("bare.nvk")), text);
}

TEST_F(XmlDocument, SaveReplacesAnExistingFile) {
  // Much longer than the new document, so leftover bytes would show if the old file were not
  // truncated.
  writeFile(path("old.nvk"), std::string(4096, 'x'));
  const CreateDocument document(path("old.nvk"), kDeclaration, "Project");
  ASSERT_TRUE(document.save());
  EXPECT_EQ(readFile(path("old.nvk")), document.getText());
}

TEST_F(XmlDocument, SaveFailures) {
  writeFile(path("plain"), "not a folder");
  const CreateDocument document(path("own.nvk"), kDeclaration, "Project");
  // The log prints the tinyxml2 error as a number, so the expected text takes it from the enum
  // rather than from a literal.
  const int cannotOpen = static_cast<int>(tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED);
  struct Case {
    std::string target;
    std::string log;
  };
  // The second target is the test folder itself with a trailing slash: it exists, but cannot be
  // opened as a file for writing.
  const Case cases[] = {
      // The parent exists (as a file), so only the write fails.
      {path("plain/x.nvk"), fmt::format("[error] Failed: Save XmlFile `{}` failed: {}, return\n",
                                        path("plain/x.nvk"), cannotOpen)},
      {dir_.string() + "/", fmt::format("[error] Failed: Save XmlFile `{}` failed: {}, return\n",
                                        dir_.string() + "/", cannotOpen)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // A new capture for each case, so messages of the previous target do not enter the comparison.
    LogCapture log;
    EXPECT_FALSE(document.save(c.target));
    EXPECT_EQ(log.text(), c.log);
  }
  EXPECT_EQ(readFile(path("plain")), "not a folder");

  // A folder that cannot be created below a plain file is a file-system error.
  EXPECT_THROW((void)document.save(path("plain/sub/x.nvk")), Exception);
}

TEST_F(XmlDocument, OpenReadsTheFirstElementWithEntitiesAndWhitespace) {
  writeFile(path("p.nvk"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- note -->\n"
            "<Anything>\n    <Name> a &amp; b </Name>\n</Anything>\n");
  LogCapture log;
  // The root name passed here differs from the file's on purpose: when opening, the first element
  // becomes the root whatever it is called, after the declaration and the comment are passed over.
  const OpenDocument document(path("p.nvk"), kDeclaration, "root");
  ASSERT_NE(document.getRoot(), nullptr);
  EXPECT_STREQ(document.getRoot()->Name(), "Anything");
  // The entity is decoded while the blanks at both ends are kept.
  EXPECT_STREQ(document.getRoot()->FirstChildElement("Name")->GetText(), " a & b ");
  EXPECT_EQ(log.text(), "");
}

TEST_F(XmlDocument, OpenChangeAndSaveBack) {
  {
    CreateDocument created(path("p.nvk"), kDeclaration, "Project");
    created.getRoot()->InsertNewChildElement("Files")->SetText("\n    ");
    ASSERT_TRUE(created.save());
  }
  const OpenDocument opened(path("p.nvk"));
  ASSERT_NE(opened.getRoot(), nullptr);
  auto* files = opened.getRoot()->FirstChildElement("Files");
  ASSERT_NE(files, nullptr);
  // Files held only whitespace when it was saved. After reloading, the new child must still get
  // its own line, indented by eight blanks for depth two.
  files->InsertNewChildElement("species")->SetText("/runs/burn.species.out");
  ASSERT_TRUE(opened.save());
  EXPECT_EQ(readFile(path("p.nvk")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Project>\n"
            "    <Files>\n"
            "        <species>/runs/burn.species.out</species>\n"
            "    </Files>\n"
            "</Project>\n");
}

TEST_F(XmlDocument, OpenFailures) {
  // Name is never closed, so parsing stops with an error; the empty file below must fail with the
  // same kind of message.
  writeFile(path("broken.nvk"), "<Project><Name>x</Project>");
  writeFile(path("empty.nvk"), "");
  struct Case {
    std::string path;
    std::string log;
  };
  // A folder is reported as not found, just like a missing path, whereas a file that exists but
  // does not parse gets the load message.
  const Case cases[] = {
      {path("missing.nvk"), "[error] Failed: File `" + path("missing.nvk") + "` not found, return\n"},
      {dir_.string(), "[error] Failed: File `" + dir_.string() + "` not found, return\n"},
      {path("broken.nvk"), "[error] Failed: Load XmlFile " + path("broken.nvk") + " failed, return\n"},
      {path("empty.nvk"), "[error] Failed: Load XmlFile " + path("empty.nvk") + " failed, return\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    const OpenDocument document(c.path);
    EXPECT_EQ(document.getRoot(), nullptr);
    // Two lines are expected in this order: the specific cause, then the general message that
    // initialisation failed.
    EXPECT_EQ(log.text(), c.log + "[error] Failed: XMLDocument init failed.\n");
    EXPECT_EQ(document.getText(), "") << "nothing of a broken file is kept";
  }
}

TEST_F(XmlDocument, OpenWithEmptyPathLoadsNothing) {
  LogCapture log;
  // Unlike a missing file, an empty path is no error: the root stays null and nothing is logged.
  const OpenDocument document("");
  EXPECT_EQ(document.getRoot(), nullptr);
  EXPECT_EQ(log.text(), "");
}

TEST_F(XmlDocument, CreateWithoutRootName) {
  LogCapture log;
  // Without a root name no root element is made, and only the general message appears because no
  // file operation failed.
  const CreateDocument document(path("p.nvk"), kDeclaration, "");
  EXPECT_EQ(document.getRoot(), nullptr);
  EXPECT_EQ(log.text(), "[error] Failed: XMLDocument init failed.\n");
}

}  // namespace
