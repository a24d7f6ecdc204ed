// Update-protocol frames and messages: the golden request, frame headers,
// digests and the parsing of replies.

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include "gui/network/message.h"
#include "gui/network/protocol.h"
#include "gui_test.h"

using gui::internal::MessageStatus;
using gui::internal::MessageType;
using gui::internal::Protocol;
using gui::internal::SocketMessage;

// The parsing table has columns of these two enums. QTest stores column values by meta type, so
// both must be declared, at global scope and ahead of the addColumn() calls that use them.
Q_DECLARE_METATYPE(MessageStatus)
Q_DECLARE_METATYPE(MessageType)

namespace {

// Builds the payload layout the parser expects: the text, then the SHA-256 of exactly that text as
// 64 lower-case hex digits.
QByteArray withDigest(const QByteArray& text) {
  return text + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// Builds a bare 8-byte header that may announce a length unrelated to the bytes that follow. The
// magic is cut from a real frame; the length is padded to eight hex digits, which gives four
// big-endian bytes: 5 becomes "00000005" and then 00 00 00 05.
QByteArray header(quint32 length) {
  return Protocol::frame(QByteArray()).left(4) +
         QByteArray::fromHex(QByteArray::number(length, 16).rightJustified(8, '0'));
}

}  // namespace

// Covers the two layers of the protocol apart from each other. Protocol cuts a payload out of a
// frame by magic and length, and SocketMessage checks the digest of that payload and reads its
// JSON. The golden request pins both layers byte for byte; the tables then feed each layer damaged
// input.
class NetworkMessageTest : public QObject {
  Q_OBJECT

 private slots:
  void goldenRequest() {
    const SocketMessage query(MessageStatus::Ok, MessageType::QueryInstaller,
                              QJsonObject{{"edition", "Nivarel-Lesk"}, {"version", "2.1.6"}});
    const QByteArray frame = Protocol::frame(query.getJsonByteArrayWithHash());
    // QJsonObject keeps its keys sorted, hence data, status, type. Indentation and the final
    // newline are part of the hashed text, so a change in formatting changes the digest as well.
    const QByteArray json =
        "{\n    \"data\": {\n        \"edition\": \"Nivarel-Lesk\",\n        \"version\": \"2.1.6\"\n    },\n"
        "    \"status\": \"Ok\",\n    \"type\": \"QueryInstaller\"\n}\n";
    QCOMPARE(json.size(), 136);
    // The payload is 136 bytes of JSON plus 64 of digest, 200 in all or 0xC8. The explicit size of
    // 8 is needed because the literal holds zero bytes.
    QCOMPARE(frame.left(8), QByteArray("QTCP\x00\x00\x00\xC8", 8));
    QCOMPARE(frame.mid(8, 136), json);
    // The digest starts at 144, after 8 header bytes and 136 of JSON; with its 64 digits the frame
    // ends at 208.
    QCOMPARE(frame.mid(144), QByteArray("d3dd546c840d7d6c6e81b08ee63d068be7f3e071e61c1b2a813350747f3c2425"));
    QCOMPARE(frame.size(), 208);
  }

  void roundTrip() {
    const SocketMessage sent(MessageStatus::RateLimitExceeded, MessageType::QueryInstaller,
                             QJsonObject{{"latestVersion", "2.1.7"}, {"n", 3}});
    // With `true` the constructor checks and strips the digest before it parses, the counterpart
    // of getJsonByteArrayWithHash(). The data holds a string and a number to show that both kinds
    // survive.
    const SocketMessage back(sent.getJsonByteArrayWithHash(), true);
    QCOMPARE(back.status, sent.status);
    QCOMPARE(back.type, sent.type);
    QCOMPARE(back.data, sent.data);
  }

