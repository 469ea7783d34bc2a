/*
 * Installs an empty Qt message handler, and moves into one temporary folder that lives until the
 * process exits.
 */
#include "FuzzInput.h"

#include <QDir>
#include <QTemporaryDir>

namespace FuzzInput {

void silence()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

void enterScratchFolder()
{
    static QTemporaryDir folder;
    QDir::setCurrent(folder.path());
}

} // namespace FuzzInput
