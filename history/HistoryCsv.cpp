#include "history/HistoryCsv.h"

#include <QSaveFile>

namespace {

// A signed amount as the tables write it ("-12.50", "+3"): a spreadsheet reads
// it as the number it is. Anything else after a sign ("-inf", "+INF", "-1e9",
// "-2+3") it may read as a formula or a special value.
bool isPlainSignedNumber(const QString &text)
{
    int digits = 0;
    bool point = false;
    for (int i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && !point && digits > 0)
            point = true;
        else
            return false;
    }
    return digits > 0 && text.back() != QLatin1Char('.');
}

bool looksLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    if (first == QLatin1Char('=') || first == QLatin1Char('@') || first == QLatin1Char('\t') ||
        first == QLatin1Char('\r'))
        return true;
    if (first == QLatin1Char('+') || first == QLatin1Char('-'))
        return !isPlainSignedNumber(text);
    return false;
}

} // namespace

QString HistoryCsv::field(const QString &text)
{
    QString value = looksLikeFormula(text) ? QLatin1Char('\'') + text : text;
    if (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
        value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
        value.replace(QLatin1Char('"'), QLatin1String("\"\""));
        value = QLatin1Char('"') + value + QLatin1Char('"');
    }
    return value;
}

QByteArray HistoryCsv::encode(const QStringList &header, const QVector<QStringList> &rows)
{
    QString out;
    auto record = [&out](const QStringList &cells) {
        for (int i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += QLatin1Char(',');
            out += field(cells.at(i));
        }
        out += QLatin1String("\r\n");
    };
    record(header);
    for (const QStringList &row : rows)
        record(row);
    // The byte-order mark tells spreadsheet programs the text is UTF-8, or
    // Turkish and Arabic letters come out garbled.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

bool HistoryCsv::save(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString HistoryCsv::proposedFileName(qint64 login)
{
    return QStringLiteral("ReportHistory-%1.csv").arg(login);
}