  void frameHeaders_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QByteArray>("payload");
    // One byte short of the 8-byte header, so the length field cannot be read yet.
    QTest::newRow("seven bytes") << QByteArray("QTCP\0\0\0", 7) << false << QByteArray();
    // A length of 0 is a complete frame with an empty payload, which differs from having no
    // result.
    QTest::newRow("empty payload") << header(0) << true << QByteArray("");
    QTest::newRow("wrong magic") << QByteArray("QTCX\0\0\0\0", 8) << false << QByteArray();
    QTest::newRow("length beyond bytes") << header(5) + "abcd" << false << QByteArray();
    // In 32 bits this length plus the 8 header bytes would wrap to 7 and seem to fit into the 12
    // bytes given; read as signed it would be -1. Neither may pass for a complete frame.
    QTest::newRow("all bits set") << header(0xffffffffu) + "abcd" << false << QByteArray();
    QTest::newRow("extra bytes dropped") << header(3) + "abcdef" << true << QByteArray("abc");
    // The whole body is present here, so only the cap can be the reason for the refusal.
    QTest::newRow("above the cap") << header(Protocol::MAX_PAYLOAD_SIZE + 1) +
                                          QByteArray(Protocol::MAX_PAYLOAD_SIZE + 1, 'x')
                                   << false << QByteArray();
  }
  void frameHeaders() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, complete);
    QFETCH(QByteArray, payload);
    const auto result = Protocol::removeMagicHeader(bytes);
    QCOMPARE(result.has_value(), complete);
    // Only a complete frame has a payload to compare; reading an empty optional would be
    // undefined.
    if (complete) QCOMPARE(*result, payload);
  }

  void wrongMagicIsLoggedInHex() {
    gui_test::LogCapture log;
    QVERIFY(!Protocol::removeMagicHeader(QByteArray("HTTP/1.1", 8)));
    // 48 54 54 50 are the ASCII codes of "HTTP", what a web server on the port would send first.
    QVERIFY(log.contains("Invalid magic header: 48545450"));
  }

  void headerOverCapRefusedBeforeBody() {
    // The announced length alone decides, with no body bytes present. The cap itself is still
    // accepted, one byte more is not.
    QVERIFY(!Protocol::headerAcceptable(header(Protocol::MAX_PAYLOAD_SIZE + 1)));
    QVERIFY(Protocol::headerAcceptable(header(Protocol::MAX_PAYLOAD_SIZE)));
    // A header that has only partly arrived is judged by the bytes at hand: "HT" can no longer
    // become the magic, while "QT" still can.
    QVERIFY(!Protocol::headerAcceptable("HT"));
    QVERIFY(Protocol::headerAcceptable("QT"));
  }

  void parsing_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<MessageStatus>("status");
    QTest::addColumn<MessageType>("type");
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = R"({"status":"Ok","type":"QueryInstaller","data":{"latestVersion":"2.1.7"}})";
    QTest::newRow("good") << withDigest(good) << MessageStatus::Ok << MessageType::QueryInstaller
                          << QByteArray(R"({"latestVersion":"2.1.7"})");
    // Too short to hold the 64 digits of a digest, so it fails before a digest could be compared.
    QTest::newRow("empty payload") << QByteArray() << MessageStatus::SeparateHashFailed << MessageType::None
                                   << QByteArray("{}");
    // The same digest in capitals is refused: the comparison is exact, not by hex value.
    QByteArray upper = good + QCryptographicHash::hash(good, QCryptographicHash::Sha256).toHex().toUpper();
    QTest::newRow("upper-case digest")
        << upper << MessageStatus::VerifyHashFailed << MessageType::None << QByteArray("{}");
    QByteArray changed = withDigest(good);
    // Index 3 is the first "t" of "status". The digest no longer fits the text, so the type stays
    // None and nothing of the JSON is taken over.
    changed[3] = 'S';
    QTest::newRow("changed byte") << changed << MessageStatus::VerifyHashFailed << MessageType::None
                                  << QByteArray("{}");
    // The digest is right but the root is not an object, so both fields become Invalid rather than
    // None.
    QTest::newRow("array") << withDigest("[1,2]") << MessageStatus::Invalid << MessageType::Invalid
                           << QByteArray("{}");
    // Names are matched with their case. The fields are judged one by one, so the bad status does
    // not spoil the type.
    QTest::newRow("lower-case name") << withDigest(R"({"status":"ok","type":"QueryInstaller"})")
                                     << MessageStatus::Invalid << MessageType::QueryInstaller
                                     << QByteArray("{}");
    QTest::newRow("no type") << withDigest(R"({"status":"RateLimitExceeded"})")
                             << MessageStatus::RateLimitExceeded << MessageType::Invalid << QByteArray("{}");
    QTest::newRow("data array") << withDigest(R"({"status":"Ok","type":"None","data":[1]})")
                                << MessageStatus::Ok << MessageType::None << QByteArray("{}");
    QTest::newRow("whole numbers") << withDigest(R"({"status":13,"type":1})")
                                   << MessageStatus::RateLimitExceeded << MessageType::QueryInstaller
                                   << QByteArray("{}");
    // Cutting off the fraction would give 0 and 1, which are Ok and QueryInstaller.
    QTest::newRow("fraction") << withDigest(R"({"status":0.5,"type":1.5})") << MessageStatus::Invalid
                              << MessageType::Invalid << QByteArray("{}");
    QTest::newRow("negative") << withDigest(R"({"status":-1,"type":-3})") << MessageStatus::Invalid
                              << MessageType::Invalid << QByteArray("{}");
    // 256 would turn into 0 if it were cast to eight bits before the range check.
    QTest::newRow("out of range") << withDigest(R"({"status":15,"type":256})") << MessageStatus::Invalid
                                  << MessageType::Invalid << QByteArray("{}");
    QTest::newRow("type without row") << withDigest(R"({"status":0,"type":2})") << MessageStatus::Ok
                                      << MessageType::Invalid << QByteArray("{}");
    // 4294967297 is 2^32 + 1; cut to 32 bits it would be 1 and pass for QueryInstaller.
    QTest::newRow("huge number") << withDigest(R"({"status":1e300,"type":4294967297})")
                                 << MessageStatus::Invalid << MessageType::Invalid << QByteArray("{}");
    // A string is looked up as a name only and is not converted to a number.
    QTest::newRow("digit string") << withDigest(R"({"status":"0","type":"1"})") << MessageStatus::Invalid
                                  << MessageType::Invalid << QByteArray("{}");
  }
  void parsing() {
    QFETCH(QByteArray, payload);
    QFETCH(MessageStatus, status);
    QFETCH(MessageType, type);
    QFETCH(QByteArray, data);
    const SocketMessage message(payload, true);
    QCOMPARE(message.status, status);
    QCOMPARE(message.type, type);
    QCOMPARE(message.data, QJsonDocument::fromJson(data).object());
  }

  void notJson() {
    gui_test::LogCapture log;
    // The digest is valid, so the failure comes from the JSON parser. The message then carries a
    // single "error" key in its data.
    const SocketMessage message(withDigest("not json"), true);
    QCOMPARE(message.status, MessageStatus::ParseMessageFailed);
    QCOMPARE(message.type, MessageType::None);
    QCOMPARE(message.data.keys(), QStringList{"error"});
    QVERIFY(log.contains("JSON parse failed: "));
  }

  void nameTables() {
    QCOMPARE(EnumIO<MessageStatus>::str(MessageStatus::RequestTooLarge), "RequestTooLarge");
    // A value without a row yields an empty name, and a text without one yields no value: "Ok "
    // with its blank is not trimmed. "Invalid" is a name of its own, so looking it up succeeds.
    QCOMPARE(EnumIO<MessageType>::str(static_cast<MessageType>(2)), "");
    QCOMPARE(EnumIO<MessageType>::tryFrom("Invalid"), std::optional(MessageType::Invalid));
    QVERIFY(!EnumIO<MessageStatus>::tryFrom("Ok ").has_value());
  }
};

NIVAREL_GUI_TEST_MAIN(NetworkMessageTest)
#include "network_message_test.moc"
