/*
 * Packs the build folder with cpack, unpacks the resulting .deb with dpkg-deb into a temporary
 * root, and checks what the package installs. initTestCase must run first, because it fills m_deb
 * and m_root and both tests read them. The layout test checks the installed paths, the systemd
 * unit, the external validators and the Depends field. The run test starts the unpacked demo
 * server, seeds a profile under a private XDG data home, and launches the terminal from the
 * desktop entry's Exec line. It then waits for a login line in the logs, and compares
 * filesUnderRoot snapshots so that any write into the root fails.
 */
#include "base/ProgramInfo.h"
#include "tests/DemoServerProcess.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Builds the Debian package from this build folder, unpacks it into a temporary root and runs
// what it holds: the unpacked demo server and terminal, the terminal started with its desktop
// entry's command line and a profile that logs in at once.
class TestInstalledPackage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void packageHoldsTheInstallLayout();
    void unpackedTerminalLogsInAndWritesOnlyUserFolders();

private:
    // Runs a program to completion and returns true only when it ends normally with exit code 0
    // within two minutes. Standard output and standard error are merged, so the warning and
    // *output both carry everything the program printed.
    static bool run(const QString &program, const QStringList &arguments, QString *output = nullptr);
    QStringList filesUnderRoot() const;

    // Holds packages/, root/, home/ and the server database, and is removed along with the test
    // object.
    QTemporaryDir m_work;
    QString m_deb;
    QString m_root;
};

bool TestInstalledPackage::run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The 120000 ms limit leaves room for cpack to build the package. The exit code is trusted
    // only after a normal exit, so a crash counts as a failure even if its code reads 0.
    const bool ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    const QString text = QString::fromLocal8Bit(process.readAll());
    if (!ok)
        qWarning().noquote() << program << arguments.join(' ') << "failed:\n" << text;
    if (output)
        *output = text;
    return ok;
}

