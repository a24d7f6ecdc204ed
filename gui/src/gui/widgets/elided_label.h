#pragma once
// A one-line label that never asks for more width than its layout gives it: a text wider than
// the label shows elided in its middle (a path keeps its file name), the whole text in its
// tooltip. For texts of any length in bars and frames, such as a project's path.

#include <QLabel>
#include <QString>

namespace gui::internal {

class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  void setFullText(const QString& text);
  // The whole text, as set.
  const QString& fullText() const { return fullText_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showElided();

  QString fullText_;
};

}  // namespace gui::internal
