#pragma once
// Asks the update server for the latest version, downloads its installer on a
// thread of its own and offers to install it. Create one without parent and
// keep it for the life of the main window.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "gui/gui_export.h"

namespace gui::internal {

class DownloadThread;

class GUI_EXPORT Updater : public QObject {
  Q_OBJECT

 public:
  explicit Updater(QObject* parent = nullptr);
  // Stops and waits for downloads still running.
  ~Updater() override;

  // The server's latest version, or an empty text once the failure was shown.
  QString getLatestVersion();
  // Starts the download of that version's installer; progress and outcome come as signals.
  void start(const QString& version);
  // Offers to install the downloaded installer and, when it may run, starts it and quits;
  // where installers are not started from here, says where it was saved.
  void startInstall(const QString& version);

  static QString getInstallerName(const QString& version);
  static QString getUrl(const QString& version);
  // In the private download folder, which the download and the install check before use.
  static QString getInstallerPath(const QString& version);

  // Whether a downloaded installer is offered and started from the application: on Windows
  // only; elsewhere the user installs it by hand. Tests may switch it.
  bool startsInstallers;
  // Whether the installer at a path may be run; none may yet (a Windows
  // installer has no signature check here). Tests may swap it.
  std::function<bool(const QString& path)> verifyInstaller;

 signals:
  void canceled();
  void failed(const QString& error);
  void finished();
  void progress(float fraction);

 private:
  QList<QPointer<DownloadThread>> downloads;
};

}  // namespace gui::internal
