/*
 * Asks the update server for its newest version, downloads the matching installer on a separate
 * thread and, where allowed, runs it. The version text ties the steps together: URL, file name and
 * saved path are all derived from it, so start and startInstall must receive the same one. A
 * download thread's signals are passed on as the Updater's own, and the thread deletes itself when
 * it ends, while the Updater keeps only a guarded pointer to it.
 */
#include "gui/network/updater.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "gui/common.h"
#include "gui/location.h"
#include "gui/network/client.h"
#include "gui/network/downloader.h"
#include "gui/network/util.h"
#include "gui/utils/checked_connect.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

const char* const kRequestFailedTitle = QT_TRANSLATE_NOOP("gui::internal::Updater", "Updater Request Failed");
const char* const kDownloadFailedTitle = QT_TRANSLATE_NOOP("gui::internal::Updater", "Download Failed");

// The title arrives as marked source text and is translated at each call, under the same context
// that the marks name; another context would find no translation. The box blocks until it is
// closed.
void showCritical(const char* untranslatedTitle, const QString& text) {
  const QString title = QCoreApplication::translate("gui::internal::Updater", untranslatedTitle);
  LOG_ERROR("{}: {}", title.toStdString(), text.toStdString());
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::NoButton);
  box.exec();
}

// Reports reach 1 only through the end of the download, once the file is complete.
float fractionOf(qint64 received, qint64 total) {
  // A total of zero or less allows no ratio and reports 0.
  if (total <= 0) return 0.0f;
  // 50 of 200 bytes gives 0.25, while 200 of 200 gives 0.99 and leaves 1 to the finished handler
  // in start.
  return float(std::min(double(received) / double(total), 0.99));
}

}  // namespace

#ifdef Q_OS_WIN
constexpr bool kStartsInstallers = true;
#else
constexpr bool kStartsInstallers = false;
#endif

Updater::Updater(QObject* parent)
    : QObject(parent),
      startsInstallers(kStartsInstallers),
      verifyInstaller([](const QString&) { return false; }) {}

Updater::~Updater() {
  // The list keeps an entry for each download started, but its QPointer turns null once the thread
  // has deleted itself, and deleting null does nothing.
  for (const QPointer<DownloadThread>& thread : downloads) delete thread.data();
}

QString Updater::getInstallerName(const QString& version) {
  // Version 2.1.7 gives NivarelLeskSetup-windows-x64-2.1.7.exe. All four values go in with one
  // call, so a percent sign in the version is not taken for another placeholder.
  return QStringLiteral("%1-%2-%3%4").arg("NivarelLeskSetup", "windows-x64", version, ".exe");
}

QString Updater::getUrl(const QString& version) {
  const Communication& settings = Communication::instance();
  const QString host = settings.httpsPort == 443
                           ? settings.host
                           : QStringLiteral("%1:%2").arg(settings.host).arg(settings.httpsPort);
  return QStringLiteral("%1://%2/downloads/%3/%4")
      .arg("https", host, QAPP_NAME_LOWER, getInstallerName(version));
}

QString Updater::getInstallerPath(const QString& version) {
  return Location::buildPath(privateDownloadFolderPath(), getInstallerName(version));
}

QString Updater::getLatestVersion() {
  const Communication& settings = Communication::instance();
  auto client = std::make_unique<Client>();
  if (!client->connect(settings.host, settings.port)) {
    showCritical(kRequestFailedTitle, tr("Failed to connect %1").arg(settings.host));
    return {};
  }
  const SocketMessage query(MessageStatus::Ok, MessageType::QueryInstaller,
                            QJsonObject{{"edition", QAPP_NAME}, {"version", APP_VERSION}});
  if (!client->request(query)) {
    showCritical(kRequestFailedTitle, tr("Failed to request latest version"));
    return {};
  }
  const SocketMessage reply = client->readResponse();
  if (reply.status != MessageStatus::Ok) {
    showCritical(kRequestFailedTitle, QString::fromUtf8(EnumIO<MessageStatus>::str(reply.status).data()));
    return {};
  }
  const QJsonValue latest = reply.data.value("latestVersion");
  // A missing key yields an undefined value, which is no string and ends in the message below. The
  // empty text is tested apart because version::isValid refuses it; it is returned without a
  // message. So 2.1.7 is returned, while the number 2 or the text 2.1-beta is reported with the
  // whole reply.
  if (latest.isString() && (latest.toString().isEmpty() || version::isValid(latest.toString()))) {
    LOG_INFO("Checked for ultimate version, got: {}", latest.toString().toStdString());
    return latest.toString();
  }
  showCritical(
      kRequestFailedTitle,
      tr("Request latest version failed: %1").arg(QString::fromUtf8(reply.getJsonByteArrayWithHash())));
  return {};
}

void Updater::start(const QString& version) {
  LOG_INFO("Starting updater download for version: {}", version.toStdString());
  auto* thread = new DownloadThread(getUrl(version), getInstallerPath(version));
  // Signal to signal: one canceled reaches every download thread still alive.
  mustConnect(QObject::connect(this, &Updater::canceled, thread, &DownloadThread::canceled));
  // The direct connection runs the lambda in the thread that emits, without waiting for this
  // object's event loop. The lambda therefore reads no member, and progress goes out from that
  // thread too.
  mustConnect(QObject::connect(
      thread, &DownloadThread::progress, this,
      [this](qint64 received, qint64 total) { emit progress(fractionOf(received, total)); },
      Qt::DirectConnection));
  mustConnect(QObject::connect(thread, &DownloadThread::failed, this, &Updater::failed));
  mustConnect(QObject::connect(thread, &DownloadThread::finished, this, [this] {
    // Full progress goes out first, so a listener sees 1 before the outcome.
    emit progress(1.0f);
    emit finished();
  }));
  // Deletion waits until the thread's run has ended; the entry in downloads then turns null.
  mustConnect(QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater));
  downloads.append(thread);
  thread->start(QThread::InheritPriority);
}

void Updater::startInstall(const QString& version) {
  const QString path = getInstallerPath(version);
  // A file that is missing, is a link or is open to other users counts as a failed download, so
  // the steps below never see such a path.
  if (!isPrivateFile(path)) {
    showCritical(kDownloadFailedTitle, tr("Download %1 failed").arg(getInstallerName(version)));
    return;
  }
  if (!startsInstallers) {
    const QString title = tr("Installer Saved");
    const QString text =
        tr("The installer of version %1 was saved to %2. The application does not start it on this "
           "system: install it by hand.")
            .arg(version, QDir::toNativeSeparators(path));
    LOG_INFO("{}: {}", title.toStdString(), text.toStdString());
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
    return;
  }
  const auto answer =
      QMessageBox::question(nullptr, tr("Install Available"),
                            tr("Do you want to close the application and install the update now?"),
                            QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes);
  // Cancelling leaves the installer on disk, so a later call can offer it again.
  if (answer != QMessageBox::Yes) return;
  // Calling an empty std::function would throw, so an empty one counts as a refusal. The default
  // set in the constructor refuses each path and ends here.
  if (!verifyInstaller || !verifyInstaller(path)) {
    showCritical(
        kDownloadFailedTitle,
        tr("The installer was saved at %1 but cannot be verified or started on this system.").arg(path));
    return;
  }
  // Started detached, the installer keeps running after this application has ended. If it cannot
  // be started, the application stays open.
  if (!QProcess::startDetached(path, {})) {
    LOG_ERROR("Failed: {}", fmt::format("Failed to start {}", path.toStdString()));
    return;
  }
  QApplication::quit();
}

}  // namespace gui::internal
