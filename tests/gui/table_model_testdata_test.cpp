// The result table models on every table of a real run of the engine on the
// shared species file, checked by Qt's model tester.

#include "table_models_support.h"
#include "views_support.h"

class TableModelTestdataTest : public QObject {
  Q_OBJECT

 private slots:
  void everyTableOfTheSharedRunPassesTheModelTester() {
    views_test::prepareSpeciesProject(NIVAREL_SHARED_TESTDATA "/species/s1.species.out",
                                      gui_test::makeFolder("models"), "s1");
    gui::internal::TaskInitThread init;
    QVERIFY(views_test::runToCompletion(init));
    gui::internal::TaskProcessThread process;
    QVERIFY(views_test::runToCompletion(process));
    QCOMPARE(process.status().to_string(), std::string("[0]"));
    views_test::testEveryModel(AnalyzerTableResults());
  }
};

NIVAREL_GUI_TEST_MAIN(TableModelTestdataTest)
#include "table_model_testdata_test.moc"
