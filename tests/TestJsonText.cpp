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
};

void TestJsonText::repeatedKeys_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("repeated");
    QTest::addColumn<QString>("key");

    QTest::newRow("distinct keys") << QByteArray(R"({"a":1,"b":2})") << false << QString();
    QTest::newRow("object value repeated") << QByteArray(R"({"a":{"b":1},"a":2})") << true << "a";
    QTest::newRow("array value repeated") << QByteArray(R"({"a":[1],"a":[2]})") << true << "a";
    QTest::newRow("scalar repeated") << QByteArray(R"({"a":1,"a":1})") << true << "a";
    QTest::newRow("same key in sibling objects") << QByteArray(R"([{"a":1},{"a":2}])") << false << QString();
    QTest::newRow("same key in parent and child")
        << QByteArray(R"({"a":{"a":{"a":1}}})") << false << QString();
    QTest::newRow("repeated after a nested object")
        << QByteArray(R"({"a":{"x":1,"y":[{"a":1}]},"b":2,"a":3})") << true << "a";
    QTest::newRow("repeated deep inside") << QByteArray(R"([[[{"k":[{"z":1,"z":2}]}]]])") << true << "z";
    QTest::newRow("value equal to a key") << QByteArray(R"({"a":"a","b":"a"})") << false << QString();
    QTest::newRow("keys inside a string value")
        << QByteArray(R"({"x":"{\"a\":1,\"a\":2}","y":"\",\"x\":"})") << false << QString();
    QTest::newRow("escape spells the same key") << QByteArray(R"({"a":[1],"\u0061":[2]})") << true << "a";
    QTest::newRow("escaped quote in a key") << QByteArray(R"({"a\"b":1,"a\u0022b":2})") << true << "a\"b";
    QTest::newRow("surrogate pair and raw character")
        << QByteArray("{\"\\ud83d\\ude00\":1,\"\xf0\x9f\x98\x80\":2}") << true
        << QString::fromUtf8("\xf0\x9f\x98\x80");
    QTest::newRow("escapes of different keys")
        << QByteArray(R"({"\u0061":1,"\u0062":2})") << false << QString();
    QTest::newRow("many keys, repeated late")
        << QByteArray(R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":0,)"
                      R"("k11":1,"k12":2,"k13":3,"k14":4,"k15":5,"k16":6,"k17":7,"k18":8,"k3":9})")
        << true << "k3";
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
    const QJsonDocument document = JsonText::parse(text, &error);
    QVERIFY(document.isNull());
    QVERIFY2(error.contains(QLatin1String("\"a\" is repeated")), qPrintable(error));
}

void TestJsonText::parseKeepsTheParsersReading_data()
{
    QTest::addColumn<QByteArray>("json");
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
    QCOMPARE(document, expected);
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
    QCOMPARE(JsonText::parse(text).array().size(), 2001);
    text.insert(text.size() - 1, R"(,{"k1":1,"k1":2})");
    QVERIFY(JsonText::hasRepeatedKey(text));
}

QTEST_APPLESS_MAIN(TestJsonText)
#include "TestJsonText.moc"