// Every file and folder under the unpacked root with its size and change time.
QStringList TestInstalledPackage::filesUnderRoot() const
{
    QStringList entries;
    // Hidden and System entries are included, so dot-files and special files written into the root
    // are also caught.
    QDirIterator it(m_root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries << QStringLiteral("%1 %2 %3")
                       .arg(info.filePath())
                       .arg(info.isDir() ? 0 : info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    // Sorted, so two snapshots of the same tree compare equal whatever order the iterator walks
    // in.
    entries.sort();
    return entries;
}

void TestInstalledPackage::initTestCase()
{
    QVERIFY(m_work.isValid());
    const QString packages = m_work.filePath("packages");
    // CPACK_COMMAND and CPACK_CONFIG are string macros given at build time. -B sends the package
    // into the temporary packages folder.
    QVERIFY(run(QStringLiteral(CPACK_COMMAND), {"--config", CPACK_CONFIG, "-B", packages}));
    // The file name joins the package name, the program version and amd64. For example, version
    // 1.2.0 gives client-terminal_1.2.0_amd64.deb. If the name differs, the failure message lists
    // what cpack actually wrote.
    m_deb = packages + "/client-terminal_" + ProgramInfo::version() + "_amd64.deb";
    QVERIFY2(QFileInfo::exists(m_deb), qPrintable(QDir(packages).entryList().join(' ')));
    m_root = m_work.filePath("root");
    // dpkg-deb -x only extracts the data files into m_root, without running maintainer scripts or
    // touching the system's package database.
    QVERIFY(run(QStringLiteral(DPKG_DEB_COMMAND), {"-x", m_deb, m_root}));
}

void TestInstalledPackage::packageHoldsTheInstallLayout()
{
    const QString id = ProgramInfo::desktopId();
    QStringList expected{"usr/bin/client-terminal",
                         "usr/bin/demo-server",
                         "usr/share/applications/" + id + ".desktop",
                         "usr/share/metainfo/" + id + ".metainfo.xml",
                         "usr/share/icons/hicolor/scalable/apps/" + id + ".svg",
                         "usr/lib/systemd/user/demo-server.service"};
    // Six raster sizes; for example, 48 gives usr/share/icons/hicolor/48x48/apps/<id>.png.
    for (int size : {16, 32, 48, 64, 128, 256})
        expected << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id);
    for (const QString &path : qAsConst(expected))
        QVERIFY2(QFileInfo(m_root + '/' + path).isFile(), qPrintable(path));
    QVERIFY(QFileInfo(m_root + "/usr/bin/client-terminal").isExecutable());

    QFile unit(m_root + "/usr/lib/systemd/user/demo-server.service");
    QVERIFY(unit.open(QIODevice::ReadOnly));
    // The newlines on both sides make the setting match a whole line rather than the prefix of a
    // longer value.
    QVERIFY(unit.readAll().contains("\nExecStart=demo-server\n")); // found on systemd's search path

    // What the desktop and the software centre read passes their validators.
    const QString desktopValidate = QStandardPaths::findExecutable("desktop-file-validate");
    const QString appstreamcli = QStandardPaths::findExecutable("appstreamcli");
    // A missing tool only warns, so the test still passes on machines without it and skips only
    // that check.
    if (desktopValidate.isEmpty() || appstreamcli.isEmpty())
        qWarning("desktop-file-validate or appstreamcli missing: the entry and metadata go unchecked");
    QString findings;
    if (!desktopValidate.isEmpty()) {
        // run succeeds only on exit code 0. Capturing findings also catches messages the tool
        // prints while still exiting 0.
        QVERIFY(run(desktopValidate, {m_root + "/usr/share/applications/" + id + ".desktop"}, &findings));
        QVERIFY2(findings.trimmed().isEmpty(), qPrintable(findings)); // warnings too
    }
    if (!appstreamcli.isEmpty())
        QVERIFY(run(appstreamcli, {"validate-tree", "--no-net", m_root}));

    // The library dependencies come from dpkg-shlibdeps reading the binaries.
    QString depends;
    // -f prints one control field. Each library name is matched as a substring, so version
    // constraints written after a name do not matter.
    QVERIFY(run(QStringLiteral(DPKG_DEB_COMMAND), {"-f", m_deb, "Depends"}, &depends));
    for (const char *library :
         {"libqt5core5a", "libqt5widgets5", "libqt5websockets5", "libqcustomplot2.1", "libc6"})
        QVERIFY2(depends.contains(QLatin1String(library)), qPrintable(depends));
}

void TestInstalledPackage::unpackedTerminalLogsInAndWritesOnlyUserFolders()
{
    const QString home = m_work.filePath("home");
    const QString dataHome = home + "/data";
    // The login and the server name reappear in the account folder path, the ACCOUNTS entry and
    // the login file, so all three must agree.
    const QString login = "50001", serverName = "Zelvant Demo Server 2";

    // The server from the package, its database and working folder outside the root.
    QVERIFY(QDir::setCurrent(m_work.path()));
    // Set before the server object is built and started, and names the unpacked binary rather than
    // the one in the build folder.
    qputenv("DEMO_SERVER_PROGRAM", QFile::encodeName(m_root + "/usr/bin/demo-server"));
    DemoServerProcess server(m_work.filePath("demo.sqlite"));
    QVERIFY(server.start());

    // A saved account marked online, pointing at that server: the terminal logs in at start.
    const QString config = dataHome + "/Client/Zelvant/\"" + ProgramInfo::brokerDisplayName() + "\"/config";
    QVERIFY(QDir().mkpath(config + '/' + serverName + '/' + login));
    const QString url = server.tradeUrl().toString();
    QFile accounts(config + "/ACCOUNTS");
    QVERIFY(accounts.open(QIODevice::WriteOnly));
    // The JSON array is written from a raw string, with %1, %2 and %3 filled by the login, the
    // server URL and the server name.
    accounts.write(QStringLiteral(R"([{"account": "%1", "master_password": "Master1", "name": "Demo Trader",
  "server": "%2", "server_name": "%3", "status": "online"}])")
                       .arg(login, url, serverName)
                       .toUtf8());
    accounts.close();
    QFile loginFile(config + '/' + serverName + '/' + login + "/login");
    QVERIFY(loginFile.open(QIODevice::WriteOnly));
    // The login file holds login;password;url separated by semicolons, for example
    // 50001;Master1;<trade URL>.
    loginFile.write(QStringLiteral("%1;Master1;%2").arg(login, url).toUtf8());
    loginFile.close();

    // The desktop entry's command, found on the PATH as the desktop would find it.
    QFile entry(m_root + "/usr/share/applications/" + ProgramInfo::desktopId() + ".desktop");
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QRegularExpressionMatch execLine =
        QRegularExpression("^Exec=(.+)$", QRegularExpression::MultilineOption).match(entry.readAll());
    QVERIFY(execLine.hasMatch());
    // Splits on single spaces with empty parts dropped, so the first word is the program and the
    // rest are its arguments. For example, "client-terminal --x" gives program client-terminal and
    // argument --x.
    const QStringList exec = execLine.captured(1).split(' ', Qt::SkipEmptyParts);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Puts the unpacked usr/bin first on PATH, so bare program names resolve to the packaged
    // binaries before any installed copies.
    environment.insert("PATH", m_root + "/usr/bin:" + environment.value("PATH"));
    // HOME and the XDG folders point into the work folder, so the terminal reads the seeded
    // profile and leaves the real home untouched.
    environment.insert("HOME", home);
    environment.insert("XDG_DATA_HOME", dataHome);
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    // offscreen lets the terminal run without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Taken after the server has started, so the comparison covers only the terminal's run and the
    // server's shutdown.
    const QStringList before = filesUnderRoot();

    QProcess terminal;
    terminal.setProcessEnvironment(environment);
    // The terminal's stderr goes to the test output; its stdout stays inside the QProcess and is
    // never read.
    terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // QProcess looks the program up on the PATH of the environment it is given.
    terminal.start(QStandardPaths::findExecutable(exec.first(), {m_root + "/usr/bin"}), exec.mid(1));
    QVERIFY(terminal.waitForStarted());

    const QDir logs(dataHome + "/Client/Zelvant/Logs");
    // Matches, for example, "50001 login to <anything> successfully" anywhere in the joined logs.
    const QRegularExpression loggedIn(login + " login to .* successfully");
    // Joins every .log file in the logs folder on each call, so polling sees log files that appear
    // after the terminal starts.
    auto logText = [&logs] {
        QString text;
        for (const QString &name : logs.entryList({"*.log"}, QDir::Files)) {
            QFile file(logs.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    };
    // Stops waiting early if the terminal exits, so a crash fails straight away instead of after
    // the full 30 s.
    QTRY_VERIFY2_WITH_TIMEOUT(logText().contains(loggedIn) || terminal.state() == QProcess::NotRunning,
                              qPrintable(logText()), 30000);
    // Needed because the wait above also ends when the process exits without ever logging in.
    QVERIFY2(logText().contains(loggedIn), qPrintable(logText()));

    // terminate sends SIGTERM on Unix, giving the terminal a chance to shut down. The server must
    // then exit with code 0 before the root is compared again.
    terminal.terminate();
    QVERIFY(terminal.waitForFinished(10000));
    QCOMPARE(server.stop(), 0);
    // Any file under the root that is added, removed, resized or touched during the run makes the
    // two lists differ.
    QCOMPARE(filesUnderRoot(), before);
}

QTEST_MAIN(TestInstalledPackage)
#include "TestInstalledPackage.moc"
