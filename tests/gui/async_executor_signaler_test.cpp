// The asynchronous executor signaller delivers across threads, queued.

#include <QThread>

#include "gui/async_executor_signaler.h"
#include "gui_test.h"

// Emits the three signals from a worker thread and checks that they arrive in order on the thread
// that owns the test object.
class AsyncExecutorSignalerTest : public QObject {
  Q_OBJECT

 private slots:
  void signalsReachAnotherThreadQueued() {
    gui::internal::AsyncExecutorSignaler signaler;
    QStringList received;
    bool onGuiThread = true;
    auto note = [&](const QString& what) {
      // One delivery on a wrong thread turns the flag false for good, so a later correct one
      // cannot hide it.
      onGuiThread = onGuiThread && QThread::currentThread() == thread();
      received << what;
    };
    connect(&signaler, &gui::internal::AsyncExecutorSignaler::started, this, [&] { note("started"); });
    connect(&signaler, &gui::internal::AsyncExecutorSignaler::finished, this,
            [&](const QVariant& result) { note("finished " + result.toString()); });
    connect(&signaler, &gui::internal::AsyncExecutorSignaler::errorOccurred, this,
            [&](const QString& error) { note("error " + error); });
    // The receiver `this` lives in another thread than the one emitting, so the default connection
    // type queues each call.
    std::unique_ptr<QThread> worker(QThread::create([&] {
      emit signaler.started();
      emit signaler.finished(QVariant(42));
      emit signaler.errorOccurred("disk full");
    }));
    worker->start();
    worker->wait();
    // wait() runs no event loop, so the queued calls arrive only while this check spins it.
    QTRY_COMPARE(received, (QStringList{"started", "finished 42", "error disk full"}));
    QVERIFY(onGuiThread);
  }
};

NIVAREL_GUI_TEST_MAIN(AsyncExecutorSignalerTest)
#include "async_executor_signaler_test.moc"
