// How Qt texts and the GUI's own types read in log lines.

#include <fmt/format.h>

#include "gui/formatters.h"
#include "gui_test.h"

using gui::internal::GuiStatus;
using gui::internal::StatusOrString;

// The formatting is done while the data rows are built; the test function merely compares the two
// texts of a row. Byte arrays have a separate test because their content need not be valid text
// and would not survive a QString column.
class FormattersTest : public QObject {
  Q_OBJECT

 private slots:
  void typesFormatAsTheirText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("success status") << QString::fromStdString(fmt::format("{}", GuiStatus())) << "[true]";
    QTest::newRow("failed status") << QString::fromStdString(
                                          fmt::format("{}", gui::internal::failure("no space")))
                                   << "[false] no space";
    // A status-or-value prints the bare value, and in the next row the bare message, without the
    // [true] or [false] that a plain status puts in front.
    QTest::newRow("status or value") << QString::fromStdString(
                                            fmt::format("{}", StatusOrString(QString::fromUtf8("2.1.6 ✓"))))
                                     << "2.1.6 ✓";
    QTest::newRow("status or failure")
        << QString::fromStdString(fmt::format("{}", StatusOrString(gui::internal::failure("not found"))))
        << "not found";
    QTest::newRow("qt text as utf-8") << QString::fromStdString(fmt::format("{}", QString::fromUtf8("碳 ×2")))
                                      << QString::fromUtf8("碳 ×2");
    // The name has 10 characters, so a width of 12 puts two blanks before it.
    QTest::newRow("project type right aligned")
        << QString::fromStdString(fmt::format("{:>12}", analyzer::ProjectType::BondsReaxc)) << "  BondsReaxc";
    // A value without a name gives empty text, not an exception or a number.
    QTest::newRow("project type outside the table")
        << QString::fromStdString(fmt::format("[{}]", static_cast<analyzer::ProjectType>(7))) << "[]";
    QTest::newRow("qt text with precision")
        << QString::fromStdString(fmt::format("{:.3}", QString("abcdef"))) << "abc";
  }
  void typesFormatAsTheirText() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
  }

  void byteArraysAreWrittenByteForByte() {
    // The length is passed explicitly because the second byte is NUL, where a plain C string would
    // end after one byte. 0xFF is not valid in UTF-8, so a conversion on the way would change the
    // result.
    const QByteArray bytes("\xff\x00\x41\xc3", 4);
    QCOMPARE(fmt::format("{}", bytes), std::string("\xff\x00\x41\xc3", 4));
    QCOMPARE(fmt::format("<{}>", QByteArray()), std::string("<>"));
  }
};

NIVAREL_GUI_TEST_MAIN(FormattersTest)
#include "formatters_test.moc"
