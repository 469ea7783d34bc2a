/*
 * Tests JsonText::hasRepeatedKey and JsonText::parse, a guard that refuses JSON objects repeating
 * a key and otherwise gives the same result as Qt's parser. Data-driven rows check the guard's
 * verdict and the key it reports against hand-written texts. Other tests check that parse matches
 * QJsonDocument::fromJson, including the error string, when no key repeats. Keys that are spelled
 * differently but read as one key by Qt, through escapes, surrogates or raw UTF-8, must be caught.
 * Where the expected verdict depends on Qt's behaviour, the helpers ask Qt's parser directly
 * rather than relying on a fixed table.
 */
#include "base/JsonText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

class TestJsonText : public QObject
{
    Q_OBJECT
private slots:
    void repeatedKeys_data();
    void repeatedKeys();
    void parseRefusesRepeatedKey();
    void parseKeepsTheParsersReading_data();
    void parseKeepsTheParsersReading();
    void largeObjectsAtOneDepth();
    void escapeBeforeRepeatedKey_data();
    void escapeBeforeRepeatedKey();
    void spellingsOfOneKey_data();
    void spellingsOfOneKey();
    void everyEscapedByte();
};

namespace {

// True when Qt's parser reads the two spellings as one key (it keeps one member of the two).
// Scalar values only: Qt's parser leaks the first value of a repeated key that holds an array.
bool qtReadsOneKey(const QByteArray &first, const QByteArray &second, bool *accepted)
{
    // Builds {"first":1,"second":2}. With scalar values, Qt keeps a single member for a repeated
    // key, so a size of 1 means the two spellings merged. *accepted reports whether the text
    // parsed at all, since a failed parse also gives size 0.
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson("{\"" + first + "\":1,\"" + second + "\":2}", &error);
    *accepted = error.error == QJsonParseError::NoError;
    return document.object().size() == 1;
}

// The key as \uXXXX escapes, one per UTF-16 unit.
QByteArray unitEscapes(const QString &key)
{
    QByteArray text;
    for (const QChar c : key)
        text += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    return text;
}

} // namespace

void TestJsonText::repeatedKeys_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("repeated");
    QTest::addColumn<QString>("key");

    QTest::newRow("distinct keys") << QByteArray(R"({"a":1,"b":2})") << false << QString();
    QTest::newRow("object value repeated") << QByteArray(R"({"a":{"b":1},"a":2})") << true << "a";
    QTest::newRow("array value repeated") << QByteArray(R"({"a":[1],"a":[2]})") << true << "a";
    QTest::newRow("scalar repeated") << QByteArray(R"({"a":1,"a":1})") << true << "a";
    // Keys are compared within one object only, so the same key in sibling objects or in a parent
    // and its child is not a repeat.
    QTest::newRow("same key in sibling objects") << QByteArray(R"([{"a":1},{"a":2}])") << false << QString();
    QTest::newRow("same key in parent and child")
        << QByteArray(R"({"a":{"a":{"a":1}}})") << false << QString();
    QTest::newRow("repeated after a nested object")
        << QByteArray(R"({"a":{"x":1,"y":[{"a":1}]},"b":2,"a":3})") << true << "a";
    QTest::newRow("repeated deep inside") << QByteArray(R"([[[{"k":[{"z":1,"z":2}]}]]])") << true << "z";
    // Only member names count; string values equal to a key, or values holding quoted key text,
    // are ignored.
    QTest::newRow("value equal to a key") << QByteArray(R"({"a":"a","b":"a"})") << false << QString();
    QTest::newRow("keys inside a string value")
        << QByteArray(R"({"x":"{\"a\":1,\"a\":2}","y":"\",\"x\":"})") << false << QString();
    QTest::newRow("escape spells the same key") << QByteArray(R"({"a":[1],"\u0061":[2]})") << true << "a";
    QTest::newRow("escaped quote in a key") << QByteArray(R"({"a\"b":1,"a\u0022b":2})") << true << "a\"b";
    // A surrogate-pair escape and the same character written as raw UTF-8 are one key, and the
    // reported key is that character.
    QTest::newRow("surrogate pair and raw character")
        << QByteArray("{\"\\ud83d\\ude00\":1,\"\xf0\x9f\x98\x80\":2}") << true
        << QString::fromUtf8("\xf0\x9f\x98\x80");
    QTest::newRow("escapes of different keys")
        << QByteArray(R"({"\u0061":1,"\u0062":2})") << false << QString();
    // The repeat of k3 comes many keys after its first use, so every earlier key of the object
    // must be remembered, not only the last.
    QTest::newRow("many keys, repeated late")
        << QByteArray(R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":0,)"
                      R"("k11":1,"k12":2,"k13":3,"k14":4,"k15":5,"k16":6,"k17":7,"k18":8,"k3":9})")
        << true << "k3";
    // A repeat found before the text breaks is still reported. The next four rows, including
    // broken text, stray brackets and empty text, report no repeat and an empty key.
    QTest::newRow("repeat before the text breaks") << QByteArray(R"({"a":[1],"a":[2],)") << true << "a";
    QTest::newRow("broken text without a repeat") << QByteArray(R"({"a":[1],"b":)") << false << QString();
    QTest::newRow("unterminated string") << QByteArray(R"({"a":1,"a)") << false << QString();
    QTest::newRow("stray closing brackets") << QByteArray(R"(]]}}{"a":1})") << false << QString();
    QTest::newRow("empty text") << QByteArray() << false << QString();
}

