/*
 * Empty dialog openers for PlotWidget; save_image_widget.cpp defines the same three, so link only
 * one.
 */
#include "gui/plot/plot_widget.h"

namespace gui::internal {

void PlotWidget::exportImage(const QString&) {}
void PlotWidget::onShowSettings() {}
void PlotWidget::onSaveAsImage() {}

}  // namespace gui::internal
