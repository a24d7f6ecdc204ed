/*
 * Runs a modal dialog that either restyles a plot in place (Settings) or writes a picture of it to
 * a file (Export). Export works on a preview, a second PlotWidget filled by copyPlotToPreview, so
 * the source plot keeps its looks. The controls are first read from the source plot, and
 * applyCustomizationsToPlot writes them to the plot or the preview on Apply, on OK and before
 * saving. Pens are held per graph index in graphSettings, and the line controls edit the entry at
 * currentGraphIndex. Index i must therefore mean the same line in the plot, the preview, the list
 * and graphSettings.
 */
#include "gui/plot/save_image_widget.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>

#include "gui/desktop_open.h"
#include "gui/formatters.h"
#include "gui/location.h"
#include "gui/plot/plot_widget.h"
#include "gui/qss.h"
#include "gui/settings.h"
#include "tellog/tellog.h"
#include "ui_save_image_widget.h"

namespace gui::internal {
namespace {

// Whether a line of the plot is drawn against its right value axis.
bool drawsOnRightAxis(const QCustomPlot* plot) {
  for (int i = 0; i < plot->graphCount(); ++i) {
    if (plot->graph(i)->valueAxis() == plot->yAxis2) return true;
  }
  return false;
}

// saveToFile picks the format from the file name's ending, not from the filter chosen here, so a
// pattern added to this list also needs a branch there.
const char* const kImageFilter = "PNG Files (*.png);;JPG Files (*.jpg);;BMP Files (*.bmp);;PDF Files (*.pdf)";

// Qt numbers DashLine to DashDotDotLine 2 to 5, which become combo rows 1 to 4: DotLine, 3, is row
// 2. Solid and any other style fall on row 0.
int styleToComboIndex(Qt::PenStyle style) {
  return style >= Qt::DashLine && style <= Qt::DashDotDotLine ? static_cast<int>(style) - 1 : 0;
}

// The inverse of styleToComboIndex: row 2 gives 3, DotLine. Row 0 and -1, a combo box without a
// selection, give a solid line.
Qt::PenStyle comboIndexToStyle(int index) {
  return index >= 1 && index <= 4 ? static_cast<Qt::PenStyle>(index + 1) : Qt::SolidLine;
}

void runDialog(PlotWidget* plot, PlotImageOptionsDialog::Mode mode, const QString& path) {
  // exec() deletes the dialog when it closes because of WA_DeleteOnClose, so the pointer must not
  // be used afterwards. The dialog has no parent and holds a bare pointer to the plot, which has
  // to outlive it.
  auto* dialog = new PlotImageOptionsDialog(plot, mode, path, nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->exec();
}

}  // namespace

// The path merely fills the path field, where it can still be changed. onSaveAsImage passes none,
// and accept() asks for a file if the field is still empty then.
void PlotWidget::exportImage(const QString& path) { runDialog(this, PlotImageOptionsDialog::Mode::Export, path); }
void PlotWidget::onShowSettings() { runDialog(this, PlotImageOptionsDialog::Mode::Settings, QString()); }
void PlotWidget::onSaveAsImage() { runDialog(this, PlotImageOptionsDialog::Mode::Export, QString()); }

// The order of the steps matters. The preview is filled first, then initializeColors reads the
// controls from the source plot while no slot is connected, and setupSlots connects them and fills
// the line list. Only then can the controls be applied to the preview, since that step reads both
// the controls and the list's check marks.
PlotImageOptionsDialog::PlotImageOptionsDialog(PlotWidget* plot, Mode mode, const QString& path, QWidget* parent)
    : QDialog(parent), plot(plot), mode(mode), filePath(path), ui(new Ui::SaveImageWidget) {
  ui->setupUi(this);
  ui->splitter->setStretchFactor(0, 1);
  ui->splitter->setStretchFactor(1, 1);
  ui->splitter->setSizes({560, 560});
  if (settingsMode()) {
    setWindowTitle(tr("Plot Settings"));
    ui->applyButton->setText(tr("Apply to Plot"));
    // Quality, resolution, cosmetic pens and the path matter only when a file is written, which
    // Settings mode never does.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             ui->qualitySpinBox, ui->label_3, ui->resolutionSpinBox, ui->resolutionUnitComboBox, ui->label_4,
             ui->allowCosmeticRadioButton, ui->label_6, ui->previewContainer, ui->filePathLabel,
             ui->filePathLineEdit, ui->browseFilePathButton}) {
      widget->hide();
    }
  } else {
    setWindowTitle(tr("Export Image Options"));
    ui->applyButton->setText(tr("Apply to Preview"));
    setupPreviewWidget();
    ui->filePathLineEdit->setText(filePath);
  }
  // The range comes before the value because a spin box clamps a value to the range it has at that
  // moment.
  ui->widthSpinBox->setRange(96, 9999);
  ui->widthSpinBox->setValue(512);
  ui->heightSpinBox->setRange(96, 9999);
  ui->heightSpinBox->setValue(256);
  ui->scaleDoubleSpinBox->setValue(1.0);
  ui->qualitySpinBox->setValue(90);
  ui->resolutionSpinBox->setValue(96);
  ui->resolutionUnitComboBox->setCurrentText(QStringLiteral("DPI"));
  initializeColors();
  setupSlots();
  // The preview shows what the controls, now read from the plot, would write.
  if (!settingsMode() && previewPlot != nullptr) applyCustomizationsToPlot(previewPlot);
}

