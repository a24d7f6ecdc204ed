#pragma once
// What the species and bonds project dialogs read from their fields alike: paths, atom
// symbols, optional numbers, and the timestep boxes bound to the engine's timesteps.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QLineEdit;
class QSpinBox;

namespace analyzer {
class Timesteps;
}

namespace gui::internal {

class TimestepSpinBox;

// The path a path field holds: its text less surrounding blanks. The field's check and the
// engine both take this text.
QString pathOf(const QLineEdit* field);
// Marks a refused field in red with `reason` as its tooltip; an empty reason clears the mark.
void markField(QLineEdit* field, const QString& reason);
// The symbols of an atom field, split at blanks.
QStringList atomParts(const QString& text);
// Whether an atom field holds symbols, each one an element's; parts that are none are named
// in the field's mark (an empty field is not marked).
bool checkAtomField(QLineEdit* field);
// An unsigned 32-bit number in base 10; empty text is 0.
std::optional<std::uint32_t> parseUnsigned(const QString& text);
// A finite 32-bit float; empty text is 0.
std::optional<float> parseTemperature(const QString& text);
// Binds the start and end boxes to `timesteps` at its first and last value and sizes the
// interval box to the list; nothing changes for an empty list.
void bindTimestepBoxes(TimestepSpinBox* start, TimestepSpinBox* end, QSpinBox* interval,
                       const analyzer::Timesteps& timesteps);

}  // namespace gui::internal
