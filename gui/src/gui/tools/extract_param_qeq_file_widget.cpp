/*
 * Runs a parameter extraction on a worker thread, then writes the result to the chosen file and
 * shows it. The worker is given pointers to args_ and contents_, so the panel fills args_ only
 * between runs and reads contents_ only after the finished signal. extracting_ is true from just
 * before the start until the finished slot runs on the GUI thread; it blocks a second start, keeps
 * the button disabled and holds the panel open. The text is formatted and the file written on the
 * GUI thread.
 */
#include "gui/tools/extract_param_qeq_file_widget.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include "analyzer/exports.h"
#include "gui/formatters.h"
#include "gui/location.h"
#include "gui/task_threads.h"
#include "gui/tools/tool_file_writer.h"
#include "gui/utils/checked_connect.h"
#include "gui/window_utils.h"
#include "tellog/tellog.h"
#include "ui_extract_param_qeq_file_widget.h"

namespace gui::internal {

namespace {

void showCritical(QWidget* parent, const QString& title, const QString& text) {
  LOG_ERROR("{}: {}", title, text);
  QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

}  // namespace

ExtractParamQeqFilePanel::ExtractParamQeqFilePanel(QWidget* parent)
    : QDialog(parent), ui_(new Ui::ExtractParamQeqFileWidget) {
  setupUi();
  setupSlots();
}

ExtractParamQeqFilePanel::~ExtractParamQeqFilePanel() {
  // The worker's destructor waits for a running extraction: the records stay until it has returned.
  delete worker_;
  // The form object holds only pointers to the widgets; those are children of the dialog and go
  // with it.
  delete ui_;
}

void ExtractParamQeqFilePanel::setupUi() {
  ui_->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(applicationWindowIcon());
  ui_->paramQeqTextEdit->setReadOnly(true);
  QFont font = ui_->paramQeqTextEdit->font();
  font.setFamily(QStringLiteral("Consolas"));
  // The style hint lets Qt pick another monospace font where the named family is not installed.
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  ui_->paramQeqTextEdit->setFont(font);
  // The worker keeps these two addresses for its lifetime, so both members must outlive it. It has
  // to exist before setupSlots connects its finished signal.
  if (!worker_) worker_ = new TaskExtractParamQeqFileThread(&args_, &contents_);
}

void ExtractParamQeqFilePanel::setupSlots() {
  mustConnect(connect(ui_->inputFileLineEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    setExtractAllowed(QFileInfo(text.trimmed()).isFile());
  }));
  mustConnect(connect(ui_->outputFileLineEdit, &QLineEdit::textChanged, this,
                      [this](const QString& text) { setExtractAllowed(!text.trimmed().isEmpty()); }));
  mustConnect(connect(ui_->exitPushButton, &QPushButton::clicked, this, &QWidget::close));
  mustConnect(connect(ui_->inputFilePushButton, &QPushButton::clicked, this,
                      &ExtractParamQeqFilePanel::chooseForceFieldFile));
  mustConnect(connect(ui_->outputFilePushButton, &QPushButton::clicked, this,
                      &ExtractParamQeqFilePanel::chooseOutputFile));
  mustConnect(connect(ui_->extractPushButton, &QPushButton::clicked, this,
                      &ExtractParamQeqFilePanel::onExtractRequested));
  // Queued, so that the slot runs from the GUI thread's event loop, where it may touch widgets and
  // open message boxes.
  mustConnect(connect(worker_, &QThread::finished, this, &ExtractParamQeqFilePanel::onExtractFinished,
                      Qt::QueuedConnection));
}

// Remembers what the fields allow apart from whether a run is in progress. An edit made during a
// run therefore takes effect on the button when the run ends.
void ExtractParamQeqFilePanel::setExtractAllowed(bool allowed) {
  extractAllowed_ = allowed;
  ui_->extractPushButton->setEnabled(extractAllowed_ && !extracting_);
}

void ExtractParamQeqFilePanel::chooseForceFieldFile() {
  const QString chosen = QFileDialog::getOpenFileName(
      this, tr("Selected ForceFiled File"), Location::getUserDocumentsPath(),
      tr("ForceFiled Files(ffield.reax* field.reaxc*);;All Files(*)"), nullptr, QFileDialog::ReadOnly);
  if (!chosen.isEmpty()) ui_->inputFileLineEdit->setText(chosen);
}

void ExtractParamQeqFilePanel::chooseOutputFile() {
  const QString initial =
      Location::buildPath(Location::getUserDocumentsPath(), "untitled") + QStringLiteral(".param.qeq");
  const QString chosen = QFileDialog::getSaveFileName(this, tr("Save ParamQeq File"), initial,
                                                      tr("ParamsQEQ Files(*params.qeq);;All Files(*)"));
  if (!chosen.isEmpty()) ui_->outputFileLineEdit->setText(chosen);
}

void ExtractParamQeqFilePanel::onExtractRequested() {
  // The records belong to the worker until its run has returned.
  if (extracting_) return;
  args_.force_filed_fpath = ui_->inputFileLineEdit->text().trimmed().toStdString();
  args_.output_fpath = ui_->outputFileLineEdit->text().trimmed().toStdString();
  LOG_INFO("Starting Param-Qeq extraction: input='{}' output='{}'", args_.force_filed_fpath,
           args_.output_fpath);
  const QString output = QString::fromStdString(args_.output_fpath);
  const QFileInfo info(output);
  // exists() follows links and is false for a link whose target is gone, so links are tested
  // separately and also need the user's consent.
  if (!output.isEmpty() && (info.exists() || info.isSymLink())) {
    const auto answer = QMessageBox::question(this, tr("File Existed"),
                                              tr("The file %1 exists, continue to rewrite?").arg(output),
                                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
      LOG_INFO("Param-Qeq extraction aborted by user (existing output)");
      return;
    }
  }
  extracting_ = true;
  // Passing the remembered value back changes nothing in it and only recomputes the button, now
  // disabled by extracting_.
  setExtractAllowed(extractAllowed_);
  worker_->start(QThread::InheritPriority);
  LOG_INFO("Param-Qeq worker thread started");
}

void ExtractParamQeqFilePanel::onExtractFinished() {
  // Cleared before the status is looked at, so a failed run also gives back the button and lets
  // the panel close.
  extracting_ = false;
  setExtractAllowed(extractAllowed_);
  const analyzer::Status& status = worker_->status();
  if (!status.ok()) {
    showCritical(this, QString::fromUtf8(AnalyzerErrorName(status.code())),
                 QString::fromUtf8(status.message().data(), static_cast<qsizetype>(status.message().size())));
    return;
  }
  // The path is taken from args_, not from the field, which stays editable during the run and may
  // name another file by now.
  const QString output = QString::fromStdString(args_.output_fpath);
  LOG_INFO("Param-Qeq extraction finished with status={} (output='{}')", status.to_string(), output);
  const std::string text = contents_.getFormattedText();
  QString error;
  if (writeToolOutputFile(output, QByteArray::fromStdString(text), &error)) {
    LOG_INFO("Param-Qeq file written to '{}' ({} bytes)", output, text.size());
  } else {
    LOG_ERROR("Writing '{}' failed: {}", output, error);
    showCritical(this, tr("Write ParamQeq File Error"), tr("Failed to write ParamQeq to %1").arg(output));
  }
  // Reached after a failed write too, so the user still gets the extracted text.
  ui_->paramQeqTextEdit->setPlainText(QString::fromStdString(text));
  ui_->paramQeqTextEdit->setReadOnly(false);
}

void ExtractParamQeqFilePanel::closeEvent(QCloseEvent* event) {
  if (extracting_) {
    LOG_INFO("Param-Qeq extraction in progress: the panel stays open");
    event->ignore();
    return;
  }
  event->accept();
}

// Routes Escape through closeEvent, since QDialog's own reject would hide the panel at once.
// closeEvent in turn does not call the QDialog version, which would call reject and lead back
// here.
void ExtractParamQeqFilePanel::reject() { close(); }

}  // namespace gui::internal
