// The timestep box through its validation, fixup and stepping, unbound and
// bound to timestep lists, including values beyond the signed 32-bit range.

#include <QLineEdit>
#include <QTest>
#include <QValidator>

#include "analyzer/simulator.h"
#include "gui/widgets/timestep_spin_box.h"
#include "gui_test.h"

using gui::internal::TimestepSpinBox;

namespace {

// Checks how a TimestepSpinBox treats typed text and steps once it is given a list of allowed
// timesteps. The small helpers build such a list and turn the box's in-place validate and fixup
// calls into plain return values. Each test declares its list before the box and hands it over by
// address, so the list outlives the box. The tests agree on one scheme: listed values are
// Acceptable, unlisted ones inside the range Intermediate, everything else Invalid, and fixup
// picks the nearest entry.
analyzer::Timesteps list(std::initializer_list<quint32> values) {
  analyzer::Timesteps timesteps;
  for (const quint32 value : values) timesteps.emplace_back(value);
  return timesteps;
}

QValidator::State validated(const TimestepSpinBox& box, QString text) {
  int pos = 0;
  return box.validate(text, pos);
}

// fixup rewrites its argument, so the by-value copy is edited and returned, and callers can pass
// literals.
QString fixed(const TimestepSpinBox& box, QString text) {
  box.fixup(text);
  return text;
}

}  // namespace

// Lets the state serve as a column type of the data-driven test.
Q_DECLARE_METATYPE(QValidator::State)

class TimestepSpinBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void validateAndFixupAgainstTheList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QValidator::State>("state");
    QTest::addColumn<QString>("fixedText");
    QTest::newRow("listed") << "200" << QValidator::Acceptable << "200";
    // 300 is 100 away from both 200 and 400, so the lower wins; 301 is 101 from 200 but 99 from
    // 400, so it goes up.
    QTest::newRow("tie takes the lower") << "300" << QValidator::Intermediate << "200";
    QTest::newRow("nearer upper") << "301" << QValidator::Intermediate << "400";
    QTest::newRow("below the first") << "50" << QValidator::Invalid << "100";
    QTest::newRow("above the last") << "450" << QValidator::Invalid << "400";
    // Text that is no number, or a number under the minimum, is fixed to the first entry. A lone 1
    // is Invalid although it could be the start of 100.
    QTest::newRow("lone digit") << "1" << QValidator::Invalid << "100";
    QTest::newRow("empty") << "" << QValidator::Invalid << "100";
    QTest::newRow("letters") << "abc" << QValidator::Invalid << "100";
    QTest::newRow("negative") << "-100" << QValidator::Invalid << "100";
  }
  void validateAndFixupAgainstTheList() {
    QFETCH(QString, text);
    QFETCH(QValidator::State, state);
    QFETCH(QString, fixedText);
    const analyzer::Timesteps timesteps = list({100, 200, 400});
    TimestepSpinBox box;
    box.setTimesteps(&timesteps);
    QCOMPARE(box.minimum(), 100);
    QCOMPARE(box.maximum(), 400);
    QCOMPARE(validated(box, text), state);
    QCOMPARE(fixed(box, text), fixedText);
  }

  void stepsFromTheNearestTimestepAndClamps() {
    const analyzer::Timesteps timesteps = list({100, 200, 400, 800, 1600});
    TimestepSpinBox box;
    box.setTimesteps(&timesteps);
    box.setValue(300);  // not listed: steps start from its nearest timestep, 200
    QCOMPARE(box.value(), 300);
    box.stepBy(1);
    QCOMPARE(box.value(), 400);
    box.setValue(300);
    box.stepBy(-1);
    QCOMPARE(box.value(), 100);
    box.stepBy(-1);
    QCOMPARE(box.value(), 100);
    // Ten steps from 100 would run past the five entries, so the box stops at the last, 1600.
    box.stepBy(10);
    QCOMPARE(box.value(), 1600);
    box.stepBy(1);
    QCOMPARE(box.value(), 1600);
  }

  void committedTextSnapsToTheList() {
    const analyzer::Timesteps timesteps = list({100, 200, 400});
    TimestepSpinBox box;
    box.setTimesteps(&timesteps);
    box.setValue(100);
    // Setting the text from code raises no editingFinished, so the test emits it by hand to
    // trigger the commit.
    box.findChild<QLineEdit*>()->setText("301");
    emit box.editingFinished();
    QCOMPARE(box.value(), 400);
    QCOMPARE(box.text(), QString("400"));
  }

  // Values above 2147483647 are kept by the engine; the box steps through them unchanged.
  void timestepsBeyondTheSigned32BitRange() {
    const analyzer::Timesteps timesteps = list({2147483000u, 2147483647u, 2147484000u, 4294967295u});
    TimestepSpinBox box;
    box.setTimesteps(&timesteps);
    QCOMPARE(box.minimum(), 2147483000);
    QCOMPARE(box.maximum(), 4294967295);
    box.setValue(timesteps.back());
    QCOMPARE(box.text(), QString("4294967295"));
    QList<qint64> seen;
    box.setValue(timesteps.front());
    // The value is read before each step, so the fourth step is taken on the last entry and must
    // not wrap or fail.
    for (int i = 0; i < 4; ++i, box.stepBy(1)) seen << box.value();
    QCOMPARE(seen, (QList<qint64>{2147483000, 2147483647, 2147484000, 4294967295}));
    QCOMPARE(validated(box, "4294967295"), QValidator::Acceptable);
    // One more than the largest unsigned 32-bit value lies above the list's maximum.
    QCOMPARE(validated(box, "4294967296"), QValidator::Invalid);
    QCOMPARE(validated(box, "2147484001"), QValidator::Intermediate);
    // 3000000000 is 852516000 above 2147484000 but 1294967295 below the last entry, so the lower
    // one is nearer.
    QCOMPARE(fixed(box, "3000000000"), QString("2147484000"));
  }

  void unboundAndEmptyListsBehaveAsAnIntegerBox() {
    TimestepSpinBox box;
    QCOMPARE(box.maximum(), 99);
    QCOMPARE(validated(box, "42"), QValidator::Acceptable);
    QCOMPARE(validated(box, "abc"), QValidator::Invalid);
    QCOMPARE(validated(box, "100"), QValidator::Invalid);
    box.stepBy(5);
    QCOMPARE(box.value(), 5);

    const analyzer::Timesteps empty;
    // An empty list narrows the range to 0..0, which pulls the earlier value 5 back to 0.
    box.setTimesteps(&empty);
    QCOMPARE(box.minimum(), 0);
    QCOMPARE(box.maximum(), 0);
    QCOMPARE(box.value(), 0);
    box.stepBy(3);
    QCOMPARE(box.value(), 0);

    const analyzer::Timesteps single = list({500});
    box.setTimesteps(&single);
    box.setValue(500);
    QCOMPARE(validated(box, "500"), QValidator::Acceptable);
    // With a single entry there is no gap to be Intermediate in: 501 is already above the maximum.
    QCOMPARE(validated(box, "501"), QValidator::Invalid);
    box.stepBy(1);
    QCOMPARE(box.value(), 500);
  }
};

NIVAREL_GUI_TEST_MAIN(TimestepSpinBoxTest)
#include "timestep_spin_box_test.moc"
