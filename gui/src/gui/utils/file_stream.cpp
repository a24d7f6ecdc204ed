/*
 * Asks about, removes and copies files and folders, and reads or writes text and delimited rows
 * through one file and its text stream. With the twin flag, the overwrite and removal helpers also
 * handle the same path without its extension. open() attaches the stream to the file, the read and
 * write methods go through the stream and log its errors, and close() flushes and detaches it. A
 * row without a given delimiter takes the default for the file's format.
 */
#include "gui/file_stream.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QObject>

#include "gui/formatters.h"
#include "gui/location.h"
#include "tellog/tellog.h"

namespace gui::internal {

QString delimiterForFormat(FileFormat /*format*/) { return QStringLiteral(","); }

FileFormat detectFileFormat(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  static const char* const suffixes[] = {"csv", "txt", "json", "xml", "db", "svg"};
  // The value is the list position plus one: csv at 0 becomes 1, svg at 5 becomes 6. The list must
  // therefore keep the order of FileFormat.
  for (std::uint8_t i = 0; i < std::size(suffixes); ++i) {
    if (suffix == QLatin1String(suffixes[i])) return static_cast<FileFormat>(i + 1);
  }
  return FileFormat::Unknown;
}

QString twinPath(const QString& path) {
  const QFileInfo info(path);
  const QString base = info.completeBaseName();
  // A file named ..csv has the base name ".", so its twin would be the folder itself, which
  // removeDirectoryIfExists() would delete with its contents.
  if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..")) return {};
  const QString twin = Location::removeExtension(path);
  if (twin == QDir::cleanPath(info.absoluteFilePath())) return {};
  return twin;
}

bool askOverwrite(const QString& path) {
  const QString native = QDir::toNativeSeparators(path);
  const QString question =
      QFileInfo(path).isDir()
          ? QObject::tr("Folder %1 already exists, do you want to replace it?").arg(native)
          : QObject::tr("File %1 already exists, do you want to overwrite it?").arg(native);
  return QMessageBox::question(nullptr, QObject::tr("Confirm Overwrite"), question,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) == QMessageBox::Yes;
}

bool askOverwriteIfExists(const QString& path, bool twin) {
  if (QFileInfo::exists(path) && !askOverwrite(path)) return false;
  if (!twin) return true;
  const QString other = twinPath(path);
  if (other.isEmpty() || !QFileInfo::exists(other)) return true;
  return askOverwrite(other);
}

namespace {

bool removeOne(const QString& path) {
  const QFileInfo info(path);
  // exists() follows links, so a dangling link is recognized by isSymLink(). A link to a folder is
  // removed as a link, leaving the folder's contents alone.
  if (!info.exists() && !info.isSymLink()) return true;
  const bool removed =
      info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
  if (removed) return true;
  const QString title = QObject::tr("Removal Error");
  const QString message = QObject::tr("Failed to remove %1").arg(path);
  LOG_ERROR("{}: {}", title, message);
  QMessageBox::critical(nullptr, title, message, QMessageBox::Ok);
  return false;
}

}  // namespace

bool removeDirectoryIfExists(const QString& path, bool twin) {
  if (!removeOne(path)) return false;
  if (!twin) return true;
  const QString other = twinPath(path);
  return other.isEmpty() || removeOne(other);
}

bool copyFile(const QString& source, const QString& destination) {
  const QString folder = QFileInfo(destination).absolutePath();
  if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
    const QString title = QObject::tr("Create Directory Error");
    const QString message = QObject::tr("Failed to create directory %1").arg(folder);
    LOG_ERROR("{}: {}", title, message);
    QMessageBox::critical(nullptr, title, message, QMessageBox::Ok);
    return false;
  }
  // QFile::copy() does not overwrite, so an existing destination ends in the error box.
  if (!QFile::copy(source, destination)) {
    const QString title = QObject::tr("Copy Error");
    const QString message = QObject::tr("Failed to copy %1 to %2").arg(source, destination);
    LOG_ERROR("{}: {}", title, message);
    QMessageBox::critical(nullptr, title, message, QMessageBox::Ok);
    return false;
  }
  return true;
}

FileStream::~FileStream() { close(); }

GuiStatus FileStream::open(const QString& path, const FileStreamOptions& options) {
  close();
  file_.setFileName(path);
  if (!file_.open(options.openMode)) {
    return GuiStatus::failure(false, "Failed to open file {}: {}", path, file_.errorString());
  }
  const bool writes = options.openMode & (QIODevice::WriteOnly | QIODevice::Append);
  // Only an empty CSV file gets the mark, so appending to a filled one puts no mark in the middle.
  // It goes straight to the file before the stream is attached, and the stream's own mark stays
  // off, so there is just one.
  if (writes && detectFileFormat(path) == FileFormat::Csv && file_.size() == 0) {
    if (file_.write("\xEF\xBB\xBF", 3) != 3) {
      close();
      return GuiStatus::failure(false, "Failed to write UTF-8 BOM to file {}", path);
    }
  }
  stream_.setDevice(&file_);
  stream_.setEncoding(options.encoding);
  stream_.setGenerateByteOrderMark(false);
  return {};
}