// The Ui struct is not a QObject and has to be deleted by hand; the widgets it points to, and the
// preview, go with the dialog as its children.
PlotImageOptionsDialog::~PlotImageOptionsDialog() { delete ui; }

void PlotImageOptionsDialog::setupPreviewWidget() {
  if (plot == nullptr) return;
  // The labels are placeholders that copyPlotToPreview replaces with those of the source plot.
  previewPlot = new PlotWidget(this, QStringLiteral("X"), QStringLiteral("Y"));
  previewPlot->setMinimumSize(400, 250);
  ui->previewLayout->addWidget(previewPlot);
  copyPlotToPreview();
}

// Copies lines, pens, names, labels, ranges and axis styling. Visibility of the legend, tick
// labels and left and bottom axes is not copied here: it arrives through the controls when the
// constructor applies them to the preview.
void PlotImageOptionsDialog::copyPlotToPreview() {
  if (plot == nullptr || previewPlot == nullptr) return;
  // A line of the right axis (DTG beside TG) stays on the right axis: on the left one it would fall
  // outside the range copied from the left axis and be missing from the picture.
  const bool rightAxis = drawsOnRightAxis(plot);
  for (int i = 0; i < plot->graphCount(); ++i) {
    QCPGraph* source = plot->graph(i);
    QCPAxis* valueAxis = rightAxis && source->valueAxis() == plot->yAxis2 ? previewPlot->yAxis2 : previewPlot->yAxis;
    // Going up from 0 makes getGraph add one line per step, so each preview line gets the index of
    // its source.
    QCPGraph* target = previewPlot->getGraph(i, previewPlot->xAxis, valueAxis);
    // The preview shares the source's data container instead of copying the points, so the data
    // must not be edited through the preview.
    target->setData(source->data());
    target->setPen(source->pen());
    target->setName(source->name());
    graphSettings[i] = GraphSettings{source->pen().color(), source->pen().widthF(), source->pen().style()};
  }
  previewPlot->xAxis->setLabel(plot->xAxis->label());
  previewPlot->yAxis->setLabel(plot->yAxis->label());
  // The ranges on screen are taken over, so a zoomed plot is previewed and exported as zoomed.
  previewPlot->xAxis->setRange(plot->xAxis->range());
  previewPlot->yAxis->setRange(plot->yAxis->range());
  if (rightAxis) {
    previewPlot->yAxis2->setVisible(true);
    previewPlot->yAxis2->setLabel(plot->yAxis2->label());
    previewPlot->yAxis2->setRange(plot->yAxis2->range());
  }
  // The fitted ranges are separate from the ranges on screen and are copied too. axisItems is
  // protected and getAxisItems() is read-only; writing it here relies on PlotWidget naming this
  // dialog a friend.
  if (!plot->getAxisItems().isEmpty()) {
    previewPlot->axisItems[0].keyRange = plot->getAxisItems()[0].keyRange;
    previewPlot->axisItems[0].valueRange = plot->getAxisItems()[0].valueRange;
  }
  previewPlot->setBackground(plot->background());
  previewPlot->setAntialiasedElements(plot->antialiasedElements());
  previewPlot->setInteractions(plot->interactions());
  const QPair<QCPAxis*, QCPAxis*> pairs[] = {
      {plot->xAxis, previewPlot->xAxis}, {plot->yAxis, previewPlot->yAxis}, {plot->yAxis2, previewPlot->yAxis2}};
  for (const auto& [from, to] : pairs) {
    to->setBasePen(from->basePen());
    to->setTickPen(from->tickPen());
    to->setSubTickPen(from->subTickPen());
    to->setTickLabelColor(from->tickLabelColor());
    to->setLabelColor(from->labelColor());
    to->setTickLabelFont(from->tickLabelFont());
    to->setLabelFont(from->labelFont());
    to->grid()->setPen(from->grid()->pen());
    to->grid()->setSubGridPen(from->grid()->subGridPen());
    to->grid()->setVisible(from->grid()->visible());
    to->grid()->setSubGridVisible(from->grid()->subGridVisible());
  }
  previewPlot->replot(QCustomPlot::rpRefreshHint);
}

