#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// A history table as comma-separated values for spreadsheets: a header row,
// then one record per row, quoted by RFC 4180, CRLF line ends, UTF-8 with a
// byte-order mark.
class HistoryCsv
{
public:
    static QByteArray encode(const QStringList &header, const QVector<QStringList> &rows);

    // One field: quoted when it holds a comma, a quote or a line break, with
    // its quotes doubled. A text a spreadsheet would run as a formula or read as
    // a special value ("=...", "@...", a tab or carriage return first, "+..." or
    // "-..." that is not a plain decimal number, "-inf") gets a leading apostrophe.
    static QString field(const QString &text);

    // False with the reason in error when the file cannot be written.
    static bool save(const QString &fileName, const QByteArray &bytes, QString *error = nullptr);

    static QString proposedFileName(qint64 login);
};
