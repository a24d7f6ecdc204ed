/*
 * Shows download progress and turns the dialog's single button into two outcomes. updated stores
 * the percentage that onCancel later reads to decide which signal the owner gets.
 */
#include "gui/network/download_dialog.h"

namespace gui::internal {

DownloadDialog::DownloadDialog(QWidget* parent, const QString& title, const QString& labelText,
                               const QString& finishedButtonText, const QString& finishedTitle)
    : QProgressDialog(parent),
      baseLabelText(labelText),
      finishedButtonText(finishedButtonText),
      finishedTitle(finishedTitle) {
  setWindowTitle(title);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  // Without these two the dialog would reset and hide at 100, before the user could press the
  // finishing button.
  setAutoReset(false);
  setAutoClose(false);
  setRange(0, 100);
  setMinimumDuration(0);
  setLabelText(labelText);
  setCancelButtonText(QStringLiteral("Cancel"));
  QObject::connect(this, &QProgressDialog::canceled, this, &DownloadDialog::onCancel, Qt::DirectConnection);
}

void DownloadDialog::updated(float progress) {
  progressValue = int(100.0f * progress);
  if (progress >= 1.0f) {
    progressValue = 100;
    setCancelButtonText(finishedButtonText);
    setWindowTitle(finishedTitle);
  } else {
    setCancelButtonText(QStringLiteral("Cancel"));
  }
  // The label first: setting the value of a modal dialog processes events.
  if (!baseLabelText.isEmpty())
    setLabelText(tr("%1 %2%").arg(baseLabelText).arg(double(100.0f * progress), 5, 'f', 2));
  setValue(progressValue);
}

void DownloadDialog::onCancel() {
  // The percentage is truncated, so 0.999 is stored as 99 and still counts as a cancel; only a
  // progress of 1 or more gives 100.
  if (progressValue > 99) {
    emit finished();
    return;
  }
  emit canceled();
}

}  // namespace gui::internal
