// What a test starts to answer dialogs ends with the test function (or data row)
// that started it: a poller or a queued step left waiting for a dialog that never
// came does not act on a later function's dialog, where the references its lambda
// holds would point into a returned function's frame.

#include <QDialog>
#include <QTimer>

#include "gui_test.h"
#include "views_support.h"

using views_test::ModalDriver;

class WatchersTest : public QObject {
  Q_OBJECT

  int lateActions_ = 0;  // what the watchers left waiting did after their function had returned

  // A poller and a queued step for a dialog that does not come while this frame lives; like
  // the tests' own, they hold a reference to one of its locals.
  void leaveWatchersWaiting() {
    int seen = 0;
    gui_test::whenModal<QDialog>([this, &seen](QDialog* dialog) {
      ++seen;
      ++lateActions_;
      dialog->reject();
    });
    ModalDriver::instance().then([this, &seen](QWidget* dialog) {
      ++seen;
      ++lateActions_;
      static_cast<QDialog*>(dialog)->reject();
    });
  }

 private slots:
  void theFirstFunctionLeavesWatchersWaiting() {
    leaveWatchersWaiting();
    QCOMPARE(gui_test::livePollers(), 1);
    QVERIFY(!ModalDriver::instance().idle());
  }

  // Each row meets what the one before it left, then leaves its own for the next.
  void laterDialogsAreLeftToTheirOwnFunction_data() {
    QTest::addColumn<QString>("answeredBy");
    QTest::newRow("its own poller") << "poller";
    QTest::newRow("its own queued step") << "step";
    QTest::newRow("a timer") << "timer";
  }
  void laterDialogsAreLeftToTheirOwnFunction() {
    QFETCH(QString, answeredBy);
    QDialog dialog;
    int answered = 0;
    if (answeredBy == "poller") {
      gui_test::whenModal<QDialog>([&](QDialog* shown) {
        ++answered;
        shown->accept();
      });
    } else if (answeredBy == "step") {
      ModalDriver::instance().then([&](QWidget* shown) {
        ++answered;
        static_cast<QDialog*>(shown)->accept();
      });
    } else {
      QTimer::singleShot(300, &dialog, [&] {
        ++answered;
        dialog.accept();
      });
    }
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(answered, 1);
    QCOMPARE(lateActions_, 0);
    QTRY_COMPARE(gui_test::livePollers(), 0);
    QTRY_VERIFY(ModalDriver::instance().idle());
    leaveWatchersWaiting();
  }
};

NIVAREL_GUI_TEST_MAIN(WatchersTest)
#include "watchers_test.moc"
