#pragma once
// A spin box over the timesteps the engine detected. Unbound it behaves as an
// integer spin box (range 0..99, non-numbers refused); once bound to the
// engine's timestep list it only takes listed values. Values are 64-bit so
// every unsigned 32-bit timestep fits; text outside 0..4294967295 is refused.

#include <QAbstractSpinBox>

#include "gui/gui_export.h"

namespace analyzer {
class Timesteps;
}  // namespace analyzer

namespace gui::internal {

class GUI_EXPORT TimestepSpinBox : public QAbstractSpinBox {
  Q_OBJECT

 public:
  explicit TimestepSpinBox(QWidget* parent = nullptr);

  // Binds the box to `timesteps` (kept, not owned); the range becomes first..last (0..0 when empty).
  void setTimesteps(const analyzer::Timesteps* timesteps);

  qint64 value() const { return value_; }
  // Clamps to the range and shows the plain decimal value.
  void setValue(qint64 value);
  qint64 minimum() const { return minimum_; }
  qint64 maximum() const { return maximum_; }
  void setRange(qint64 minimum, qint64 maximum);

  QValidator::State validate(QString& text, int& pos) const override;
  void fixup(QString& text) const override;
  void stepBy(int steps) override;

 signals:
  void valueChanged(qint64 value);

 protected:
  StepEnabled stepEnabled() const override;

 private:
  bool bound() const;
  // The position of the listed timestep nearest to `value`; a tie picks the lower one.
  std::size_t nearestIndex(qint64 value) const;
  void commitText();

  const analyzer::Timesteps* timesteps_ = nullptr;
  qint64 value_ = 0;
  qint64 minimum_ = 0;
  qint64 maximum_ = 99;
};

}  // namespace gui::internal