QString FileStream::readAll() {
  QString text = stream_.readAll();
  if (stream_.status() != QTextStream::Ok) {
    LOG_ERROR("Failed: {}, return", fmt::format("Failed to read file {}", file_.fileName()));
    return {};
  }
  return text;
}

// Empty at the end of the file, on a read error and for a blank line, so readRow() returns an
// empty list for all three.
QString FileStream::readLine() {
  if (stream_.atEnd()) return {};
  QString line = stream_.readLine();
  if (stream_.status() != QTextStream::Ok) {
    LOG_ERROR("Failed: {}, return", fmt::format("Failed to read line from file {}", file_.fileName()));
    return {};
  }
  return line;
}

QStringList FileStream::readRow(const std::optional<QString>& delimiter) {
  const QString line = readLine();
  if (line.isEmpty()) return {};
  return parseDelimitedLine(line, delimiter.value_or(defaultDelimiter()));
}

bool FileStream::writeText(const QString& text) {
  stream_ << text;
  if (stream_.status() != QTextStream::Ok) {
    LOG_ERROR("Failed: {}, return", fmt::format("Failed to write {} to file {}", text, file_.fileName()));
    return false;
  }
  return true;
}

bool FileStream::writeLine(const QString& text) {
  stream_ << text << "\n";
  if (stream_.status() != QTextStream::Ok) {
    LOG_ERROR("Failed: {}, return", fmt::format("Failed to write {} to file {}", text, file_.fileName()));
    return false;
  }
  return true;
}

bool FileStream::writeRow(const QStringList& fields, const std::optional<QString>& delimiter) {
  const QString separator = delimiter.value_or(defaultDelimiter());
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (i > 0) stream_ << separator;
    stream_ << escapeDelimitedValue(fields[i], separator);
  }
  stream_ << "\n";
  if (stream_.status() != QTextStream::Ok) {
    LOG_ERROR("Failed: {}, return",
              fmt::format("Failed to write delimited line to file {}", file_.fileName()));
    return false;
  }
  return true;
}

// Written text may still sit in the stream's buffer, so a full disk can show only here. close()
// returns nothing, so a caller that needs the outcome calls this first.
bool FileStream::flush() {
  stream_.flush();
  if (stream_.status() != QTextStream::Ok) {
    LOG_ERROR("Failed: {}, return", fmt::format("Failed to flush file {}", file_.fileName()));
    return false;
  }
  return true;
}

void FileStream::close() {
  if (stream_.device()) {
    // The text must reach the file while it is still open, and detaching the stream makes a
    // repeated close() harmless.
    stream_.flush();
    stream_.setDevice(nullptr);
  }
  if (file_.isOpen()) file_.close();
}

QString FileStream::defaultDelimiter() const {
  return delimiterForFormat(detectFileFormat(file_.fileName()));
}

QString FileStream::escapeDelimitedValue(QString field, const QString& delimiter) {
  // Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
  // too: a "b" becomes "a ""b""".
  field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  const bool quote = field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n')) ||
                     field.contains(QLatin1Char('\r')) || (!delimiter.isEmpty() && field.contains(delimiter));
  return quote ? QLatin1Char('"') + field + QLatin1Char('"') : field;
}

// Splits one line, undoing the quoting of escapeDelimitedValue(). With a comma, a,"b,""c""" gives
// the fields a and b,"c": the quoted comma stays text and each doubled quote becomes one.
QStringList FileStream::parseDelimitedLine(const QString& line, const QString& delimiter) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size();) {
    const QChar c = line[i];
    if (c == QLatin1Char('"')) {
      if (!quoted) {
        quoted = true;
      } else if (i + 1 == line.size()) {
        // The closing quote ends the line, so there is no next character to look at; the field is
        // appended after the loop.
        break;
      } else if (line[i + 1] == QLatin1Char('"')) {
        field += QLatin1Char('"');
        ++i;
      } else {
        quoted = false;
      }
      ++i;
      continue;
    }
    // An empty delimiter would match everywhere and advance by zero, so it is ignored and the line
    // stays one field.
    if (!quoted && !delimiter.isEmpty() && QStringView(line).sliced(i).startsWith(delimiter)) {
      fields.append(field);
      field.clear();
      quoted = false;
      i += delimiter.size();
      continue;
    }
    field += c;
    ++i;
  }
  fields.append(field);
  return fields;
}

}  // namespace gui::internal
