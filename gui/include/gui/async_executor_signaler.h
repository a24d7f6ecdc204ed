#pragma once
// The notification end of a piece of asynchronous work: whoever runs the work
// emits these; receivers on other threads get them queued.

#include <QObject>
#include <QString>
#include <QVariant>

#include "gui/gui_export.h"

namespace gui::internal {

class GUI_EXPORT AsyncExecutorSignaler : public QObject {
  Q_OBJECT

 public:
  AsyncExecutorSignaler() = default;

 signals:
  void started();
  void canceled();
  void finished(const QVariant& result);
  void errorOccurred(const QString& error);
};

}  // namespace gui::internal
