#pragma once
// The plot's settings and image export dialog. Settings mode restyles the
// plot itself; export mode restyles a preview copy (sharing the plot's data)
// and writes it as a PNG, JPG, BMP or PDF file. Open it modally with
// WA_DeleteOnClose, as the plot's own menu does.

#include <QColor>
#include <QDialog>
#include <QMap>
#include <QString>

#include "gui/gui_export.h"

class QListWidgetItem;
class QPushButton;
namespace Ui {
class SaveImageWidget;
}

namespace gui::internal {

class PlotWidget;

class GUI_EXPORT PlotImageOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Mode : int { Export = 0, Settings = 1 };

  struct GraphSettings {
    QColor color;
    double width = 1.0;
    int style = Qt::SolidLine;
  };

  PlotImageOptionsDialog(PlotWidget* plot, Mode mode, const QString& path, QWidget* parent = nullptr);
  ~PlotImageOptionsDialog() override;

  void accept() override;

  // The form, for tests and for owners that preset controls.
  Ui::SaveImageWidget* form() const { return ui; }
  PlotWidget* preview() const { return previewPlot; }
  const QString& exportPath() const { return filePath; }

 private slots:
  void onBackgroundColorClicked();
  void onLineColorClicked();
  void onGridColorClicked();
  void onRefLineColorClicked();
  void onTextColorClicked();
  void onApplyClicked();
  void onGraphSelectionChanged(int index);
  void onGraphItemChanged(QListWidgetItem* item);
  void onBrowseFilePathClicked();
  void onTransparentBackgroundToggled(bool checked);

 private:
  bool settingsMode() const { return mode == Mode::Settings; }
  void setupPreviewWidget();
  void copyPlotToPreview();
  void initializeColors();
  void setupSlots();
  void populateGraphList();
  void setSingleCheckedGraph(int index);
  int firstCheckedGraphIndex() const;
  void updateGraphSettings(int index);
  void updateGraphListPresentation();
  void setLineControlsEnabled(bool enabled);
  void storeCurrentGraphSettings();
  bool chooseColor(QColor& color, const QString& title);
  void showColor(QPushButton* button, const QColor& color);
  void applyCustomizationsToPlot(PlotWidget* target);
  void applyAppearanceSettings(PlotWidget* target);
  void applyGridSettings(PlotWidget* target);
  void applyTextSettings(PlotWidget* target);
  void clearReferenceLines(PlotWidget* target);
  void addReferenceLines(PlotWidget* target);
  bool saveToFile();

  PlotWidget* plot = nullptr;
  PlotWidget* previewPlot = nullptr;
  Mode mode;
  QString filePath;
  QString browsedPath;  // the path the browse dialog returned, whose replacement it has asked about
  Ui::SaveImageWidget* ui = nullptr;
  QColor backgroundColor = Qt::white;
  QColor lineColor = Qt::blue;
  QColor gridColor = Qt::lightGray;
  QColor refLineColor = Qt::red;
  QColor textColor = Qt::black;
  QMap<int, GraphSettings> graphSettings;
  int currentGraphIndex = -1;
};

}  // namespace gui::internal
