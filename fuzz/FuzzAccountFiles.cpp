// The account files: the input becomes the saved-accounts file, the login file and the
// shown-symbols file of one account folder, and each is read as the terminal reads it.
#include "FuzzInput.h"

#include "accounts/LoginFile.h"
#include "accounts/SavedAccountsFile.h"
#include "accounts/ShownSymbolsFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace {

volatile int g_sink;

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInput::silence();
    FuzzInput::enterScratchFolder();
    QDir().mkpath(QStringLiteral("account"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzInput::bytes(data, size);
    const QString folder = QDir::current().filePath(QStringLiteral("account"));
    const QString accounts = QDir::current().filePath(QStringLiteral("ACCOUNTS"));
    put(accounts, bytes);
    put(LoginFile::path(folder), bytes);
    put(ShownSymbolsFile::path(folder), bytes);

    for (const QJsonValue &element : SavedAccountsFile(accounts).read())
        g_sink = SavedAccountsFile::identityOf(element.toObject()).size();
    if (const auto login = LoginFile::read(folder))
        g_sink = login->password.size() + login->serverAddress.size();
    g_sink = ShownSymbolsFile::read(folder).size();
    return 0;
}