void TestJsonText::repeatedKeys()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, repeated);
    QFETCH(QString, key);
    QString found;
    // On rows without a repeat, found must come back empty.
    QCOMPARE(JsonText::hasRepeatedKey(json, &found), repeated);
    QCOMPARE(found, key);
}

void TestJsonText::parseRefusesRepeatedKey()
{
    // The shape a hostile peer sends: one object repeating a key that holds arrays.
    QByteArray text = R"({"req_code":4)";
    for (int i = 0; i < 1000; ++i)
        text += R"(,"a":[1,2])";
    text += '}';
    QString error;
    // parse returns a null document, and its error names the repeated key in double quotes.
    const QJsonDocument document = JsonText::parse(text, &error);
    QVERIFY(document.isNull());
    QVERIFY2(error.contains(QLatin1String("\"a\" is repeated")), qPrintable(error));
}

void TestJsonText::parseKeepsTheParsersReading_data()
{
    QTest::addColumn<QByteArray>("json");
    // Covers a valid object, a valid array, non-JSON text, trailing garbage and empty text, where
    // parse must behave exactly like fromJson.
    QTest::newRow("object") << QByteArray(
        R"({"req_code":3,"array":[{"open":1.5},{"open":2}],"s":"x\u00e9"})");
    QTest::newRow("array") << QByteArray(R"([1,"two",{"three":3},null,true])");
    QTest::newRow("not JSON") << QByteArray("hello");
    QTest::newRow("trailing garbage") << QByteArray(R"({"a":1} x)");
    QTest::newRow("empty") << QByteArray("");
}

void TestJsonText::parseKeepsTheParsersReading()
{
    QFETCH(QByteArray, json);
    QJsonParseError qtError;
    const QJsonDocument expected = QJsonDocument::fromJson(json, &qtError);
    QString error;
    const QJsonDocument document = JsonText::parse(json, &error);
    // When no key repeats, parse must return Qt's document, including the null document for
    // invalid text.
    QCOMPARE(document, expected);
    // An error is written exactly when Qt reports one, and it must then be Qt's own message.
    QCOMPARE(error.isEmpty(), qtError.error == QJsonParseError::NoError);
    if (!error.isEmpty())
        QCOMPARE(error, qtError.errorString());
}

void TestJsonText::largeObjectsAtOneDepth()
{
    // A large object followed by many small ones at the same depth: each must be checked
    // on its own, without the large one's keys.
    QByteArray text = "[{";
    for (int i = 0; i < 2000; ++i)
        text += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":1";
    text += '}';
    for (int i = 0; i < 2000; ++i)
        text += R"(,{"k1":1,"k2":2})";
    text += ']';
    QVERIFY(!JsonText::hasRepeatedKey(text));
    // One large object plus 2000 small ones gives 2001 elements.
    QCOMPARE(JsonText::parse(text).array().size(), 2001);
    // Inserts before the closing ] at size()-1, adding a final object with a real repeat.
    text.insert(text.size() - 1, R"(,{"k1":1,"k1":2})");
    QVERIFY(JsonText::hasRepeatedKey(text));
}