// Loads the controls from the plot. The style's colours come first as defaults and are replaced by
// what the plot really uses; refLineColor alone keeps its default, since no reference line is read
// back. It runs before the slots are connected, so whatever a slot would do in response to a
// change has to be done here directly.
void PlotImageOptionsDialog::initializeColors() {
  const QSS::Style style = NivarelSettings::instance().getStyle(QString());
  backgroundColor = QSS::getBackgroundColor(style);
  lineColor = QSS::getPlotLineColor(style);
  gridColor = QSS::getPlotGridColor(style);
  refLineColor = QSS::getPlotReferenceLineColor(style);
  textColor = QSS::getPlotTextColor(style);
  if (plot == nullptr) return;
  const QBrush brush = plot->backgroundBrush();
  // A background without a solid brush, a plot with none set for example, is taken as white.
  backgroundColor = brush.style() == Qt::SolidPattern ? brush.color() : QColor(Qt::white);
  // Only the full set of elements counts as on; a partial set shows the box unticked.
  ui->antiAliasingCheckBox->setChecked(plot->antialiasedElements() == QCP::aeAll);
  // The x axis stands for all axes: its grid, fonts and text colour fill the controls and are
  // later written to the other axes as well. Only the box for showing the axes looks at the y axis
  // too and needs both to be visible.
  if (QCPAxis* axis = plot->xAxis) {
    if (QCPGrid* grid = axis->grid()) {
      gridColor = grid->pen().color();
      const Qt::PenStyle gridStyle = grid->pen().style();
      // Dash is row 1, dot row 2 and everything else row 0; applyGridSettings maps the rows back
      // and must keep the same numbers.
      ui->gridStyleComboBox->setCurrentIndex(gridStyle == Qt::DashLine ? 1 : gridStyle == Qt::DotLine ? 2 : 0);
      ui->showGridCheckBox->setChecked(grid->visible());
      ui->showSubGridCheckBox->setChecked(grid->subGridVisible());
    }
    textColor = axis->tickLabelColor();
    ui->axisLabelFontSizeSpinBox->setValue(axis->labelFont().pointSize());
    ui->tickLabelFontSizeSpinBox->setValue(axis->tickLabelFont().pointSize());
    // On Qt's weight scale Medium is 500 and DemiBold 600, so DemiBold already counts as bold.
    // Applying writes back either Bold or Normal, not the weight in between.
    ui->boldFontCheckBox->setChecked(axis->tickLabelFont().weight() > 500);
    ui->fontComboBox->setCurrentFont(axis->tickLabelFont());
    ui->showTickLabelsCheckBox->setChecked(axis->tickLabels());
    ui->showAxesCheckBox->setChecked(axis->visible() && plot->yAxis != nullptr && plot->yAxis->visible());
  }
  if (plot->legend != nullptr) ui->showLegendCheckBox->setChecked(plot->legend->visible());
  if (QCPAxisRect* rect = plot->axisRect(0)) {
    // Automatic margins are only known once the plot has been laid out; a plot
    // that was never shown would otherwise offer margins of 0 and lose its labels.
    if (rect->autoMargins() != QCP::msNone) plot->replot(QCustomPlot::rpImmediateRefresh);
    const QMargins margins = rect->margins();
    ui->leftMarginSpinBox->setValue(margins.left());
    ui->topMarginSpinBox->setValue(margins.top());
    ui->rightMarginSpinBox->setValue(margins.right());
    ui->bottomMarginSpinBox->setValue(margins.bottom());
  }
  // Settings mode has no preview and so has not passed through copyPlotToPreview; this loop is
  // what fills graphSettings there.
  for (int i = 0; i < plot->graphCount(); ++i) {
    const QPen pen = plot->graph(i)->pen();
    graphSettings[i] = GraphSettings{pen.color(), pen.widthF(), pen.style()};
  }
  lineColor = graphSettings.contains(0) ? graphSettings[0].color : QSS::getPlotLineColor(style);
  // Alpha 0 is how a transparent background is recognised again: applyAppearanceSettings writes
  // white with alpha 0, and the next dialog on that plot opens with the box ticked and the colour
  // button disabled.
  ui->transparentBgCheckBox->setChecked(backgroundColor.alpha() == 0);
  ui->backgroundColorButton->setEnabled(backgroundColor.alpha() != 0);
  showColor(ui->backgroundColorButton, backgroundColor);
  showColor(ui->lineColorButton, lineColor);
  showColor(ui->gridColorButton, gridColor);
  showColor(ui->refLineColorButton, refLineColor);
  showColor(ui->textColorButton, textColor);
}

