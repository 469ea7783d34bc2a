/*
 * Stores remembered logins as a JSON array in one file, where each element is identified by
 * "account@server_name". Every changing method reads the whole array through readArray, edits
 * copies of elements and rewrites the whole file through write. write uses QSaveFile, so the old
 * file is replaced only on a successful commit. readArray's four results decide whether a method
 * goes ahead: upsert accepts a missing or corrupt file (after keeping a .corrupt copy), remove
 * treats a missing file as success, and the other changing methods need Ok. read and the query
 * methods treat every failure as an empty array.
 */
#include "accounts/SavedAccountsFile.h"

#include "base/JsonText.h"
#include "data/AccountPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
// QJsonValue::toString gives an empty string for a non-string value, so logins must be stored as
// JSON strings for identity matching and firstOnline to see them.
const QString accountKey = QStringLiteral("account");
const QString serverKey = QStringLiteral("server");
const QString serverNameKey = QStringLiteral("server_name");
const QString nameKey = QStringLiteral("name");
const QString masterKey = QStringLiteral("master_password");
const QString investorKey = QStringLiteral("investor_password");
const QString statusKey = QStringLiteral("status");
const QString online = QStringLiteral("online");
const QString offline = QStringLiteral("offline");

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

SavedAccountsFile::SavedAccountsFile() : m_path(defaultPath()) {}

SavedAccountsFile::SavedAccountsFile(const QString &path) : m_path(path) {}

QString SavedAccountsFile::defaultPath()
{
    return AccountPaths::configFolder() + QStringLiteral("/ACCOUNTS");
}

// For example, "12345" and "Demo" give "12345@Demo".
QString SavedAccountsFile::identity(const QString &account, const QString &serverName)
{
    return QStringLiteral("%1@%2").arg(account, serverName);
}

QString SavedAccountsFile::identityOf(const QJsonObject &element)
{
    return identity(element.value(accountKey).toString(), element.value(serverNameKey).toString());
}

// The output array is cleared first, so on every failure the caller holds an empty array. Checking
// exists() before open() is what separates Missing from Unreadable.
SavedAccountsFile::ReadResult SavedAccountsFile::readArray(QJsonArray *array) const
{
    *array = QJsonArray();
    QFile file(m_path);
    if (!file.exists()) {
        qDebug() << "No saved accounts file at" << m_path;
        return ReadResult::Missing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Cannot read the saved accounts file" << m_path << ":" << file.errorString();
        return ReadResult::Unreadable;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    QString error;
    // JsonText::parse reports a problem through a non-empty error string; an empty one counts as
    // success.
    const QJsonDocument document = JsonText::parse(bytes, &error);
    if (!error.isEmpty()) {
        qWarning() << "The saved accounts file" << m_path << "is not valid JSON:" << error;
        return ReadResult::Corrupt;
    }
    if (!document.isArray()) {
        qWarning() << "The saved accounts file" << m_path << "does not hold an array";
        return ReadResult::Corrupt;
    }
    *array = document.array();
    return ReadResult::Ok;
}

QJsonArray SavedAccountsFile::read() const
{
    QJsonArray array;
    readArray(&array);
    return array;
}

bool SavedAccountsFile::write(const QJsonArray &array) const
{
    // QDir::mkpath also returns true when the folder already exists.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qWarning() << "Cannot create the folder" << folder << "of the saved accounts file";
        return false;
    }
    // QSaveFile writes into a temporary file; cancelWriting discards it and the existing file
    // stays as it was.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "Cannot write the saved accounts file" << m_path << ":" << file.errorString();
        return false;
    }
    // The temporary file gets its mode before the first password is written to it.
    if (!file.setPermissions(ownerOnly)) {
        qWarning() << "Cannot restrict the permissions of" << m_path << "; not writing it";
        file.cancelWriting();
        return false;
    }
    // QSaveFile remembers a failed write, and commit then returns false and leaves the old file in
    // place.
    file.write(QJsonDocument(array).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        qWarning() << "Cannot write the saved accounts file" << m_path << ":" << file.errorString();
        return false;
    }
    return true;
}

void SavedAccountsFile::keepCorruptCopy() const
{
    // A file of size 0 holds nothing worth keeping, so no copy is made.
    if (QFileInfo(m_path).size() == 0)
        return;
    const QString copy = m_path + QStringLiteral(".corrupt");
    // QFile::copy does not overwrite an existing file, so any older copy is removed first.
    QFile::remove(copy);
    if (QFile::copy(m_path, copy)) {
        QFile::setPermissions(copy, ownerOnly);
        qWarning() << "Kept the unreadable saved accounts as" << copy;
    }
}

bool SavedAccountsFile::upsert(const QJsonObject &entry, bool investor) const
{
    QJsonArray array;
    // After a Corrupt result the array is empty, so the rewrite replaces the corrupt content with
    // this entry alone; keepCorruptCopy runs before that so the old bytes survive next to it.
    switch (readArray(&array)) {
    case ReadResult::Ok:
    case ReadResult::Missing:
        break;
    case ReadResult::Unreadable:
        // Replacing a file we could not read would throw away every other login in it.
        qWarning() << "Not updating the saved accounts file" << m_path << "that cannot be read";
        return false;
    case ReadResult::Corrupt:
        keepCorruptCopy();
        break;
    }

    // Only the first object with the same identity is updated; non-object values are skipped and
    // written back unchanged.
    const QString wanted = identityOf(entry);
    const QString passwordKey = investor ? investorKey : masterKey;
    bool found = false;
    for (int i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject())
            continue;
        QJsonObject element = array.at(i).toObject();
        if (identityOf(element) != wanted)
            continue;
        // Only the password under the session's key is copied. For example, with investor true and
        // an entry carrying only master_password, the element's passwords stay untouched. The
        // entry's name and server keys are never copied into an existing element.
        if ((entry.contains(masterKey) || entry.contains(investorKey)) && entry.contains(passwordKey))
            element.insert(passwordKey, entry.value(passwordKey));
        if (entry.contains(statusKey))
            element.insert(statusKey, entry.value(statusKey));
        array.replace(i, element);
        found = true;
        break;
    }
    // A new identity gets the entry appended whole, with all its keys.
    if (!found)
        array.append(entry);
    return write(array);
}

