#include "app/Client_Terminal.h"
#include "app/DpiScale.h"
#include "base/Logger.h"
#include "base/ProgramInfo.h"
#include "data/AccountPaths.h"
#include "net/TradeClient.h"
#include "support/WindowTheme.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QScreen>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    QGuiApplication::setDesktopFileName(ProgramInfo::desktopId());

    const double dpi =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96.0;
    QFont font = QApplication::font();
    font.setPointSize(10);
    QApplication::setFont(font);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    Logger::setFolder(Logger::folderFor(QDir::currentPath(), AccountPaths::dataFolder()));
    // The interface starts in English whatever the machine's locale; dates on the
    // chart axes follow the interface language, not the system's.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // Before the first window: it opens in its colours, without a flash of others.
    WindowTheme::applyToApplication(WindowTheme::savedName());

    // Lives until the process ends.
    auto *tradeClient = new TradeClient;

    int result = 0;
    {
        Client_Terminal window(tradeClient);
        applyDpiScale(&window, dpi / 96.0);
        window.refitTables();
        // Without a window manager (a bare X server) maximising does nothing; start at the screen's size.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            window.setGeometry(screen->availableGeometry());
        window.showMaximized();
        result = app.exec();
    }
    tradeClient->shutdown();
    logger()->finish();
    return result;
}
