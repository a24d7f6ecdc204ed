#pragma once
// Writing the tools' output files whole: the missing folders are made, the
// text goes to a temporary file that replaces the target only when every byte
// was written, so a failed write leaves the earlier file as it was.

#include <QByteArray>
#include <QMetaObject>
#include <QString>

namespace gui::internal {

// False, with `error` set, when the folder cannot be made or the file cannot be written whole.
bool writeToolOutputFile(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace gui::internal
