/*
 * Streams an installer into a QSaveFile, so the target path gets its content only when the whole
 * download is committed. start checks the address and target and sends the request, writeAvailable
 * appends chunks as they arrive, and startSave judges the finished reply. Errors found on the way
 * go through abortWith, which aborts the reply and lets startSave report the reason. The done flag
 * marks that an outcome is settled, and later calls respect it. DownloadThread runs all this on
 * its own event loop and relays the signals.
 */
#include "gui/network/downloader.h"

#include <QFileInfo>
#include <QNetworkRequest>

#include <cstdlib>

#include "gui/network/util.h"
#include "gui/utils/checked_connect.h"
#include "tellog/tellog.h"

namespace gui::internal {

Downloader::Downloader(const QString& url, const QString& filePath, QObject* parent)
    : QObject(parent),
      url(url, QUrl::TolerantMode),
      file(filePath),
      manager(new QNetworkAccessManager(this)) {
  mustConnect(QObject::connect(manager, &QNetworkAccessManager::finished, this, &Downloader::startSave));
}

Downloader::~Downloader() {
  // Set before the abort: the manager's connection to startSave still stands, and this flag makes
  // that slot return at once.
  done = true;
  if (reply) {
    reply->disconnect(this);
    reply->abort();
    delete reply;
  }
  file.cancelWriting();
}

void Downloader::start() {
  const QString saveError = tr("Failed to save installer to %1").arg(file.fileName());
  if (url.scheme() != QLatin1String("https")) {
    emit progress(0, 0);
    fail(tr("Refused to download %1: only HTTPS addresses are used").arg(url.toString()));
    return;
  }
  // Only into the private folder, never through a planted link or over a file of someone else's.
  const QFileInfo target(file.fileName());
  const auto folder = privateDownloadFolder();
  // The target must lie directly in the private folder, not in a subfolder of it; a file that does
  // not exist yet passes.
  const bool usable = folder && target.absolutePath() == *folder && !target.isSymLink() &&
                      (!target.exists() || isPrivateFile(target.filePath()));
  if (!usable || !file.open(QIODevice::WriteOnly)) {
    emit progress(0, 0);
    fail(saveError);
    return;
  }
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  QNetworkRequest request(url);
  // Redirects from HTTPS to plain HTTP are refused, so the scheme check above holds for the whole
  // chain.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  reply = manager->get(request);
  emit progress(0, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
  // Stops an oversized download as soon as the headers announce it. A missing length reads as 0
  // and passes here, so the received bytes are checked again while they are written.
  mustConnect(QObject::connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
    if (reply && reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > MAX_INSTALLER_SIZE)
      abortWith(tr("The installer is larger than %1 MiB").arg(MAX_INSTALLER_SIZE >> 20));
  }));
  mustConnect(QObject::connect(reply, &QNetworkReply::readyRead, this, &Downloader::writeAvailable));
  mustConnect(
      QObject::connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (!reply || reply->error() != QNetworkReply::NoError) return;
        if (total > MAX_INSTALLER_SIZE || received > MAX_INSTALLER_SIZE) {
          abortWith(tr("The installer is larger than %1 MiB").arg(MAX_INSTALLER_SIZE >> 20));
          return;
        }
        emit progress(received, total);
      }));
}

void Downloader::writeAvailable() {
  if (!reply || done) return;
  const QByteArray chunk = reply->readAll();
  // The file is written strictly in order, so its position is the number of bytes saved so far. A
  // total of exactly MAX_INSTALLER_SIZE is still accepted.
  if (file.pos() + chunk.size() > MAX_INSTALLER_SIZE) {
    abortWith(tr("The installer is larger than %1 MiB").arg(MAX_INSTALLER_SIZE >> 20));
    return;
  }
  if (file.write(chunk) != chunk.size()) abortWith(tr("Failed to save installer to %1").arg(file.fileName()));
}

