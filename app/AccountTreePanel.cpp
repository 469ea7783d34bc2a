/*
 * Shows the saved logins as a two-level tree, with server rows above login rows, and turns double
 * clicks and the "Delete" menu into switch requests and removals. loadAccountTree rebuilds the
 * whole tree from the login dialog's saved list and the names file, while deleteSavedAccount
 * removes rows in place. Both recognise a login row only through parseLoginItem, which reads back
 * the "login - name" text the rebuild writes. The name cache outlives rebuilds, so a name learned
 * once stays until its account is deleted.
 */
#include "app/AccountTreePanel.h"

#include "accounts/LoginDialog.h"
#include "accounts/SavedAccountsFile.h"

#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QTreeWidget>

AccountTreePanel::AccountTreePanel(QTreeWidget *tree, LoginDialog *loginDialog, QObject *parent)
    : QObject(parent), m_tree(tree), m_loginDialog(loginDialog)
{
    m_tree->setColumnCount(1);
    // Sets the header once here; each rebuild sets it again after clearing the tree.
    retranslate();
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Connected once for the life of the panel, however often the tree is rebuilt.
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, &AccountTreePanel::showContextMenu);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int) { onItemDoubleClicked(item); });
}

// Draws a fresh 12 by 12 transparent image with a filled circle from 3 to 9 on both axes.
// loadAccountTree wraps it in the icon that marks the current login.
QImage AccountTreePanel::statusIcon()
{
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(QColor(0x00, 0xff, 0x00));
    painter.drawEllipse(QRect(QPoint(3, 3), QPoint(9, 9)));
    return image;
}

bool AccountTreePanel::parseLoginItem(const QTreeWidgetItem *item, QString *server, qint64 *login)
{
    // Top-level items have no parent and are server rows, so they are rejected along with null.
    if (!item || !item->parent())
        return false;
    const QStringList parts = item->text(0).split(QStringLiteral(" - "));
    // The text must split into exactly two parts. "12345 - Demo" gives login 12345, but a name
    // that itself contains " - " gives three parts and false. An empty name ("12345 - ") still
    // gives two parts.
    if (parts.size() != 2)
        return false;
    bool ok = false;
    // The base is fixed at 10, so a leading zero is read as decimal.
    const qint64 number = parts[0].toLongLong(&ok, 10);
    if (!ok)
        return false;
    *server = item->parent()->text(0);
    *login = number;
    return true;
}

void AccountTreePanel::loadAccountTree(const QString &accountName)
{
    // Reloads the dialog first, so the saved list and current login read below match its file.
    m_loginDialog->reload();
    m_tree->clear();
    m_tree->setColumnCount(1);
    retranslate();

    // File names overwrite cached names for the same identity; names the file lacks stay in the
    // cache.
    const QMap<QString, QString> names = SavedAccountsFile().namesByIdentity();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        m_accountNameCache.insert(it.key(), it.value());

    const qint64 currentLogin = m_loginDialog->currentLogin();
    const QString currentServer = m_loginDialog->serverNameText();
    const QIcon onlineIcon(QPixmap::fromImage(statusIcon()));
    for (const SavedAccount &account : m_loginDialog->savedAccountList()) {
        QTreeWidgetItem *serverItem = nullptr;
        // A linear search finds the existing server row, so each server gets one row however many
        // logins it has. Rows appear in the order each server first occurs in the saved list.
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
            if (m_tree->topLevelItem(i)->text(0) == account.serverName) {
                serverItem = m_tree->topLevelItem(i);
                break;
            }
        }
        if (!serverItem)
            serverItem = new QTreeWidgetItem(m_tree, {account.serverName});
        const QString identity =
            SavedAccountsFile::identity(QString::number(account.login), account.serverName);
        // "Current" comes from the login dialog's login and server text, not from
        // setActiveAccount.
        const bool current = account.login == currentLogin && account.serverName == currentServer;
        QString name = m_accountNameCache.value(identity);
        // The caller's name fills in only for the current account, and only when neither the file
        // nor the cache has one. Caching it keeps it through later rebuilds that pass an empty
        // name.
        if (name.isEmpty() && current && !accountName.isEmpty()) {
            name = accountName;
            m_accountNameCache.insert(identity, name);
        }
        auto *item =
            new QTreeWidgetItem(serverItem, {QStringLiteral("%1 - %2").arg(account.login).arg(name)});
        item->setData(0, Qt::UserRole, account.serverName);
        // The current login gets the status icon; every other login gets normal weight and a muted
        // foreground.
        if (current) {
            item->setIcon(0, onlineIcon);
        } else {
            QFont font = item->font(0);
            font.setWeight(QFont::Normal);
            item->setFont(0, font);
            item->setForeground(0, QColor(0xc0, 0xc0, 0xc0));
        }
    }
    m_tree->expandAll();
}

void AccountTreePanel::onItemDoubleClicked(QTreeWidgetItem *item)
{
    QString server;
    qint64 login = 0;
    if (parseLoginItem(item, &server, &login))
        emit switchRequested(server, login);
}

// Delete is always offered. It acts only when the click landed on an item, and deleteSavedAccount
// then ignores server rows.
void AccountTreePanel::showContextMenu(const QPoint &pos)
{
    QTreeWidgetItem *item = m_tree->itemAt(pos);
    QMenu menu(m_tree);
    QAction *deleteAction = menu.addAction(tr("Delete"));
    if (menu.exec(m_tree->viewport()->mapToGlobal(pos)) == deleteAction && item)
        deleteSavedAccount(item);
}

void AccountTreePanel::deleteSavedAccount(QTreeWidgetItem *item)
{
    QString server;
    qint64 login = 0;
    if (!parseLoginItem(item, &server, &login))
        return;
    // Deleting it would leave a running session without its folder and tree row.
    const auto isActive = [&] { return login == m_activeLogin && server == m_activeServer; };
    if (isActive()) {
        QMessageBox::warning(m_tree, tr("Delete Account"), tr("Log out of this account before deleting it."));
        return;
    }
    const auto answer = QMessageBox::question(m_tree, tr("Delete Account"),
                                              tr("Are you sure you want to delete this account?"),
                                              QMessageBox::Yes | QMessageBox::No);
    // The session goes on under the box and may rebuild the tree: item is not used again.
    if (answer != QMessageBox::Yes || isActive())
        return;
    // If the login dialog refuses the removal, the cache and the tree stay unchanged.
    if (!m_loginDialog->removeSavedAccount(server, login))
        return;
    m_accountNameCache.remove(SavedAccountsFile::identity(QString::number(login), server));
    // Both loops run backwards, so deleting a row never shifts an index still to be visited. Every
    // matching row goes, not just the first.
    for (int i = m_tree->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *serverItem = m_tree->topLevelItem(i);
        for (int j = serverItem->childCount() - 1; j >= 0; --j) {
            QString itemServer;
            qint64 itemLogin = 0;
            if (parseLoginItem(serverItem->child(j), &itemServer, &itemLogin) && itemServer == server &&
                itemLogin == login)
                delete serverItem->child(j);
        }
        // A server with no login left is no longer a row of its own.
        if (serverItem->childCount() == 0)
            delete serverItem;
    }
}

void AccountTreePanel::retranslate()
{
    m_tree->setHeaderLabels({tr("Logins")});
}

// Only recorded here. The tree's marking comes from the login dialog, so this value affects
// deletion alone.
void AccountTreePanel::setActiveAccount(const QString &serverName, qint64 login)
{
    m_activeServer = serverName;
    m_activeLogin = login;
}
