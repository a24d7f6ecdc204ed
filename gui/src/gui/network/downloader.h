#pragma once
// The installer download: a Downloader fetches one HTTPS address into a
// private file, on the event loop of its own DownloadThread.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QThread>
#include <QUrl>

#include "gui/gui_export.h"

namespace gui::internal {

class GUI_EXPORT Downloader : public QObject {
  Q_OBJECT

 public:
  // The largest installer accepted, announced or received.
  static constexpr qint64 MAX_INSTALLER_SIZE = qint64(512) << 20;

  Downloader(const QString& url, const QString& filePath, QObject* parent = nullptr);
  ~Downloader() override;

 signals:
  void failed(const QString& error);
  void finished();
  void progress(qint64 receivedBytes, qint64 totalBytes);

 public slots:
  void canceled();
  void start();
  void startSave(QNetworkReply* reply);

 private:
  void writeAvailable();
  void abortWith(const QString& reason);
  void fail(const QString& error);

  QUrl url;
  QSaveFile file;
  QPointer<QNetworkReply> reply;
  QNetworkAccessManager* manager;
  QString abortReason;
  bool done = false;
};

class GUI_EXPORT DownloadThread : public QThread {
  Q_OBJECT

 public:
  DownloadThread(const QString& url, const QString& filePath, QObject* parent = nullptr);
  // Asks the event loop to quit and waits for the thread.
  ~DownloadThread() override;

 signals:
  void canceled();
  void failed(const QString& error);
  void finished();
  void progress(qint64 receivedBytes, qint64 totalBytes);

 protected:
  void run() override;

 private:
  Downloader* downloader;
};

}  // namespace gui::internal