// Connects the controls, then fills the line list. populateGraphList comes last because in Export
// mode its setCurrentRow is meant to reach onGraphSelectionChanged.
void PlotImageOptionsDialog::setupSlots() {
  connect(ui->backgroundColorButton, &QPushButton::clicked, this, &PlotImageOptionsDialog::onBackgroundColorClicked);
  connect(ui->lineColorButton, &QPushButton::clicked, this, &PlotImageOptionsDialog::onLineColorClicked);
  connect(ui->gridColorButton, &QPushButton::clicked, this, &PlotImageOptionsDialog::onGridColorClicked);
  connect(ui->refLineColorButton, &QPushButton::clicked, this, &PlotImageOptionsDialog::onRefLineColorClicked);
  connect(ui->textColorButton, &QPushButton::clicked, this, &PlotImageOptionsDialog::onTextColorClicked);
  connect(ui->applyButton, &QPushButton::clicked, this, &PlotImageOptionsDialog::onApplyClicked);
  connect(ui->browseFilePathButton, &QPushButton::clicked, this, &PlotImageOptionsDialog::onBrowseFilePathClicked);
  connect(ui->graphListWidget, &QListWidget::currentRowChanged, this,
          &PlotImageOptionsDialog::onGraphSelectionChanged);
  connect(ui->graphListWidget, &QListWidget::itemChanged, this, &PlotImageOptionsDialog::onGraphItemChanged);
  connect(ui->transparentBgCheckBox, &QCheckBox::toggled, this,
          &PlotImageOptionsDialog::onTransparentBackgroundToggled);
  // Width and style are stored at every change, so they are not lost when another line is selected
  // or OK is pressed without Apply.
  connect(ui->lineWidthSpinBox, &QDoubleSpinBox::valueChanged, this, [this] { storeCurrentGraphSettings(); });
  connect(ui->lineStyleComboBox, &QComboBox::currentIndexChanged, this, [this] { storeCurrentGraphSettings(); });
  connect(ui->addHorizontalLinesCheckBox, &QCheckBox::toggled, ui->horizontalLinesEdit, &QWidget::setEnabled);
  connect(ui->addVerticalLinesCheckBox, &QCheckBox::toggled, ui->verticalLinesEdit, &QWidget::setEnabled);
  connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &PlotImageOptionsDialog::accept);
  connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &PlotImageOptionsDialog::reject);
  populateGraphList();
}

// Paints the button in its colour, with black text above lightness 128 and white text otherwise:
// white, 255, gets black text and black, 0, gets white. name() leaves out the alpha, so a
// transparent white looks like plain white.
void PlotImageOptionsDialog::showColor(QPushButton* button, const QColor& color) {
  button->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                            .arg(color.name(), color.lightness() > 128 ? QStringLiteral("black")
                                                                        : QStringLiteral("white")));
}

// Cancelling yields an invalid colour; then `color` stays as it was and the result is false, which
// tells the caller to change nothing.
bool PlotImageOptionsDialog::chooseColor(QColor& color, const QString& title) {
  const QColor chosen = QColorDialog::getColor(color, this, title);
  if (!chosen.isValid()) return false;
  color = chosen;
  return true;
}

void PlotImageOptionsDialog::onBackgroundColorClicked() {
  if (!chooseColor(backgroundColor, tr("Select Background Color"))) return;
  // While the box is ticked, applyAppearanceSettings ignores backgroundColor, so picking a colour
  // has to untick it to take effect.
  if (ui->transparentBgCheckBox->isChecked()) ui->transparentBgCheckBox->setChecked(false);
  showColor(ui->backgroundColorButton, backgroundColor);
}

void PlotImageOptionsDialog::onLineColorClicked() {
  if (!chooseColor(lineColor, tr("Select Line Color"))) return;
  showColor(ui->lineColorButton, lineColor);
  // accept() does not store the line controls itself, so a new colour has to go into graphSettings
  // now.
  storeCurrentGraphSettings();
}

// Like the reference line and text colours, this one is kept in a member and reaches a plot with
// the next applyCustomizationsToPlot.
void PlotImageOptionsDialog::onGridColorClicked() {
  if (chooseColor(gridColor, tr("Select Grid Color"))) showColor(ui->gridColorButton, gridColor);
}

void PlotImageOptionsDialog::onRefLineColorClicked() {
  if (chooseColor(refLineColor, tr("Select Reference Line Color"))) showColor(ui->refLineColorButton, refLineColor);
}

void PlotImageOptionsDialog::onTextColorClicked() {
  if (chooseColor(textColor, tr("Select Text Color"))) showColor(ui->textColorButton, textColor);
}

void PlotImageOptionsDialog::onTransparentBackgroundToggled(bool checked) {
  ui->backgroundColorButton->setEnabled(!checked);
}

// Makes the selected row the one being edited. In Settings mode the check mark follows the
// selection; in Export mode the marks choose the lines to export and stay as they are. The index
// is -1 when the list has no current row, and then nothing changes.
void PlotImageOptionsDialog::onGraphSelectionChanged(int index) {
  if (index < 0) return;
  currentGraphIndex = index;
  if (settingsMode()) setSingleCheckedGraph(index);
  updateGraphSettings(index);
  updateGraphListPresentation();
}

