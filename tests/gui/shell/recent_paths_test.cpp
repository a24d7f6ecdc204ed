// Recent projects in File > Open and in the start dialog, in each of the four styles: a deep
// path shows elided in its middle, keeping its file name, with the whole path as its tooltip; a
// short one shows whole; what is stored, and what choosing an entry uses, is the whole path.
// Screenshots: build/screenshots/recent_menu_<style>.png and start_dialog_recent_<style>.png.

#include <QListWidget>
#include <QMenu>

#include "gui/histories.h"
#include "gui/qss.h"
#include "gui/widgets/mainwindow.h"
#include "gui/widgets/start_project_widget.h"
#include "shell_test_support.h"
#include "shown_text_support.h"

using namespace gui::internal;

namespace {

using shell_test::kEllipsis;

void setHistory(const QStringList& paths) {
  for (const QString& path : Histories::instance().recentProjects()) (void)Histories::instance().remove(path);
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) (void)Histories::instance().insert(*it);
}

// A project file about 400 characters deep under the test's root, and one whose path is short
// wherever the test runs (the test's root may itself be deep): the lists show a stored path
// whether or not its file is still there.
QStringList projectFiles() {
  QString folder = gui_test::makeFolder("recent-paths");
  while (folder.size() < 370) folder += QStringLiteral("/results_of_the_burn_series_%1").arg(folder.size());
  QDir().mkpath(folder);
  const QString deep = folder + "/cellulose_pyrolysis_2000K.nvk";
  gui_test::writeFile(deep, "x");
  return {deep, QStringLiteral("/projects/short.nvk")};
}

}  // namespace

class RecentPathsTest : public QObject {
  Q_OBJECT

 private slots:
  void deepPathsKeepTheirFileNameInEveryStyle_data() { shown_text::addStyleRows(); }

  void deepPathsKeepTheirFileNameInEveryStyle() {
    QFETCH(int, style);
    const QString name = QTest::currentDataTag();
    QSS::refreshAndUpdateSettings(static_cast<QSS::Style>(style));
    const QStringList paths = projectFiles();
    QVERIFY(paths[0].size() >= 400);
    setHistory(paths);
    MainWindow window;
    window.resize(1280, 800);
    window.show();

    window.rebuildRecentProjectsMenu();
    QMenu* menu = window.recentMenu();
    const QList<QAction*> entries = menu->actions().mid(2);
    QCOMPARE(entries.size(), 2);
    for (int i = 0; i < 2; ++i) {
      const QString shown = QString(entries[i]->text()).replace("&&", "&");
      const QString fault = shell_test::recentPathFault(shown, paths[i]);
      QVERIFY2(fault.isEmpty(), qPrintable(fault));
      QCOMPARE(entries[i]->toolTip(), paths[i]);
    }
    QVERIFY(entries[0]->text().contains(kEllipsis));
    QCOMPARE(entries[1]->text(), paths[1]);
    QVERIFY(menu->toolTipsVisible());
    menu->popup(window.mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY2(menu->width() < 1280, qPrintable(QString::number(menu->width())));
    shell_test::screenshot(menu, "recent_menu_" + name);
    menu->hide();

    auto* dialog = new StartProjectPanel(&window);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* list = dialog->findChild<QListWidget*>("recentProjectListWidget");
    QCOMPARE(list->count(), 2);
    for (const int width : {dialog->width(), 520}) {
      dialog->resize(width, dialog->height());
      QCoreApplication::processEvents();
      for (int i = 0; i < 2; ++i) {
        const QListWidgetItem* item = list->item(i);
        const QString fault = shell_test::recentPathFault(item->text(), paths[i]);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(list->fontMetrics().horizontalAdvance(item->text()) <= list->viewport()->width(),
                 qPrintable(item->text()));
        QCOMPARE(item->toolTip(), paths[i]);
      }
      QVERIFY(list->item(0)->text().contains(kEllipsis));
      if (width != 520) shell_test::screenshot(dialog, "start_dialog_recent_" + name);
    }
    emit list->itemDoubleClicked(list->item(0));  // the entry puts its whole path in the field
    QCOMPARE(dialog->findChild<QLineEdit*>("projectPathLineEdit")->text(), paths[0]);
    QCOMPARE(Histories::instance().recentProjects(), paths);
    dialog->close();
  }
};

NIVAREL_GUI_TEST_MAIN(RecentPathsTest)
#include "recent_paths_test.moc"