void Downloader::abortWith(const QString& reason) {
  // The first reason wins. Aborting a running reply makes the manager emit finished, which brings
  // the reason to startSave.
  if (abortReason.isEmpty()) abortReason = reason;
  if (reply) reply->abort();
}

void Downloader::fail(const QString& error) {
  if (done) return;
  done = true;
  file.cancelWriting();
  emit failed(error);
}

void Downloader::startSave(QNetworkReply* finishedReply) {
  if (!reply || finishedReply != reply || done) return;
  // Tested before the reply's own error, because an abort sets one too and its general text would
  // hide the real reason.
  if (!abortReason.isEmpty()) {
    LOG_ERROR("Download {} failed: {}", url.toString().toStdString(), abortReason.toStdString());
    fail(abortReason);
    return;
  }
  if (reply->error() != QNetworkReply::NoError) {
    LOG_ERROR("Download {} failed: {}", url.toString().toStdString(), reply->errorString().toStdString());
    fail(reply->errorString());
    return;
  }
  // Saves what is left in the reply's buffer. The reply has already finished, so an abort from
  // here triggers no second call, and abortReason has to be tested again below.
  writeAvailable();
  if (done) return;
  const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
  const QString saveError = tr("Failed to save installer to %1").arg(file.fileName());
  // With 1000 bytes announced and 990 saved the download fails; when no length was announced, this
  // comparison is skipped.
  if (!abortReason.isEmpty() || (announced.isValid() && announced.toLongLong() != file.pos())) {
    LOG_ERROR("Download {} failed: {}", url.toString().toStdString(),
              fmt::format("received {} of {} bytes", file.pos(), announced.toLongLong()));
    fail(abortReason.isEmpty() ? saveError : abortReason);
    return;
  }
  if (!file.commit()) {
    LOG_ERROR("Download {} failed: {}", url.toString().toStdString(), file.errorString().toStdString());
    // Reported without fail(), since commit has already ended the writing and there is nothing
    // left to cancel.
    done = true;
    emit failed(saveError);
    return;
  }
  done = true;
  emit finished();
}

void Downloader::canceled() {
  if (!reply) return;
  reply->abort();
  reply->deleteLater();
  reply = nullptr;
  // The abort above may already have reported the failure through startSave; this covers the case
  // where it did not.
  if (!done) fail(tr("Operation canceled"));
}

DownloadThread::DownloadThread(const QString& url, const QString& filePath, QObject* parent)
    : QThread(parent), downloader(new Downloader(url, filePath)) {
  // Only an object without a parent can change threads, so the Downloader is created without one.
  // Its network manager is its child and moves with it.
  downloader->moveToThread(this);
  mustConnect(QObject::connect(this, &DownloadThread::canceled, downloader, &Downloader::canceled));
  mustConnect(QObject::connect(downloader, &Downloader::failed, this, &DownloadThread::failed));
  // This is the class's own finished signal, which hides QThread::finished: it means the installer
  // was saved, not that the thread ended.
  mustConnect(QObject::connect(downloader, &Downloader::finished, this, &DownloadThread::finished));
  mustConnect(QObject::connect(downloader, &Downloader::progress, this, &DownloadThread::progress));
  // The thread ends with its download; its owner deletes it once it has finished.
  mustConnect(QObject::connect(downloader, &Downloader::failed, downloader, [this] { quit(); }));
  mustConnect(QObject::connect(downloader, &Downloader::finished, downloader, [this] { quit(); }));
}

DownloadThread::~DownloadThread() {
  quit();
  wait();
  // Null once run() has completed, so this deletes the object only when the thread was never
  // started.
  delete downloader;
}

void DownloadThread::run() {
  // Runs before the event loop, so a cancel emitted meanwhile stays queued until exec(), after
  // start has had its chance to create the reply.
  downloader->start();
  exec();
  // The network objects end on the thread they worked on.
  delete downloader;
  downloader = nullptr;
}

}  // namespace gui::internal
