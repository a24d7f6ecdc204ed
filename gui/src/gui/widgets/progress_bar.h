#pragma once
// A modal progress dialog over a long job: the loading of a saved project,
// whose worker thread it owns and starts once on screen, or a download that
// only reports progress. It tells its owner the outcome once: finished()
// when closed after the job reached 100 %, canceled() when cancelled before.
// It frees itself when it is done, but never before its worker has ended.

#include <QProgressDialog>
#include <QString>

#include "gui/task_threads.h"

class QThread;

namespace gui::internal {

class ProgressBarWidget : public QProgressDialog {
  Q_OBJECT

 public:
  explicit ProgressBarWidget(QWidget* parent = nullptr, QThread* workerThread = nullptr, const QString& title = {},
                             const QString& labelText = {}, const QString& finishedButtonText = QStringLiteral("OK"),
                             const QString& finishedTitle = tr("Congratulation"));
  ~ProgressBarWidget() override;

  int exec() override;
  int progress() const { return progressValue; }

 signals:
  void canceled();
  void finished();

 public slots:
  void updated(const float progress);
  void updated(const AnalyzerCallbackArgs_t& args);

 private:
  void setupUi(const QString& title);
  void onCancelRequested();
  // Frees the dialog now, or once its worker has ended.
  void releaseWhenIdle();

  QThread* workerThread = nullptr;
  int progressValue = -1;
  QString baseLabelText;
  QString finishedButtonText;
  QString finishedTitle;
  bool outcomeSent = false;
  bool releasing = false;
};

}  // namespace gui::internal
