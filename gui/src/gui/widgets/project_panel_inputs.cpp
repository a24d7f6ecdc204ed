/*
 * Turns the raw text of the project dialogs' fields into checked values. A refused number comes
 * back as an empty optional and a refused symbol as a red mark, so the caller decides what to tell
 * the user.
 */
#include "gui/widgets/project_panel_inputs.h"

#include <QLineEdit>
#include <QObject>
#include <QRegularExpression>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <cmath>

#include "analyzer/exports.h"
#include "gui/widgets/timestep_spin_box.h"
#include "nuclid/atoms.h"

namespace gui::internal {

QString pathOf(const QLineEdit* field) { return field->text().trimmed(); }

void markField(QLineEdit* field, const QString& reason) {
  field->setStyleSheet(reason.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 1px solid red; }"));
  field->setToolTip(reason);
}

QStringList atomParts(const QString& text) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return text.split(blanks, Qt::SkipEmptyParts);
}

// For "C Xx Yy" the mark names Xx and Yy and the result is false. An empty field clears the mark
// but still returns false, since a project needs atoms.
bool checkAtomField(QLineEdit* field) {
  const QStringList parts = atomParts(field->text());
  QStringList refused;
  for (const QString& part : parts) {
    if (atoms::canonicalizeSymbol(part.toStdString()).empty()) refused << part;
  }
  QString reason;
  if (refused.size() == 1) {
    reason = QObject::tr("%1 is not an element symbol").arg(refused.first());
  } else if (!refused.isEmpty()) {
    reason = QObject::tr("%1 are not element symbols").arg(refused.join(QStringLiteral(", ")));
  }
  markField(field, reason);
  return !parts.isEmpty() && refused.isEmpty();
}

std::optional<std::uint32_t> parseUnsigned(const QString& text) {
  if (text.isEmpty()) return 0u;
  bool ok = false;
  const qulonglong value = text.toULongLong(&ok, 10);
  // The text is parsed as 64 bits, so the 32-bit limit is checked here: 4294967295 passes and
  // 4294967296 is refused.
  if (!ok || value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::optional<float> parseTemperature(const QString& text) {
  if (text.isEmpty()) return 0.0f;
  bool ok = false;
  const float value = text.toFloat(&ok);
  // toFloat accepts words such as "nan" and "inf", which must not reach the engine as
  // temperatures.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

void bindTimestepBoxes(TimestepSpinBox* start, TimestepSpinBox* end, QSpinBox* interval,
                       const analyzer::Timesteps& timesteps) {
  if (timesteps.empty()) return;
  start->setTimesteps(&timesteps);
  start->setValue(timesteps.front());
  end->setTimesteps(&timesteps);
  end->setValue(timesteps.back());
  const int count = static_cast<int>(std::min<std::size_t>(timesteps.size(), INT32_MAX));
  // The step cannot exceed the distance between first and last entry: five timesteps allow 1 to 4,
  // a single one only 0.
  interval->setRange(count > 1 ? 1 : 0, count > 1 ? count - 1 : 0);
}

}  // namespace gui::internal
