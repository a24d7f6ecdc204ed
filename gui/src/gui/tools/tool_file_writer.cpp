/*
 * Writes a whole byte array to a path through a temporary file, returning false with a reason in
 * the error string at the first step that fails.
 */
#include "gui/tools/tool_file_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdlib>

#include "gui/formatters.h"
#include "tellog/tellog.h"

namespace gui::internal {

bool writeToolOutputFile(const QString& path, const QByteArray& bytes, QString* error) {
  if (path.isEmpty()) {
    *error = QStringLiteral("no path");
    return false;
  }
  // A bare name such as out.txt gives the folder ".", which exists, so nothing is created.
  const QString folder = QFileInfo(path).path();
  if (!folder.isEmpty() && !QFileInfo::exists(folder) && !QDir().mkpath(folder)) {
    *error = QStringLiteral("cannot create the folder %1").arg(folder);
    return false;
  }
  QSaveFile file(path);
  // Unbuffered: a buffered QSaveFile commits a short file when the disk takes only part of the bytes.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    *error = file.errorString();
    return false;
  }
  // Checked before commit(), so a short write never replaces the target.
  if (file.write(bytes) != bytes.size()) {
    *error = QStringLiteral("only part of the bytes were written");
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace gui::internal
