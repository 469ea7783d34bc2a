/*
 * Serves bodies of chosen sizes from a local HTTP peer and checks what happens to a reply that has
 * passed through MessageLimits::limitReply. A kept reply finishes with no error and every byte
 * readable. A reply that is too large ends as cancelled, with a warning. The rows pin the
 * boundary: a body of exactly the limit is kept, and one byte more is not.
 */
#include "HttpTestPeer.h"

#include "net/MessageLimits.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

// HTTP answers larger than their limit are abandoned rather than kept in memory.
class TestMessageLimits : public QObject
{
    Q_OBJECT
private slots:
    void replyLimit_data();
    void replyLimit();
};

void TestMessageLimits::replyLimit_data()
{
    QTest::addColumn<int>("bodyBytes");
    QTest::addColumn<bool>("kept");
    QTest::newRow("small answer") << 100 << true;
    QTest::newRow("exactly the limit") << int(MessageLimits::accountReplyBytes) << true;
    QTest::newRow("one byte over") << int(MessageLimits::accountReplyBytes) + 1 << false;
    QTest::newRow("far over") << 8 * 1024 * 1024 << false;
}

void TestMessageLimits::replyLimit()
{
    QFETCH(int, bodyBytes);
    QFETCH(bool, kept);
    HttpTestPeer peer;
    peer.setAnswer(200, QByteArray(bodyBytes, 'x'));
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(peer.url("/account/create")));
    MessageLimits::limitReply(reply, MessageLimits::accountReplyBytes);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!kept)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("exceeds 65536 bytes; abandoned"));
    // Ten seconds leave room for the 8 MiB row; a reply that never finishes fails here instead of
    // hanging.
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->error(), kept ? QNetworkReply::NoError : QNetworkReply::OperationCanceledError);
    if (kept)
        QCOMPARE(reply->readAll().size(), bodyBytes);
    delete reply;
}

QTEST_GUILESS_MAIN(TestMessageLimits)
#include "TestMessageLimits.moc"
