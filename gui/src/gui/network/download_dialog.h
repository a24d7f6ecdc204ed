#pragma once
// The modal dialog of an installer download: percentages while it runs, a
// finishing button once it reports completion. Tells its owner the outcome by
// `finished()` (closed after 100 %) or `canceled()` (closed before).

#include <QProgressDialog>

namespace gui::internal {

class DownloadDialog : public QProgressDialog {
  Q_OBJECT

 public:
  DownloadDialog(QWidget* parent, const QString& title, const QString& labelText,
                 const QString& finishedButtonText, const QString& finishedTitle);

 signals:
  void canceled();
  void finished();

 public slots:
  void updated(float progress);

 private:
  void onCancel();

  int progressValue = -1;
  QString baseLabelText;
  QString finishedButtonText;
  QString finishedTitle;
};

}  // namespace gui::internal