// Any escape the parser accepts, in a key before a repeated key, must not end the scan.
void TestJsonText::escapeBeforeRepeatedKey_data()
{
    QTest::addColumn<QByteArray>("escape");
    QTest::newRow("quote") << QByteArray(R"(\")");
    QTest::newRow("backslash") << QByteArray(R"(\\)");
    QTest::newRow("solidus") << QByteArray(R"(\/)");
    QTest::newRow("line feed") << QByteArray(R"(\n)");
    QTest::newRow("tab") << QByteArray(R"(\t)");
    QTest::newRow("backspace") << QByteArray(R"(\b)");
    QTest::newRow("unit escape") << QByteArray(R"(\u00e9)");
    QTest::newRow("lone high surrogate") << QByteArray(R"(\ud800)");
    QTest::newRow("lone low surrogate") << QByteArray(R"(\udc00)");
    QTest::newRow("letter outside the standard set") << QByteArray(R"(\q)");
    QTest::newRow("capital U") << QByteArray(R"(\U0041)");
    QTest::newRow("space") << QByteArray("\\ ");
    QTest::newRow("NUL byte") << QByteArray("\\\0", 2);
    QTest::newRow("control byte") << QByteArray("\\\x01");
    QTest::newRow("DEL byte") << QByteArray("\\\x7f");
    QTest::newRow("byte 0x80") << QByteArray("\\\x80");
    QTest::newRow("byte 0xff") << QByteArray("\\\xff");
}

void TestJsonText::escapeBeforeRepeatedKey()
{
    QFETCH(QByteArray, escape);
    // Three placements of the escape before the repeat: inside an earlier key, inside a nested
    // object's key, and in a sibling object before an object that repeats a with object values.
    const QList<QByteArray> texts{
        "{\"x" + escape + "y\":1,\"a\":[1],\"a\":[2]}",
        "{\"o\":{\"" + escape + "\":1},\"a\":[1],\"a\":[2]}",
        "[{\"" + escape + "\":1},{\"a\":{},\"a\":{}}]",
    };
    bool accepted = false;
    // Used only to confirm that Qt accepts a key holding this escape; whether the keys merge is
    // ignored here.
    qtReadsOneKey(escape, "b", &accepted);
    QVERIFY2(accepted, "Qt's parser takes this escape");
    for (const QByteArray &text : texts) {
        QString key;
        QVERIFY2(JsonText::hasRepeatedKey(text, &key), text.constData());
        QCOMPARE(key, QStringLiteral("a"));
        // parse must refuse every text, since a real repeat follows the escape.
        QVERIFY(JsonText::parse(text).isNull());
    }
}