// In Settings mode this keeps exactly one row ticked. Ticking row 2 while row 0 is ticked moves
// the mark to row 2. Unticking the only ticked row finds no other, so `row` stays and
// setSingleCheckedGraph ticks it again. In Export mode the marks are free and only the texts are
// refreshed.
void PlotImageOptionsDialog::onGraphItemChanged(QListWidgetItem* item) {
  if (item == nullptr) return;
  int row = ui->graphListWidget->row(item);
  if (row < 0) return;
  if (settingsMode()) {
    if (item->checkState() != Qt::Checked) {
      const int first = firstCheckedGraphIndex();
      if (first != -1) row = first;
    }
    currentGraphIndex = row;
    setSingleCheckedGraph(row);
    updateGraphSettings(row);
  }
  updateGraphListPresentation();
}

// If the ticked row is not the one being edited, its settings are loaded before storing; otherwise
// the pen shown for the old row would be stored under the ticked one.
void PlotImageOptionsDialog::onApplyClicked() {
  if (settingsMode()) {
    const int first = firstCheckedGraphIndex();
    if (first != -1 && first != currentGraphIndex) {
      currentGraphIndex = first;
      updateGraphSettings(first);
    }
  }
  storeCurrentGraphSettings();
  applyCustomizationsToPlot(settingsMode() ? plot : previewPlot);
}

void PlotImageOptionsDialog::populateGraphList() {
  if (plot == nullptr) return;
  QListWidget* list = ui->graphListWidget;
  list->clear();
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setAlternatingRowColors(true);
  for (int i = 0; i < plot->graphCount(); ++i) {
    const QString name = plot->graph(i)->name();
    auto* item = new QListWidgetItem(name.isEmpty() ? tr("Line %1").arg(i + 1) : name);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(!settingsMode() || i == 0 ? Qt::Checked : Qt::Unchecked);
    list->addItem(item);
  }
  if (plot->graphCount() > 0) {
    currentGraphIndex = 0;
    // setSingleCheckedGraph moves the current row with signals blocked, while setCurrentRow runs
    // onGraphSelectionChanged. The updateGraphSettings call below serves the first case and is a
    // harmless repeat in the second.
    if (settingsMode()) {
      setSingleCheckedGraph(0);
    } else {
      list->setCurrentRow(0);
    }
    updateGraphSettings(0);
  } else {
    currentGraphIndex = -1;
  }
  updateGraphListPresentation();
}

// Ticks one row, unticks the others and makes it current. Signals are blocked because each change
// would otherwise call onGraphItemChanged or onGraphSelectionChanged, which both come back here.
// The earlier blocking state is restored, so a caller that had already blocked the list stays in
// control. An index outside the list changes nothing.
void PlotImageOptionsDialog::setSingleCheckedGraph(int index) {
  QListWidget* list = ui->graphListWidget;
  if (index < 0 || index >= list->count()) return;
  const bool blocked = list->blockSignals(true);
  for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(i == index ? Qt::Checked : Qt::Unchecked);
  if (list->currentRow() != index) list->setCurrentRow(index);
  list->blockSignals(blocked);
}

// Gives -1 when no row is ticked; both callers then stay with the row they have.
int PlotImageOptionsDialog::firstCheckedGraphIndex() const {
  for (int i = 0; i < ui->graphListWidget->count(); ++i) {
    if (ui->graphListWidget->item(i)->checkState() == Qt::Checked) return i;
  }
  return -1;
}

// Loads the line controls from graphSettings, or from the graph's own pen if no entry exists.
void PlotImageOptionsDialog::updateGraphSettings(int index) {
  if (index < 0) return;
  PlotWidget* source = !settingsMode() && previewPlot != nullptr ? previewPlot : plot;
  if (source == nullptr || index >= source->graphCount()) return;
  // Setting a control would otherwise run storeCurrentGraphSettings halfway through. With
  // currentGraphIndex already on the new line, setting the width would store the new width
  // together with the previous line's style, and `settings`, a reference into graphSettings, would
  // then hand that wrong style to the combo box.
  const bool widthBlocked = ui->lineWidthSpinBox->blockSignals(true);
  const bool styleBlocked = ui->lineStyleComboBox->blockSignals(true);
  if (graphSettings.contains(index)) {
    const GraphSettings& settings = graphSettings[index];
    lineColor = settings.color;
    ui->lineWidthSpinBox->setValue(settings.width);
    ui->lineStyleComboBox->setCurrentIndex(styleToComboIndex(static_cast<Qt::PenStyle>(settings.style)));
  } else {
    const QPen pen = source->graph(index)->pen();
    lineColor = pen.color();
    ui->lineWidthSpinBox->setValue(pen.widthF());
    ui->lineStyleComboBox->setCurrentIndex(styleToComboIndex(pen.style()));
  }
  showColor(ui->lineColorButton, lineColor);
  ui->lineWidthSpinBox->blockSignals(widthBlocked);
  ui->lineStyleComboBox->blockSignals(styleBlocked);
}

