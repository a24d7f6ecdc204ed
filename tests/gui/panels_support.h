#pragma once
// Helpers of the project panel tests: the element library, species fixtures,
// waiting for an initialisation and saving screenshots.

#include <QDir>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>

#include <initializer_list>

#include "gui_test.h"
#include "nuclid/atoms.h"

namespace panels_test {

inline bool loadElements() { return atoms::depository::load(NIVAREL_BIN_DIR "/data/atoms/atoms.pb"); }

inline QString cellulose() { return QStringLiteral(NIVAREL_SOURCE_DIR "/examples/cellulose.species.out"); }

// A species file of C6H10O5 molecules at the given timesteps.
inline QString writeSpecies(const QString& path, std::initializer_list<quint64> timesteps) {
  QByteArray text;
  for (const quint64 timestep : timesteps) {
    text += "#  Timestep    No_Moles    No_Specs     C6H10O5\n";
    text += "  " + QByteArray::number(timestep) + "          2           1          2\n";
  }
  gui_test::writeFile(path, text);
  return path;
}

// Waits for the panel's initialisation to end; a panel that closes itself then is deleted on close.
template <typename Panel>
bool waitForInitialization(const QPointer<Panel>& panel) {
  for (int waited = 0; panel && panel->isInitializing() && waited < 120000; waited += 10) QTest::qWait(10);
  QTest::qWait(20);
  return !panel || !panel->isInitializing();
}

inline void screenshot(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(NIVAREL_BIN_DIR "/../screenshots");
  QDir().mkpath(folder);
  widget->grab().save(folder + "/" + name + ".png");
}

}  // namespace panels_test
