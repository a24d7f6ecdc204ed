// Delimited files and the file helpers: kinds, escaping and splitting, the
// byte-order mark, overwrite questions, removals and copies.

#include <QDir>
#include <QFileInfo>

#include "gui/file_stream.h"
#include "gui_test.h"

using gui::internal::FileFormat;
using gui::internal::FileStream;
using gui::internal::FileStreamOptions;
using Answerer = gui_test::BoxAnswerer;

namespace {

// WriteOnly without Append empties an existing file on opening, so a test using these options
// starts from no content.
const FileStreamOptions kWrite{QIODevice::WriteOnly | QIODevice::Text, QStringConverter::Utf8};

}  // namespace

// Checks the stream class and the free file helpers against real files in folders of their own.
// Message boxes are modal, so a test queues its answers with expect() before the call that raises
// them, and afterwards takes the boxes shown to compare their number and wording.
class FileStreamTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs init() before each test function and each data row, so answers or boxes left by
  // one cannot reach the next.
  void init() { Answerer::instance().reset(); }

  void fileKindsComeFromTheSuffix_data() {
    QTest::addColumn<QString>("path");
    // The format travels as an int, which spares the enum a metatype registration for QFETCH.
    QTest::addColumn<int>("format");
    QTest::newRow("upper-case csv") << "/t/TABLE.CSV" << int(FileFormat::Csv);
    QTest::newRow("svg") << "/t/plot.svg" << int(FileFormat::Svg);
    QTest::newRow("no suffix") << "/t/table" << int(FileFormat::Unknown);
    // The last suffix decides: "table.csv.gz" ends in "gz", so the "csv" before it does not count.
    QTest::newRow("compressed csv") << "/t/table.csv.gz" << int(FileFormat::Unknown);
  }
  void fileKindsComeFromTheSuffix() {
    QFETCH(QString, path);
    QFETCH(int, format);
    QCOMPARE(int(gui::internal::detectFileFormat(path)), format);
  }

  void escapeQuotesOnlyWhereNeeded_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("letters") << "abc"
                             << "abc";
    QTest::newRow("delimiter") << "a,b"
                               << "\"a,b\"";
    // Inner quotes are doubled and an outer pair is added: the four characters "hi" with its
    // quotes become eight, three quotes on either side.
    QTest::newRow("quotes") << "\"hi\""
                            << "\"\"\"hi\"\"\"";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("line break") << "a\nb"
                                << "\"a\nb\"";
    // Leading and trailing blanks neither cause quoting nor get trimmed.
    QTest::newRow("blanks kept") << " a "
                                 << " a ";
  }
  void escapeQuotesOnlyWhereNeeded() {
    QFETCH(QString, field);
    QFETCH(QString, escaped);
    QCOMPARE(FileStream::escapeDelimitedValue(field, ","), escaped);
  }

  void splitHonoursQuotes_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("quoted delimiter") << "a,\"b,c\",d"
                                      << "," << QStringList{"a", "b,c", "d"};
    // Inside quotes a doubled quote stands for one literal quote, the reverse of what
    // escapeDelimitedValue writes.
    QTest::newRow("doubled quote") << "\"x\"\"y\""
                                   << "," << QStringList{"x\"y"};
    QTest::newRow("empty field") << "a,,b"
                                 << "," << QStringList{"a", "", "b"};
    QTest::newRow("trailing delimiter") << "a,"
                                        << "," << QStringList{"a", ""};
    // An empty line still has one field, the empty one; the result is not an empty list.
    QTest::newRow("empty line") << ""
                                << "," << QStringList{""};
    // A quote switches quoting on or off even in mid-field and is itself dropped. In ab"c,d"e the
    // comma lies between the two quotes, so it stays text and one field, "abc,de", results.
    QTest::newRow("quote inside a field") << "ab\"c,d\"e"
                                          << "," << QStringList{"abc,de"};
    // The delimiter is matched as a whole: the first ";" has no blank after it and stays in the
    // field, the second one splits.
    QTest::newRow("two-character delimiter") << "a;b; c"
                                             << "; " << QStringList{"a;b", "c"};
  }
  void splitHonoursQuotes() {
    QFETCH(QString, line);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, fields);
    QCOMPARE(FileStream::parseDelimitedLine(line, delimiter), fields);
  }

  // The three blocks write a new .csv, append to it and write a new .txt. The mark belongs at the
  // start of a new .csv; a second one in the middle after an append would be read as data.
  void csvFilesStartWithTheByteOrderMarkOnce() {
    const QString folder = gui_test::makeFolder("bom");
    {
      // The stream lives in a block of its own so that it is gone before the file is read back;
      // text still buffered in an open stream could be missing from the comparison.
      FileStream csv;
      QVERIFY(csv.open(folder + "/t.csv", kWrite).ok());
      QVERIFY(csv.writeRow({"a,b", "c"}));
      // A row without fields gives a bare line break, which is the second \n in the expected
      // bytes.
      QVERIFY(csv.writeRow({}));
    }
    QCOMPARE(gui_test::readFile(folder + "/t.csv"), QByteArray("\xEF\xBB\xBF\"a,b\",c\n\n"));
    {
      FileStream csv;
      QVERIFY(
          csv.open(folder + "/t.csv", {QIODevice::Append | QIODevice::Text, QStringConverter::Utf8}).ok());
      QVERIFY(csv.writeLine("d"));
    }
    QCOMPARE(gui_test::readFile(folder + "/t.csv"), QByteArray("\xEF\xBB\xBF\"a,b\",c\n\nd\n"));
    {
      FileStream text;
      QVERIFY(text.open(folder + "/t.txt", kWrite).ok());
      // The same options as for the .csv, yet no mark is expected here: the three UTF-8 bytes of
      // the character are the whole file.
      QVERIFY(text.writeText(QString::fromUtf8("碳")));
    }
    QCOMPARE(gui_test::readFile(folder + "/t.txt"), QString::fromUtf8("碳").toUtf8());
  }

  // An empty line and the end of the file both give an empty list. The second and fourth calls
  // return the same value for these two cases, so a loop that stops at an empty row also stops at
  // a blank line.
  void readRowSplitsLinesAndStopsAtEmptyOnes() {
    const QString path = gui_test::makeFolder("read") + "/t.csv";
    gui_test::writeFile(path, "a,\"b,c\"\n\nd\n");
    FileStream csv;
    QVERIFY(csv.open(path, {QIODevice::ReadOnly | QIODevice::Text, QStringConverter::Utf8}).ok());
    QCOMPARE(csv.readRow(), (QStringList{"a", "b,c"}));
    QCOMPARE(csv.readRow(), QStringList());
    QCOMPARE(csv.readRow(), QStringList{"d"});
    QCOMPARE(csv.readRow(), QStringList());
  }

  void openNamesTheFileThatFailed() {
    FileStream file;
    // Nothing creates the "missing" folder, and ReadOnly does not create files, so the opening
    // fails with the system's reason for an absent path.
    const QString path = gui_test::root() + "/missing/t.csv";
    const auto status = file.open(path, {QIODevice::ReadOnly, QStringConverter::Utf8});
    QVERIFY(!status.ok());
    QCOMPARE(QString::fromStdString(std::string(status.message())),
             "Failed to open file " + path + ": No such file or directory");
  }

  // The outline file and its result folder are asked about one after the other.
  void overwriteAsksAboutTheOutlineAndItsFolder() {
    const QString folder = gui_test::makeFolder("ask");
    gui_test::writeFile(folder + "/burn.nvk", "outline");
    QDir().mkpath(folder + "/burn");
    // Answers are used in the order queued: Yes for the file, then No for the folder. One No is
    // enough to make the whole question return false, and the folder is asked about even though
    // the file was already agreed to.
    Answerer::instance().expect(QMessageBox::Yes);
    Answerer::instance().expect(QMessageBox::No);
    QVERIFY(!gui::internal::askOverwriteIfExists(folder + "/burn.nvk", true));
    const auto boxes = Answerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 2u);
    QCOMPARE(boxes[0].title, "Confirm Overwrite");
    QCOMPARE(boxes[0].text, "File " + folder + "/burn.nvk already exists, do you want to overwrite it?");
    QCOMPARE(boxes[1].text, "Folder " + folder + "/burn already exists, do you want to replace it?");

    // With the outline gone but its folder left, one question remains, the one about the folder.
    QFile::remove(folder + "/burn.nvk");
    Answerer::instance().expect(QMessageBox::Yes);
    QVERIFY(gui::internal::askOverwriteIfExists(folder + "/burn.nvk", true));
    QCOMPARE(Answerer::instance().takeBoxes().size(), 1u);
    // The folder still exists, but with false as the second argument it is not considered, and the
    // missing file needs no question.
    QVERIFY(gui::internal::askOverwriteIfExists(folder + "/burn.nvk", false));
  }

  void removalTakesTheOutlineAndItsFolder() {
    const QString folder = gui_test::makeFolder("remove");
    gui_test::writeFile(folder + "/burn.nvk", "outline");
    // The folder is given nested content, so removing it has to be recursive; removing an empty
    // directory would not be enough.
    gui_test::writeFile(folder + "/burn/dump/context.dp", "context");
    gui_test::writeFile(folder + "/other.txt", "other");
    // Despite its name the helper is given the path of a file and removes that too; true adds the
    // folder named after it. other.txt shows that the surrounding folder is left alone.
    QVERIFY(gui::internal::removeDirectoryIfExists(folder + "/burn.nvk", true));
    QVERIFY(!QFileInfo::exists(folder + "/burn.nvk"));
    QVERIFY(!QFileInfo::exists(folder + "/burn"));
    QVERIFY(QFileInfo::exists(folder + "/other.txt"));
  }

  // Names whose base is "", "." or "..": the twin would be the folder itself or its parent.
  void namesWithoutARealBaseHaveNoTwin_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow(".nvk") << ".nvk";
    QTest::newRow("..nvk") << "..nvk";
    // Taking ".nvk" off leaves "..", so a twin formed from it would be the parent of the folder,
    // and removing that would delete both keep.txt files.
    QTest::newRow("...nvk") << "...nvk";
  }
  void namesWithoutARealBaseHaveNoTwin() {
    QFETCH(QString, name);
    const QString parent = gui_test::makeFolder("twin");
    const QString folder = parent + "/runs";
    // One marker file sits in the parent and one in the folder, so that a removal reaching either
    // place shows up at the end of the test.
    gui_test::writeFile(parent + "/keep.txt", "parent");
    gui_test::writeFile(folder + "/keep.txt", "folder");
    gui_test::writeFile(folder + "/" + name, "outline");

    // An empty path means "no twin". The question and the removal below must both respect it
    // although they are called with true.
    QCOMPARE(gui::internal::twinPath(folder + "/" + name), QString());
    // One Yes is queued and one box expected: the outline file is asked about, the folder around
    // it is not.
    Answerer::instance().expect(QMessageBox::Yes);
    QVERIFY(gui::internal::askOverwriteIfExists(folder + "/" + name, true));
    QCOMPARE(Answerer::instance().takeBoxes().size(), 1u);
    QVERIFY(gui::internal::removeDirectoryIfExists(folder + "/" + name, true));
    QVERIFY(!QFileInfo::exists(folder + "/" + name));
    QCOMPARE(gui_test::readFile(folder + "/keep.txt"), QByteArray("folder"));
    QCOMPARE(gui_test::readFile(parent + "/keep.txt"), QByteArray("parent"));
  }

  void copyNeverReplacesAFile() {
    const QString folder = gui_test::makeFolder("copy");
    gui_test::writeFile(folder + "/a.csv", "new");
    gui_test::writeFile(folder + "/b.csv", "old");
    // The copy is refused because the target exists; the queued Ok dismisses the error box, it
    // does not permit overwriting.
    Answerer::instance().expect(QMessageBox::Ok);
    QVERIFY(!gui::internal::copyFile(folder + "/a.csv", folder + "/b.csv"));
    const auto boxes = Answerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, "Copy Error");
    QCOMPARE(boxes[0].text, "Failed to copy " + folder + "/a.csv to " + folder + "/b.csv");
    QCOMPARE(gui_test::readFile(folder + "/b.csv"), QByteArray("old"));

    // Missing parent folders of the target are created, here two levels, before the file is
    // copied.
    QVERIFY(gui::internal::copyFile(folder + "/a.csv", folder + "/deep/er/c.csv"));
    QCOMPARE(gui_test::readFile(folder + "/deep/er/c.csv"), QByteArray("new"));
  }

  void copyReportsAFolderThatCannotBeMade() {
    const QString folder = gui_test::makeFolder("copy-blocked");
    gui_test::writeFile(folder + "/a.csv", "new");
    // A plain file occupies the place of a parent folder, so "blocker/sub" cannot be made. This
    // fails before the copying starts and has its own title, and the text names the folder instead
    // of the target file.
    gui_test::writeFile(folder + "/blocker", "file");
    Answerer::instance().expect(QMessageBox::Ok);
    QVERIFY(!gui::internal::copyFile(folder + "/a.csv", folder + "/blocker/sub/c.csv"));
    const auto boxes = Answerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, "Create Directory Error");
    QCOMPARE(boxes[0].text, "Failed to create directory " + folder + "/blocker/sub");
  }
};

NIVAREL_GUI_TEST_MAIN(FileStreamTest)
#include "file_stream_test.moc"