void PlotImageOptionsDialog::setLineControlsEnabled(bool enabled) {
  ui->lineColorButton->setEnabled(enabled);
  ui->lineWidthSpinBox->setEnabled(enabled);
  ui->lineStyleComboBox->setEnabled(enabled);
}

// Sets the caption, the tooltip and whether the line controls are usable. It has to run after
// currentGraphIndex changes, since the caption names the line being edited.
void PlotImageOptionsDialog::updateGraphListPresentation() {
  QListWidget* list = ui->graphListWidget;
  if (list->count() == 0) {
    ui->label_graph->setText(tr("No lines available"));
    list->setToolTip(tr("No line data in the current plot"));
    setLineControlsEnabled(false);
    return;
  }
  setLineControlsEnabled(true);
  // An index outside the list falls back to row 0, which exists because the empty list has already
  // returned.
  const int row = currentGraphIndex >= 0 && currentGraphIndex < list->count() ? currentGraphIndex : 0;
  const QListWidgetItem* item = list->item(row);
  const QString name = item != nullptr ? item->text() : tr("Line %1").arg(row + 1);
  if (settingsMode()) {
    ui->label_graph->setText(tr("Check to configure (single choice), currently editing: %1").arg(name));
    list->setToolTip(
        tr("Settings mode requires exactly one checked line, the checked line is the current edit target"));
  } else {
    ui->label_graph->setText(tr("Check to export (multi choice), currently editing: %1").arg(name));
    list->setToolTip(tr("Export mode allows multiple checked lines: checked lines are exported; selected row is "
                        "the edit target"));
  }
}

// Writes the controls to graphSettings only; the graph's pen changes when applyAppearanceSettings
// runs. Without a valid current row, as in a plot with no lines, nothing is stored.
void PlotImageOptionsDialog::storeCurrentGraphSettings() {
  if (currentGraphIndex < 0 || currentGraphIndex >= ui->graphListWidget->count()) return;
  graphSettings[currentGraphIndex] = GraphSettings{lineColor, ui->lineWidthSpinBox->value(),
                                                   comboIndexToStyle(ui->lineStyleComboBox->currentIndex())};
}

// Writes all the controls to `target` and can be repeated, because the old reference lines are
// removed before new ones are added; in the other order the new ones would go as well.
void PlotImageOptionsDialog::applyCustomizationsToPlot(PlotWidget* target) {
  if (target == nullptr) return;
  applyAppearanceSettings(target);
  applyGridSettings(target);
  applyTextSettings(target);
  clearReferenceLines(target);
  addReferenceLines(target);
  // Check marks mean visibility only in Export mode. In Settings mode a single row is ticked as
  // the one being edited, and using the marks here would hide all the other lines.
  if (!settingsMode()) {
    for (int i = 0; i < ui->graphListWidget->count() && i < target->graphCount(); ++i) {
      target->graph(i)->setVisible(ui->graphListWidget->item(i)->checkState() == Qt::Checked);
    }
  }
  if (QCPAxisRect* rect = target->axisRect(0)) {
    // With automatic margins on, the next layout would replace the values set here.
    rect->setAutoMargins(QCP::msNone);
    rect->setMargins(QMargins(ui->leftMarginSpinBox->value(), ui->topMarginSpinBox->value(),
                              ui->rightMarginSpinBox->value(), ui->bottomMarginSpinBox->value()));
  }
  target->replot(QCustomPlot::rpRefreshHint);
}

void PlotImageOptionsDialog::applyAppearanceSettings(PlotWidget* target) {
  target->setBackground(QBrush(ui->transparentBgCheckBox->isChecked() ? QColor(255, 255, 255, 0) : backgroundColor));
  target->setAntialiasedElements(ui->antiAliasingCheckBox->isChecked() ? QCP::aeAll : QCP::aeNone);
  // An empty set of forced elements only lets each element use its own setting; they must also be
  // listed as not antialiased to turn smoothing off everywhere.
  if (!ui->antiAliasingCheckBox->isChecked()) target->setNotAntialiasedElements(QCP::aeAll);
  for (int i = 0; i < target->graphCount(); ++i) {
    if (!graphSettings.contains(i)) continue;
    const GraphSettings& settings = graphSettings[i];
    // Starting from the graph's present pen keeps what the dialog does not offer, such as cap and
    // join style.
    QPen pen = target->graph(i)->pen();
    pen.setColor(settings.color);
    pen.setWidthF(settings.width);
    pen.setStyle(static_cast<Qt::PenStyle>(settings.style));
    target->graph(i)->setPen(pen);
  }
}

