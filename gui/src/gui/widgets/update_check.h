#pragma once
// Help > Update: asks for the latest version, downloads a newer installer under
// a progress dialog and offers to install it. The main window keeps one and
// calls run() from its command.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "gui/gui_export.h"
#include "gui/widgets/progress_bar.h"

namespace gui::internal {

class Updater;

class GUI_EXPORT UpdateCheck : public QObject {
  Q_OBJECT

 public:
  explicit UpdateCheck(QWidget* parent);
  ~UpdateCheck() override;

  // Runs one check; returns when its boxes and the download dialog have closed.
  void run();

  // The updater every check uses, made on first use.
  Updater* updater();
  // The open download dialog, while there is one.
  ProgressBarWidget* dialog() const { return dialog_; }

 private:
  QWidget* parent_;
  Updater* updater_ = nullptr;
  QPointer<ProgressBarWidget> dialog_;
};

}  // namespace gui::internal
