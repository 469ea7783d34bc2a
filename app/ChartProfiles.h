#pragma once

#include <QCoreApplication>
#include <QJsonObject>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class ChartWindows;
class QMdiArea;

class QAction;
class QWidget;
class SymbolDataStorage;
struct SessionAccount;

// Profiles: named sets of chart windows (symbol, timeframe, the chart's look as
// a template, place and size in the chart area, maximised or not), kept per
// account in "<account folder>/profiles/<name>.json" beside the session's
// own chart list. Switching saves the profile in use first.
class ChartProfiles : public QObject
{
    Q_OBJECT
public:
    static constexpr int version = 1;

    struct Parts
    {
        QWidget *window = nullptr;
        QMdiArea *area = nullptr;
        ChartWindows *chartWindows = nullptr;
        SymbolDataStorage *symbols = nullptr;
        std::function<SessionAccount()> account;
    };
    explicit ChartProfiles(const Parts &parts, QObject *parent = nullptr);
    ~ChartProfiles() override;

    // "Profiles" with the list, "Save as…" and "Remove…", added to the given menu.
    void addMenuTo(QMenu *fileMenu);
    QMenu *menu() const { return m_menu.data(); }
    // The account's profiles folder; empty without a known account.
    QString folder() const;
    QStringList names() const;
    QString current() const { return m_current; }

    // The open charts as a profile.
    QJsonObject capture() const;
    // Replaces the open charts by the profile's; returns the symbols skipped
    // because the account lacks them.
    QStringList apply(const QJsonObject &profile);

    // Each returns false (with a message box or a journal line) when it cannot.
    bool saveAs(const QString &name);
    bool switchTo(const QString &name);
    bool remove(const QString &name);

    // Asks for a name (choices empty) or one of the choices; a test answers instead.
    using AskHook = std::function<QString(const QString &title, const QStringList &choices)>;
    void setAskHook(AskHook hook) { m_ask = std::move(hook); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString ask(const QString &title, const QStringList &choices);
    void fillMenu();
    void retranslate();
    QJsonObject load(const QString &name, QString *error) const;

    Parts m_parts;
    QPointer<QMenu> m_menu;
    QAction *m_saveAs = nullptr;
    QAction *m_remove = nullptr;
    QString m_current;
    AskHook m_ask;
};