// Styles the grids of the bottom and left axes. The sub-grid is part of the grid object, so hiding
// the grid hides the sub-grid too, whatever its own box says.
void PlotImageOptionsDialog::applyGridSettings(PlotWidget* target) {
  const int styleIndex = ui->gridStyleComboBox->currentIndex();
  const Qt::PenStyle style = styleIndex == 1 ? Qt::DashLine : styleIndex == 2 ? Qt::DotLine : Qt::SolidLine;
  for (QCPAxis* axis : {target->xAxis, target->yAxis}) {
    QCPGrid* grid = axis->grid();
    if (ui->showGridCheckBox->isChecked()) {
      grid->setVisible(true);
      grid->setPen(QPen(gridColor, 1, style));
    } else {
      grid->setVisible(false);
    }
    if (ui->showSubGridCheckBox->isChecked()) {
      grid->setSubGridVisible(true);
      // lighter(150) multiplies the colour's HSV value by 1.5, so 120 becomes 180 and the sub-grid
      // stands back behind the grid.
      grid->setSubGridPen(QPen(gridColor.lighter(150), 1, Qt::DotLine));
    } else {
      grid->setSubGridVisible(false);
    }
  }
}

void PlotImageOptionsDialog::applyTextSettings(PlotWidget* target) {
  QFont font = ui->fontComboBox->currentFont();
  font.setWeight(ui->boldFontCheckBox->isChecked() ? QFont::Bold : QFont::Normal);
  QFont labelFont = font;
  labelFont.setPointSize(ui->axisLabelFontSizeSpinBox->value());
  QFont tickFont = font;
  tickFont.setPointSize(ui->tickLabelFontSizeSpinBox->value());
  QList<QCPAxis*> axes{target->xAxis, target->yAxis};
  // The right axis is included only if a line uses it; setVisible below would otherwise bring up
  // an empty axis on plots without one.
  if (drawsOnRightAxis(target)) axes << target->yAxis2;
  for (QCPAxis* axis : axes) {
    axis->setLabelFont(labelFont);
    axis->setLabelColor(textColor);
    axis->setTickLabelFont(tickFont);
    axis->setTickLabelColor(textColor);
    axis->setTickLabels(ui->showTickLabelsCheckBox->isChecked());
    axis->setVisible(ui->showAxesCheckBox->isChecked());
  }
  if (target->legend != nullptr) {
    if (ui->showLegendCheckBox->isChecked()) {
      target->legend->setVisible(true);
      target->legend->setFont(tickFont);
      target->legend->setTextColor(textColor);
      // Keeps a legend entry in the same colour when it is selected.
      target->legend->setSelectedTextColor(textColor);
    } else {
      target->legend->setVisible(false);
    }
  }
}

void PlotImageOptionsDialog::clearReferenceLines(PlotWidget* target) {
  // Runs backwards because removeItem moves the later items down one index. Every QCPItemLine on
  // the plot is removed, not only those added by this dialog; other kinds of item stay.
  for (int i = target->itemCount() - 1; i >= 0; --i) {
    if (qobject_cast<QCPItemLine*>(target->item(i)) != nullptr) target->removeItem(i);
  }
}

// Reads comma-separated positions and skips what is not a number: "10, abc, 20.5" gives 10 and
// 20.5. A decimal needs a point, since "1,5" gives two lines, at 1 and 5.
void PlotImageOptionsDialog::addReferenceLines(PlotWidget* target) {
  const QPen pen(refLineColor, 2, Qt::DashLine);
  auto positions = [](const QString& text) {
    QList<double> values;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      bool ok = false;
      const double value = part.trimmed().toDouble(&ok);
      if (ok) values.append(value);
    }
    return values;
  };
  if (ui->addHorizontalLinesCheckBox->isChecked()) {
    for (double y : positions(ui->horizontalLinesEdit->text())) {
      // The plot takes ownership of the item on construction. Its ends at -1e10 and 1e10 make it
      // cross the whole view for axis ranges within those limits.
      auto* line = new QCPItemLine(target);
      line->start->setCoords(-1e10, y);
      line->end->setCoords(1e10, y);
      line->setPen(pen);
    }
  }
  if (ui->addVerticalLinesCheckBox->isChecked()) {
    for (double x : positions(ui->verticalLinesEdit->text())) {
      auto* line = new QCPItemLine(target);
      line->start->setCoords(x, -1e10);
      line->end->setCoords(x, 1e10);
      line->setPen(pen);
    }
  }
}

