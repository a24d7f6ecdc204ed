// Every text the GUI's sources and forms give to Qt's translation has a
// finished Chinese entry in resources/translations/nivarel_zh_CN.ts: Qt's
// lupdate collects the texts into a temporary catalogue, and the test lists
// each one the Chinese catalogue lacks or leaves unfinished. A text never
// given to the translation is invisible to lupdate: the result views are
// therefore also built in Chinese and read as a user reads them.

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTranslator>
#include <QXmlStreamReader>

#include "gui/plot/plot_widget.h"
#include "gui/table/result_table_widgets.h"
#include "gui/widgets/stacked_area_widget.h"
#include "gui_test.h"

namespace {

struct Message {
  QString where;  // "file:line" of the first use, for the report
  bool finished = false;
};

// Messages by "context | source", with the comment when there is one.
using Catalogue = QMap<QString, Message>;

QString keyOf(const QString& context, const QString& source, const QString& comment) {
  return context + " | " + source + (comment.isEmpty() ? QString() : " (" + comment + ")");
}

// A translation is finished when it is not marked otherwise and holds text (every form of a plural).
bool isFinished(const QXmlStreamAttributes& attributes, const QStringList& forms) {
  const QStringView type = attributes.value(QLatin1String("type"));
  if (type == QLatin1String("unfinished") || type == QLatin1String("vanished") ||
      type == QLatin1String("obsolete"))
    return false;
  if (forms.isEmpty()) return false;
  for (const QString& form : forms) {
    if (form.trimmed().isEmpty()) return false;
  }
  return true;
}

Catalogue readCatalogue(const QString& path, QString* error) {
  Catalogue catalogue;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = "cannot open " + path;
    return catalogue;
  }
  QXmlStreamReader xml(&file);
  QString context, source, comment, where;
  bool plural = false;
  bool finished = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
      catalogue.insert(keyOf(context, source, comment), {where, finished});
      continue;
    }
    if (!xml.isStartElement()) continue;
    const QStringView name = xml.name();
    if (name == QLatin1String("name")) {
      context = xml.readElementText();
    } else if (name == QLatin1String("message")) {
      plural = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
      source.clear();
      comment.clear();
      where.clear();
      finished = false;
    } else if (name == QLatin1String("location")) {
      if (where.isEmpty()) {
        const QString file = QFileInfo(path).dir().absoluteFilePath(
            xml.attributes().value(QLatin1String("filename")).toString());
        where = QDir(NIVAREL_SOURCE_DIR).relativeFilePath(file) + ":" +
                xml.attributes().value(QLatin1String("line")).toString();
      }
    } else if (name == QLatin1String("source")) {
      source = xml.readElementText();
    } else if (name == QLatin1String("comment")) {
      comment = xml.readElementText();
    } else if (name == QLatin1String("translation")) {
      const QXmlStreamAttributes attributes = xml.attributes();
      QStringList forms;
      if (plural) {
        while (xml.readNextStartElement()) forms << xml.readElementText();
      } else {
        forms << xml.readElementText();
      }
      finished = isFinished(attributes, forms);
    }
  }
  if (xml.hasError())
    *error = path + ": " + xml.errorString() + " at line " + QString::number(xml.lineNumber());
  return catalogue;
}

QString lupdate() {
  const QString besideQt = QLibraryInfo::path(QLibraryInfo::BinariesPath) + "/lupdate";
  if (QFile::exists(besideQt)) return besideQt;
  return QStandardPaths::findExecutable("lupdate");
}

const QString kChinese = NIVAREL_SOURCE_DIR "/resources/translations/nivarel_zh_CN.ts";

// The texts a widget tree shows of its own: window titles, labels, buttons, placeholders,
// actions and plot axes. Table headers and cells are the engine's data and not looked at.
void collectShownTexts(QWidget* root, QStringList& texts) {
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* widget : widgets) {
    if (widget->isWindow()) texts << widget->windowTitle();
    if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) texts << edit->placeholderText();
    for (QAction* action : widget->actions()) texts << action->text();
    if (auto* plot = qobject_cast<QCustomPlot*>(widget)) {
      for (QCPAxis* axis : plot->axisRect()->axes()) {
        if (axis->visible()) texts << axis->label();
      }
    }
  }
}

