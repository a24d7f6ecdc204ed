#pragma once
// The project work area: project tree over information panel on the left,
// result area over progress table on the right. The main window places the
// panels through the four frame layouts.

#include <QWidget>

class QFrame;
class QHBoxLayout;
class QSplitter;
class QVBoxLayout;

namespace gui::internal {

class CentralFrame : public QWidget {
  Q_OBJECT

 public:
  explicit CentralFrame(QWidget* parent = nullptr);

  void setupUi();

  QHBoxLayout* mainLayout = nullptr;
  QFrame* projectTreeFrame = nullptr;
  QFrame* informationFrame = nullptr;
  QSplitter* leftSplitter = nullptr;
  QVBoxLayout* projectTreeLayout = nullptr;
  QVBoxLayout* informationLayout = nullptr;
  QFrame* resultFrame = nullptr;
  QFrame* progressFrame = nullptr;
  QSplitter* rightSplitter = nullptr;
  QVBoxLayout* resultLayout = nullptr;
  QVBoxLayout* progressLayout = nullptr;
  QSplitter* mainSplitter = nullptr;

 protected:
  // The progress frame is exactly as high as the progress table's rows; the results take the rest.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void fitProgressFrame();
};

}  // namespace gui::internal