void PlotImageOptionsDialog::onBrowseFilePathClicked() {
  QString start = ui->filePathLineEdit->text().trimmed();
  if (start.isEmpty()) start = Location::buildPath(Location::USER_DOCUMENTS_PATH, "untitled.png");
  const QString chosen = QFileDialog::getSaveFileName(this, tr("Select Export Path"), start, tr(kImageFilter));
  if (chosen.isEmpty()) return;
  ui->filePathLineEdit->setText(chosen);
  // The file dialog has already asked about replacing this file. accept() compares the final path
  // with this one, so editing the field afterwards brings the question back.
  browsedPath = chosen;
}

// Settings mode applies and closes. Export settles the path first: a name without a dot gets
// ".png", an empty field opens a file dialog, and a bare name goes to the documents folder, so
// "plot" becomes plot.png there. Cancelling the file dialog or declining to replace a file returns
// with the options dialog still open.
void PlotImageOptionsDialog::accept() {
  if (settingsMode()) {
    if (plot != nullptr) applyCustomizationsToPlot(plot);
    QDialog::accept();
    return;
  }
  filePath = ui->filePathLineEdit->text().trimmed();
  if (!filePath.isEmpty() && !filePath.contains(QLatin1Char('.'))) filePath += QStringLiteral(".png");
  // The file dialogs ask before a file is replaced; a typed or proposed path is asked about below.
  bool replaceAsked = !filePath.isEmpty() && filePath == browsedPath;
  if (filePath.isEmpty()) {
    const QString chosen = QFileDialog::getSaveFileName(
        this, tr("Save Image"), Location::buildPath(Location::USER_DOCUMENTS_PATH, "untitled.png"), tr(kImageFilter));
    if (chosen.isEmpty()) return;
    filePath = chosen;
    replaceAsked = true;
  } else if (!filePath.contains(QLatin1Char('/'))) {
    // A bare file name, as the export action proposes, belongs in the documents folder.
    filePath = Location::buildPath(Location::USER_DOCUMENTS_PATH, filePath);
  }
  if (!replaceAsked && QFileInfo::exists(filePath) &&
      QMessageBox::warning(this, tr("Save Image"),
                           tr("%1 already exists.\nDo you want to replace it?").arg(filePath),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
    return;
  }
  const bool saved = saveToFile();
  // Closes the dialog whether or not the file was written; saveToFile has already reported a
  // failure. The object lives until exec() returns, so filePath can still be used below, and the
  // message box takes no parent because the dialog is hidden by now.
  QDialog::accept();
  if (!saved) return;
  const QString title = tr("Congratulation");
  const QString text = tr("Export succeed");
  LOG_INFO("{}: {}", title, text);
  QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
  openAfterExportIfWanted(filePath);
}

// Writes the preview, not the source plot, in the format named by the path's ending. Any other
// ending writes nothing and is reported as a failed save, like an error from the writer itself.
bool PlotImageOptionsDialog::saveToFile() {
  const int width = ui->widthSpinBox->value();
  const int height = ui->heightSpinBox->value();
  const double scale = ui->scaleDoubleSpinBox->value();
  const int quality = ui->qualitySpinBox->value();
  const int resolution = ui->resolutionSpinBox->value();
  // Used for PDF only, which in turn takes no scale, quality or resolution; BMP takes no quality.
  const QCP::ExportPen pen = ui->allowCosmeticRadioButton->isChecked() ? QCP::epAllowCosmetic : QCP::epNoCosmetic;
  const QString unitText = ui->resolutionUnitComboBox->currentText();
  const QCP::ResolutionUnit unit = unitText == QLatin1String("DPM")    ? QCP::ruDotsPerMeter
                                   : unitText == QLatin1String("DPCM") ? QCP::ruDotsPerCentimeter
                                                                       : QCP::ruDotsPerInch;
  bool written = false;
  if (previewPlot != nullptr) {
    // Brings in changes made since the last Apply, so the file matches the controls even if the
    // preview on screen does not.
    applyCustomizationsToPlot(previewPlot);
    if (filePath.endsWith(QLatin1String(".png"))) {
      // The scale multiplies the pixel size: 512 by 256 at scale 2 gives an image of 1024 by 512.
      written = previewPlot->savePng(filePath, width, height, scale, quality, resolution, unit);
    } else if (filePath.endsWith(QLatin1String(".jpg"))) {
      written = previewPlot->saveJpg(filePath, width, height, scale, quality, resolution, unit);
    } else if (filePath.endsWith(QLatin1String(".bmp"))) {
      written = previewPlot->saveBmp(filePath, width, height, scale, resolution, unit);
    } else if (filePath.endsWith(QLatin1String(".pdf"))) {
      written = previewPlot->savePdf(filePath, width, height, pen, QString(), QString());
    }
  }
  if (!written) {
    const QString title = tr("Save Image Failed");
    const QString text = tr("Save image to %1 failed").arg(filePath);
    LOG_ERROR("{}: {}", title, text);
    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
  }
  return written;
}

}  // namespace gui::internal
