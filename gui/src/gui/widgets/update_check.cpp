#include "gui/widgets/update_check.h"

#include <QMessageBox>

#include <cstdlib>

#include "gui/common.h"
#include "gui/network/updater.h"
#include "gui/network/util.h"
#include "gui/utils/checked_connect.h"
#include "gui/widgets/progress_bar.h"
#include "tellog/tellog.h"

namespace gui::internal {

UpdateCheck::UpdateCheck(QWidget* parent) : QObject(parent), parent_(parent) {}

UpdateCheck::~UpdateCheck() { delete updater_; }

Updater* UpdateCheck::updater() {
  if (!updater_) updater_ = new Updater;
  return updater_;
}

void UpdateCheck::run() {
  updater();
  const QString latest = updater_->getLatestVersion();
  if (latest.isEmpty()) {
    // The updater has shown why, unless the server named no version at all.
    const Communication& server = Communication::instance();
    LOG_ERROR("Failed: {}, return", QStringLiteral("The update check at %1:%2 got no latest version")
                                        .arg(server.host)
                                        .arg(server.port)
                                        .toStdString());
    return;
  }
  // Only a newer version is offered: a forged or stale reply cannot roll back.
  if (version::compare(latest, APP_VERSION) <= 0) {
    const QString title = tr("%1 - Update").arg(QAPP_NAME);
    const QString text = QStringLiteral("There are currently no updates available.");
    LOG_INFO("{}: {}", title.toStdString(), text.toStdString());
    QMessageBox::information(parent_, title, text, QMessageBox::Ok);
    return;
  }

  // Where installers are installed by hand, the finished download is only acknowledged.
  const QString finishedButton = updater_->startsInstallers ? tr("Install") : tr("OK");
  auto* dialog =
      new ProgressBarWidget(parent_, nullptr, tr("%1 - Downloading").arg(QAPP_NAME),
                            tr("Downloading %1 version").arg(latest), finishedButton, tr("Download Success"));
  dialog_ = dialog;
  Updater* updater = updater_;
  QWidget* parent = parent_;
  mustConnect(QObject::connect(dialog, &ProgressBarWidget::canceled, updater, &Updater::canceled));
  mustConnect(QObject::connect(
      dialog, &ProgressBarWidget::finished, dialog, [updater, latest] { updater->startInstall(latest); },
      Qt::DirectConnection));
  mustConnect(QObject::connect(updater, &Updater::progress, dialog, qOverload<float>(&ProgressBarWidget::updated)));
  mustConnect(QObject::connect(
      updater, &Updater::failed, dialog,
      [dialog, parent, latest](const QString& message) {
        dialog->close();
        const QString title = tr("%1 Error").arg(QAPP_NAME);
        const QString text = tr("Update version %1 failed: %2").arg(latest, message);
        LOG_ERROR("{}: {}", title.toStdString(), text.toStdString());
        QMessageBox::critical(parent, title, text, QMessageBox::Ok);
      },
      Qt::DirectConnection));
  updater_->start(latest);
  dialog->exec();
  // Cancelled or acknowledged: what the download still reports (a cancelled one ends
  // in a failure of its own) reaches no box, and the hidden dialog goes.
  if (dialog_) {
    QObject::disconnect(updater, nullptr, dialog_, nullptr);
    dialog_->deleteLater();
  }
}

}  // namespace gui::internal