// Two spellings of a key: where Qt's parser reads one key, the guard must refuse the text. It
// refuses a little more: Qt compares a key holding escapes with one without through UTF-8, where
// a lone surrogate reads as U+FFFD, and the guard reads lone surrogates so for every key.
void TestJsonText::spellingsOfOneKey_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("qtReadsOne");
    QTest::addColumn<bool>("refused");

    // Column qtReadsOne records what Qt does and refused records what the guard must do. Most rows
    // are spellings Qt merges, which the guard must refuse.
    QTest::newRow("unknown escape is the letter") << QByteArray(R"(\q)") << QByteArray("q") << true << true;
    QTest::newRow("escaped solidus") << QByteArray(R"(\/)") << QByteArray("/") << true << true;
    QTest::newRow("escaped space") << QByteArray("\\ ") << QByteArray(R"(\u0020)") << true << true;
    QTest::newRow("escaped NUL byte") << QByteArray("\\\0", 2) << QByteArray(R"(\u0000)") << true << true;
    QTest::newRow("escaped DEL byte") << QByteArray("\\\x7f") << QByteArray("\x7f") << true << true;
    QTest::newRow("capital U is a letter") << QByteArray(R"(\U0041)") << QByteArray("U0041") << true << true;
    QTest::newRow("escaped byte 0x80 as units")
        << QByteArray("\\\x80") << QByteArray(R"(\ud7bf\udf80)") << true << true;
    QTest::newRow("escaped byte 0xff as units")
        << QByteArray("\\\xff") << QByteArray(R"(\ud7bf\udfff)") << true << true;
    QTest::newRow("escaped byte 0x80 as raw text")
        << QByteArray("\\\x80") << QByteArray("\xed\x9e\xbf\xef\xbf\xbd") << true << true;
    // Qt keeps these two as separate keys, yet the guard must still refuse the pair.
    QTest::newRow("escaped bytes 0x80 and 0x81")
        << QByteArray("\\\x80") << QByteArray("\\\x81") << false << true;
    QTest::newRow("surrogate pair and raw")
        << QByteArray(R"(\ud83d\ude00)") << QByteArray("\xf0\x9f\x98\x80") << true << true;
    QTest::newRow("high surrogate then raw letter")
        << QByteArray(R"(\ud83dx)") << QByteArray(R"(\ud83d\u0078)") << true << true;
    QTest::newRow("lone surrogate and raw replacement")
        << QByteArray(R"(\ud800)") << QByteArray("\xef\xbf\xbd") << true << true;
    QTest::newRow("lone surrogate and escaped replacement")
        << QByteArray(R"(\ud800)") << QByteArray(R"(\ufffd)") << false << true;
    QTest::newRow("two lone surrogates")
        << QByteArray(R"(\ud800)") << QByteArray(R"(\udc00)") << false << true;
    // The last three rows merge in neither Qt nor the guard, so the guard must accept them.
    QTest::newRow("lone surrogate and question mark")
        << QByteArray(R"(\ud800)") << QByteArray("?") << false << false;
    QTest::newRow("surrogates in the wrong order")
        << QByteArray(R"(\ude00\ud83d)") << QByteArray(R"(\ud83d\ude00)") << false << false;
    QTest::newRow("different letters") << QByteArray(R"(\q)") << QByteArray(R"(\r)") << false << false;
}

void TestJsonText::spellingsOfOneKey()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    bool accepted = false;
    // QTEST compares the result with the named column of the current row.
    QTEST(qtReadsOneKey(first, second, &accepted), "qtReadsOne");
    // Every row's spellings must parse in Qt; otherwise the merge result above would mean nothing.
    QVERIFY(accepted);
    // The guard is asked about the same two spellings, this time with array values.
    const QByteArray text = "{\"" + first + "\":[1],\"" + second + "\":[2]}";
    QTEST(JsonText::hasRepeatedKey(text), "refused");
}

// Every byte after a backslash: where Qt's parser takes the escape, the guard reads the same
// key as that key spelled in \uXXXX units; where Qt refuses it, so does the guard's parse.
void TestJsonText::everyEscapedByte()
{
    // Covers all 256 bytes after a backslash, including NUL and every byte above 0x7f.
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray escape = QByteArray("\\") + char(byte);
        QJsonParseError error;
        // Qt's verdict on a single key holding the escape decides which branch applies.
        const QJsonDocument alone = QJsonDocument::fromJson("{\"" + escape + "\":1}", &error);
        const QByteArray repeated = "{\"" + escape + "\":[1],\"" + escape + "\":[2]}";
        if (error.error != QJsonParseError::NoError) {
            // Where Qt refuses the escape, parse of the doubled key must also give a null
            // document.
            QVERIFY2(JsonText::parse(repeated).isNull(), qPrintable(QString::number(byte)));
            continue;
        }
        const QString key = alone.object().keys().value(0);
        const QByteArray spelled = "{\"" + escape + "\":[1],\"" + unitEscapes(key) + "\":[2]}";
        QVERIFY2(JsonText::hasRepeatedKey(repeated), qPrintable(QString::number(byte)));
        QVERIFY2(JsonText::hasRepeatedKey(spelled), qPrintable(QString::number(byte)));
    }
}

QTEST_APPLESS_MAIN(TestJsonText)
#include "TestJsonText.moc"
