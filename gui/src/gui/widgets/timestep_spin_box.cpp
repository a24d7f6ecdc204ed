/*
 * Lets the user type or step through a sorted list of timesteps, or plain integers while no list
 * is bound. Typed text is judged by validate(), and when editing ends commitText() repairs it
 * through fixup() if needed and passes the number to setValue(). Stepping moves by list position
 * and ends in setValue() too, which clamps, rewrites the editor and signals changes. The list must
 * be ascending, because its ends serve as the range and lookups use binary search.
 */
#include "gui/widgets/timestep_spin_box.h"

#include <QLineEdit>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "analyzer/simulator.h"

namespace gui::internal {

namespace {

constexpr qint64 kLargestTimestep = UINT32_MAX;

// A base-10 integer within the unsigned 32-bit range, or nothing.
std::optional<qint64> parseTimestep(const QString& text) {
  bool ok = false;
  const qint64 number = text.toLongLong(&ok, 10);
  if (!ok || number < 0 || number > kLargestTimestep) return std::nullopt;
  return number;
}

}  // namespace

TimestepSpinBox::TimestepSpinBox(QWidget* parent) : QAbstractSpinBox(parent) {
  lineEdit()->setText(QString::number(value_));
  connect(this, &QAbstractSpinBox::editingFinished, this, &TimestepSpinBox::commitText);
}

bool TimestepSpinBox::bound() const { return timesteps_ && !timesteps_->empty(); }

// Only the pointer is stored, so the list must outlive the binding. Rebinding can emit
// valueChanged, since setRange() clamps the current value again.
void TimestepSpinBox::setTimesteps(const analyzer::Timesteps* timesteps) {
  timesteps_ = timesteps;
  if (!bound()) {
    setRange(0, 0);
  } else {
    setRange(timesteps_->front(), timesteps_->back());
  }
}

void TimestepSpinBox::setRange(qint64 minimum, qint64 maximum) {
  minimum_ = minimum;
  // std::clamp needs ordered bounds, so an inverted range collapses: 5..2 becomes 5..5.
  maximum_ = std::max(minimum, maximum);
  setValue(value_);
}

void TimestepSpinBox::setValue(qint64 value) {
  const qint64 clamped = std::clamp(value, minimum_, maximum_);
  const bool changed = clamped != value_;
  value_ = clamped;
  // Rewritten even when the value is unchanged, so that leftover typed text gives way to the
  // number in force.
  lineEdit()->setText(QString::number(value_));
  update();
  if (changed) emit valueChanged(value_);
}

// Needs a bound, non-empty list. With 10, 20, 40 and value 33, the search finds 40; up is 7 and
// down 13, so index 2 wins. Value 30 ties at 10 and gives index 1. Values past the end give the
// last index.
std::size_t TimestepSpinBox::nearestIndex(qint64 value) const {
  const auto& values = timesteps_->values;
  const auto target = static_cast<std::uint32_t>(std::clamp<qint64>(value, 0, kLargestTimestep));
  const auto found = std::lower_bound(values.begin(), values.end(), target);
  if (found == values.end()) return values.size() - 1;
  const auto position = static_cast<std::size_t>(found - values.begin());
  if (position == 0 || *found == target) return position;
  const qint64 up = static_cast<qint64>(*found) - value;
  const qint64 down = value - static_cast<qint64>(values[position - 1]);
  return up < down ? position : position - 1;
}

void TimestepSpinBox::stepBy(int steps) {
  if (!bound()) {
    setValue(value_ + steps);
    return;
  }
  const auto last = static_cast<qint64>(timesteps_->size()) - 1;
  const qint64 index = std::clamp<qint64>(static_cast<qint64>(nearestIndex(value_)) + steps, 0, last);
  setValue((*timesteps_)[static_cast<std::size_t>(index)]);
}

QAbstractSpinBox::StepEnabled TimestepSpinBox::stepEnabled() const {
  StepEnabled enabled = StepNone;
  if (value_ < maximum_) enabled |= StepUpEnabled;
  if (value_ > minimum_) enabled |= StepDownEnabled;
  return enabled;
}

QValidator::State TimestepSpinBox::validate(QString& text, int&) const {
  const auto number = parseTimestep(text);
  if (!number) return QValidator::Invalid;
  if (!bound()) {
    if (*number > maximum_) return QValidator::Invalid;
    return *number < minimum_ ? QValidator::Intermediate : QValidator::Acceptable;
  }
  if (*number < timesteps_->front() || *number > timesteps_->back()) return QValidator::Invalid;
  const auto& values = timesteps_->values;
  // An unlisted number within the range stays Intermediate, so typing can go on and fixup() can
  // later snap it to the nearest entry.
  return std::binary_search(values.begin(), values.end(), static_cast<std::uint32_t>(*number))
             ? QValidator::Acceptable
             : QValidator::Intermediate;
}

void TimestepSpinBox::fixup(QString& text) const {
  const auto number = parseTimestep(text);
  if (!bound()) {
    text = QString::number(number ? std::clamp(*number, minimum_, maximum_) : value_);
    return;
  }
  // Unreadable text falls back to the first timestep here, but to the current value when unbound.
  if (!number) {
    text = QString::number(timesteps_->front());
    return;
  }
  text = QString::number((*timesteps_)[nearestIndex(*number)]);
}

void TimestepSpinBox::commitText() {
  QString text = this->text();
  int pos = 0;
  if (validate(text, pos) != QValidator::Acceptable) fixup(text);
  const auto number = parseTimestep(text);
  setValue(number ? *number : value_);
}

}  // namespace gui::internal
