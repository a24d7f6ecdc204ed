#pragma once
// Reading and writing text and delimited (CSV) files, and the confirmations
// every file-producing window asks before it writes. GUI thread only: the
// helpers show modal message boxes.

#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QTextStream>

#include <cstdint>
#include <optional>

#include "gui/gui_export.h"
#include "gui/status.h"

namespace gui::internal {

enum class FileFormat : std::uint8_t {
  Unknown = 0,
  Csv = 1,
  Txt = 2,
  Json = 3,
  Xml = 4,
  Db = 5,
  Svg = 6,
};

struct FileStreamOptions {
  QIODevice::OpenMode openMode = QIODevice::ReadOnly | QIODevice::Text;
  QStringConverter::Encoding encoding = QStringConverter::Utf8;
};

// The delimiter of rows in files of that kind: "," for every kind.
GUI_EXPORT QString delimiterForFormat(FileFormat format);
// The kind of a file by its suffix, ignoring letter case.
GUI_EXPORT FileFormat detectFileFormat(const QString& path);

// Asks whether to replace the file or folder at `path`; true only for Yes.
GUI_EXPORT bool askOverwrite(const QString& path);
// True when nothing is in the way or the user allows replacing it. With
// `twin`, the same-named folder without the extension (a project's result
// folder beside its outline file) is asked about as well.
GUI_EXPORT bool askOverwriteIfExists(const QString& path, bool twin);
// Removes the file or folder at `path` and, with `twin`, its twin; a failure is shown to the user.
GUI_EXPORT bool removeDirectoryIfExists(const QString& path, bool twin);
// Copies `source` to a new file `destination`, creating its folder; never replaces a file.
GUI_EXPORT bool copyFile(const QString& source, const QString& destination);
// The sibling of `path` named by its base name without the last extension
// ("/runs/burn.nvk" gives "/runs/burn"); empty when the base name is "", "."
// or "..", or when it is the path itself.
GUI_EXPORT QString twinPath(const QString& path);

// One text file for one read or write job; closed by its destructor. A new
// or truncated CSV file starts with the UTF-8 byte-order mark, so
// spreadsheets read its text correctly.
class GUI_EXPORT FileStream {
 public:
  FileStream() = default;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream();

  GuiStatus open(const QString& path, const FileStreamOptions& options);
  QString readAll();
  QString readLine();
  // The next line split into fields; empty for an empty line or at the end.
  QStringList readRow(const std::optional<QString>& delimiter = std::nullopt);
  bool writeText(const QString& text);
  bool writeLine(const QString& text);
  bool writeRow(const QStringList& fields, const std::optional<QString>& delimiter = std::nullopt);
  bool flush();
  void close();
  // False once a read or write of the open file has failed.
  bool good() const { return stream_.status() == QTextStream::Ok; }

  // The field as written into a row: quoted when it holds a quote, a line end or the delimiter.
  static QString escapeDelimitedValue(QString field, const QString& delimiter);
  static QStringList parseDelimitedLine(const QString& line, const QString& delimiter);

 private:
  QString defaultDelimiter() const;

  QFile file_;
  QTextStream stream_;
};

}  // namespace gui::internal