// Needs a parsed array. Every element with the identity that already has the key is changed, not
// just the first; when none matches, nothing is written and the result is false.
bool SavedAccountsFile::replacePassword(qint64 login, const QString &serverName, bool investor,
                                        const QString &password) const
{
    QJsonArray array;
    if (readArray(&array) != ReadResult::Ok)
        return false;
    const QString wanted = identity(QString::number(login), serverName);
    const QString passwordKey = investor ? investorKey : masterKey;
    bool changed = false;
    for (int i = 0; i < array.size(); ++i) {
        // toObject gives an empty object for a non-object value, which the isObject test then
        // skips.
        QJsonObject element = array.at(i).toObject();
        if (!array.at(i).isObject() || identityOf(element) != wanted || !element.contains(passwordKey))
            continue;
        element.insert(passwordKey, password);
        array.replace(i, element);
        changed = true;
    }
    return changed && write(array);
}

// Strips both password keys from every matching element; matching elements without passwords are
// skipped.
bool SavedAccountsFile::forgetPasswords(qint64 login, const QString &serverName) const
{
    QJsonArray array;
    if (readArray(&array) != ReadResult::Ok)
        return false;
    const QString wanted = identity(QString::number(login), serverName);
    bool changed = false;
    for (int i = 0; i < array.size(); ++i) {
        QJsonObject element = array.at(i).toObject();
        if (!array.at(i).isObject() || identityOf(element) != wanted)
            continue;
        if (!element.contains(masterKey) && !element.contains(investorKey))
            continue;
        element.remove(masterKey);
        element.remove(investorKey);
        array.replace(i, element);
        changed = true;
    }
    return !changed || write(array);
}

// Every object element is given a status, so when nothing matches, all become "offline" and the
// file is still rewritten.
bool SavedAccountsFile::markOnline(qint64 login, const QString &serverName) const
{
    QJsonArray array;
    // Rewriting what we could not parse would lose it; the pass only concerns statuses.
    if (readArray(&array) != ReadResult::Ok)
        return false;
    const QString current = identity(QString::number(login), serverName);
    for (int i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject())
            continue;
        QJsonObject element = array.at(i).toObject();
        element.insert(statusKey, identityOf(element) == current ? online : offline);
        array.replace(i, element);
    }
    return write(array);
}

// A missing file has nothing to drop, so the result is true; an unreadable or corrupt one gives
// false and is left alone.
bool SavedAccountsFile::remove(qint64 login, const QString &serverName) const
{
    QJsonArray array;
    const ReadResult result = readArray(&array);
    if (result == ReadResult::Missing)
        return true;
    if (result != ReadResult::Ok)
        return false;
    const QString gone = identity(QString::number(login), serverName);
    QJsonArray kept;
    for (const QJsonValue &value : qAsConst(array)) {
        if (!(value.isObject() && identityOf(value.toObject()) == gone))
            kept.append(value);
    }
    // With nothing removed, the file is not rewritten.
    if (kept.size() == array.size())
        return true;
    return write(kept);
}

// Only the first "online" element is examined: if its login does not parse as a non-zero base-10
// number or it lacks a server address, the result is nullopt and later elements are not tried.
std::optional<SavedAccountsFile::OnlineAccount> SavedAccountsFile::firstOnline() const
{
    QJsonArray array;
    if (readArray(&array) != ReadResult::Ok)
        return std::nullopt;
    for (const QJsonValue &value : qAsConst(array)) {
        const QJsonObject element = value.toObject();
        if (element.value(statusKey).toString() != online)
            continue;
        bool parsed = false;
        OnlineAccount account;
        account.login = element.value(accountKey).toString().toLongLong(&parsed, 10);
        const QString master = element.value(masterKey).toString();
        // An absent or empty master password falls back to the investor password.
        account.password = master.isEmpty() ? element.value(investorKey).toString() : master;
        account.serverAddress = element.value(serverKey).toString();
        account.serverName = element.value(serverNameKey).toString();
        account.name = element.value(nameKey).toString();
        if (!parsed || account.login == 0 || account.serverAddress.isEmpty())
            return std::nullopt;
        return account;
    }
    return std::nullopt;
}

// Goes through read(), so an unreadable file simply yields an empty password. The first matching
// object wins, and a missing key also gives an empty string.
QString SavedAccountsFile::password(qint64 login, const QString &serverName, bool investor) const
{
    const QString wanted = identity(QString::number(login), serverName);
    const QJsonArray array = read();
    for (const QJsonValue &value : array) {
        const QJsonObject element = value.toObject();
        if (value.isObject() && identityOf(element) == wanted)
            return element.value(investor ? investorKey : masterKey).toString();
    }
    return QString();
}

// QMap::insert overwrites, which makes a later element with the same identity win; an element
// without "name" maps to an empty string.
QMap<QString, QString> SavedAccountsFile::namesByIdentity() const
{
    QMap<QString, QString> names;
    const QJsonArray array = read();
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            continue;
        const QJsonObject element = value.toObject();
        names.insert(identityOf(element), element.value(nameKey).toString());
    }
    return names;
}
