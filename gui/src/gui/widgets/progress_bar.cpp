#include "gui/widgets/progress_bar.h"

#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "tellog/tellog.h"

namespace gui::internal {

ProgressBarWidget::ProgressBarWidget(QWidget* parent, QThread* workerThread, const QString& title,
                                     const QString& labelText, const QString& finishedButtonText,
                                     const QString& finishedTitle)
    : QProgressDialog(parent),
      workerThread(workerThread),
      progressValue(-1),
      baseLabelText(labelText),
      finishedButtonText(finishedButtonText),
      finishedTitle(finishedTitle) {
  setupUi(title);
  if (workerThread) workerThread->setParent(this);
}

ProgressBarWidget::~ProgressBarWidget() = default;

void ProgressBarWidget::setupUi(const QString& title) {
  setWindowTitle(title);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  setAutoReset(false);
  setAutoClose(false);
  setRange(0, 100);
  setCancelButtonText(QStringLiteral("Cancel"));
  if (!connect(this, &QProgressDialog::canceled, this, &ProgressBarWidget::onCancelRequested, Qt::DirectConnection)) {
    LOG_ERROR("Failed: {}", "connect failed");
    std::abort();
  }
}

void ProgressBarWidget::updated(const float progress) {
  // Once the outcome is told the dialog is done: a late report would show it again.
  if (outcomeSent) return;
  progressValue = static_cast<int>(100.0f * progress);
  if (progress >= 1.0f) {
    progressValue = 100;
    setCancelButtonText(finishedButtonText);
    setWindowTitle(finishedTitle);
  } else {
    setCancelButtonText(QStringLiteral("Cancel"));
  }
  // The label first: setting the value of a modal dialog processes events.
  if (!baseLabelText.isEmpty()) {
    setLabelText(tr("%1 %2%").arg(baseLabelText).arg(static_cast<double>(100.0f * progress), 5, 'f', 2));
  }
  setValue(progressValue);
}

void ProgressBarWidget::updated(const AnalyzerCallbackArgs_t& args) { updated(args.progress); }

int ProgressBarWidget::exec() {
  QTimer::singleShot(0, this, [this] {
    if (workerThread && !workerThread->isRunning() && !workerThread->isFinished()) {
      LOG_INFO("Thread started after UI rendered");
      workerThread->start(QThread::InheritPriority);
    }
  });
  // QDialog::exec() would delete the dialog on return whatever runs: the release below waits for the worker.
  const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_DeleteOnClose, false);
  QPointer<ProgressBarWidget> guard(this);
  const int result = QProgressDialog::exec();
  if (guard && deleteOnClose) releaseWhenIdle();
  return result;
}

void ProgressBarWidget::onCancelRequested() {
  // The close button and the cancel button both arrive here; the owner hears one outcome.
  if (outcomeSent) return;
  outcomeSent = true;
  if (progressValue > 99) {
    emit finished();
    releaseWhenIdle();
    return;
  }
  if (workerThread && workerThread->isRunning()) {
    workerThread->requestInterruption();
    workerThread->quit();
  }
  emit canceled();
  releaseWhenIdle();
}

void ProgressBarWidget::releaseWhenIdle() {
  hide();
  if (releasing) return;
  releasing = true;
  if (workerThread && workerThread->isRunning()) {
    // A stage cannot be stopped early: keep the worker (and so the dialog) until it has ended.
    setAttribute(Qt::WA_DeleteOnClose, false);
    connect(workerThread, &QThread::finished, this, &QObject::deleteLater, Qt::QueuedConnection);
    if (!workerThread->isFinished()) return;
  }
  deleteLater();
}

}  // namespace gui::internal

