/*
 * Saves and loads a chart's tuned indicator list as versioned JSON. write builds a new document
 * and replaces the file through QSaveFile. read accepts the file only if it is at most 1 MiB,
 * parses as a JSON object with version 1 and an instances array. Any other file is renamed aside
 * as damaged.
 */
#include "chart/IndicatorInstancesFile.h"

#include "base/JsonText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
constexpr int version = 1;
// Far more than any chart holds; a bigger file is not ours.
constexpr qint64 largestFile = 1 << 20;
} // namespace

QString IndicatorInstancesFile::fileName(const QString &symbol, int period)
{
    return symbol + QLatin1Char('_') + QString::number(period) + QStringLiteral(".indicators.json");
}

bool IndicatorInstancesFile::write(const QString &folder, const QString &name, const QVariant &instances)
{
    // An empty folder is refused. mkpath also returns true when the folder already exists.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QJsonObject root;
    root.insert(QStringLiteral("version"), version);
    root.insert(QStringLiteral("instances"), QJsonArray::fromVariantList(instances.toList()));
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    QSaveFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // After a short write, cancelWriting discards the temporary file, so the previous file stays
    // as it was.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

IndicatorInstancesFile::Status IndicatorInstancesFile::read(const QString &folder, const QString &name,
                                                            QVariant *instances)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (folder.isEmpty() || !file.exists())
        return Missing;
    bool good = false;
    QVariant list;
    // A file that is too large or cannot be opened is not parsed and is treated as damaged below.
    if (file.size() <= largestFile && file.open(QIODevice::ReadOnly)) {
        const QJsonDocument doc = JsonText::parse(file.readAll());
        file.close();
        // For a document that is not an object, doc.object() is empty, so the lookups find nothing
        // and the isObject test rejects it.
        const QJsonObject root = doc.object();
        const QJsonValue entries = root.value(QStringLiteral("instances"));
        good =
            doc.isObject() && root.value(QStringLiteral("version")).toInt() == version && entries.isArray();
        if (good)
            list = entries.toArray().toVariantList();
    }
    if (!good) {
        const QString aside = path + QStringLiteral(".damaged");
        // An older aside copy is removed first, because QFile::rename does not overwrite an
        // existing target.
        QFile::remove(aside);
        if (!QFile::rename(path, aside))
            qWarning("%s", qPrintable(QStringLiteral("Could not set aside the damaged file %1").arg(path)));
        else
            qWarning("%s", qPrintable(QStringLiteral("Damaged indicators file set aside as %1").arg(aside)));
        return Damaged;
    }
    // instances may be null when the caller only wants the status.
    if (instances)
        *instances = list;
    return Read;
}