bool holdsChinese(const QString& text) {
  return std::any_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

}  // namespace

class TranslationCompletenessTest : public QObject {
  Q_OBJECT

 private slots:
  void everyTranslatableTextHasAFinishedChineseEntry() {
    const QString tool = lupdate();
    QVERIFY2(!tool.isEmpty(), "Qt's lupdate (package qt6-l10n-tools) is not installed");
    const QString extracted = gui_test::makeFolder("lupdate") + "/extracted.ts";
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, {"-silent", "-no-obsolete", "-locations", "absolute", NIVAREL_SOURCE_DIR "/gui/src",
                         NIVAREL_SOURCE_DIR "/gui/include", "-ts", extracted});
    QVERIFY2(process.waitForFinished(120000), "lupdate did not finish");
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             process.readAll().constData());

    QString error;
    const Catalogue sources = readCatalogue(extracted, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(sources.size() > 400, qPrintable(QString("lupdate found only %1 texts").arg(sources.size())));
    const Catalogue chinese = readCatalogue(kChinese, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QStringList gaps;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
      const auto entry = chinese.constFind(it.key());
      if (entry == chinese.cend()) {
        gaps << "missing: " + it.key() + "  [" + it->where + "]";
      } else if (!entry->finished) {
        gaps << "unfinished: " + it.key() + "  [" + it->where + "]";
      }
    }
    for (const QString& gap : gaps) qWarning("%s", qPrintable(gap));
    QVERIFY2(gaps.isEmpty(), qPrintable(QString("%1 texts lack a finished Chinese entry in %2 (listed above)")
                                            .arg(gaps.size())
                                            .arg(kChinese)));
  }

  // The result area and its pages in Chinese, with their plots, the tables' plot windows and
  // the Plot entry of a table header: no text of their own is left in English. The application's
  // name and the mass curves' symbols TG and DTG read the same in both languages.
  void resultViewsShowEveryTextInChinese() {
    QTranslator translator;
    QVERIFY(translator.load(gui_test::appPath() + "/resources/translations/nivarel_zh_CN.qm"));
    QCoreApplication::installTranslator(&translator);
    QStringList texts;
    {
      gui::internal::StackedWidget area;
      area.createProjectWidgets();
      collectShownTexts(&area, texts);
      for (int page = 0; page < area.count(); ++page) {
        if (auto* plottable = dynamic_cast<gui::internal::PlottableTableWidget*>(area.widget(page))) {
          collectShownTexts(plottable->getPlotWidget(), texts);
        }
      }
      auto* molecules = static_cast<gui::internal::MoleculesTableWidget*>(
          area.pageOf(gui::internal::ResultItemType::MoleculesTable));
      auto table = std::make_shared<analyzer::UIntTable>();
      table->headers.values = {"C2H4"};
      molecules->tableModel()->setTable(table);
      for (const QList<QAction*>& group : molecules->getHeaderView()->getActions(0)) {
        for (QAction* action : group) texts << action->text();
      }
    }
    QCoreApplication::removeTranslator(&translator);
    const QStringList symbols = {"Nivarel-Lesk", "TG", "DTG"};
    QStringList english;
    for (const QString& text : texts) {
      if (!text.isEmpty() && !holdsChinese(text) && !symbols.contains(text)) english << text;
    }
    english.removeDuplicates();
    QVERIFY2(english.isEmpty(), qPrintable("left in English: " + english.join(", ")));
  }

  // Entries for texts lupdate cannot see (contexts given at run time) must be finished too.
  void everyChineseEntryIsFinished() {
    QString error;
    const Catalogue chinese = readCatalogue(kChinese, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList unfinished;
    for (auto it = chinese.cbegin(); it != chinese.cend(); ++it) {
      if (!it->finished) unfinished << it.key();
    }
    for (const QString& entry : unfinished) qWarning("unfinished: %s", qPrintable(entry));
    QVERIFY2(unfinished.isEmpty(),
             qPrintable(QString("%1 unfinished entries (listed above)").arg(unfinished.size())));
  }
};

NIVAREL_GUI_TEST_MAIN(TranslationCompletenessTest)
#include "translation_completeness_test.moc"
