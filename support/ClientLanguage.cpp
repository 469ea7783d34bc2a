#include "support/ClientLanguage.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

ClientLanguage::ClientLanguage(QObject *parent) : QObject(parent)
{
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("menuLanguages"));
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    auto add = [this](QAction *&action, const char *name, const QString &file) {
        action = m_menu->addAction(QString());
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        action->setData(file);
        m_group->addAction(action);
        connect(action, &QAction::triggered, this, [this, file] { emit languageChanged(file); });
    };
    add(m_english, "actionEnglish", QString());
    add(m_turkish, "actionTurkish", turkishFile());
    add(m_arabic, "actionArabic", arabicFile());
    retranslate();
}

ClientLanguage::~ClientLanguage()
{
    // Not yet handed to a menu: still ours.
    if (m_menu && !m_menu->parent())
        delete m_menu;
}

// Qt asks its catalogues for the layout direction; ours answer "LTR" in every
// language, so Arabic does not mirror the window.
// (Qt looks the text up with its own comment and falls back to none.)
[[maybe_unused]] static const char *const kLayoutDirection =
    QT_TRANSLATE_NOOP("QGuiApplication", "QT_LAYOUT_DIRECTION");

QString ClientLanguage::turkishFile()
{
    return QStringLiteral(":/translations/translations-turkish.qm");
}

QString ClientLanguage::arabicFile()
{
    return QStringLiteral(":/translations/translations-arabic.qm");
}

void ClientLanguage::addMenuTo(QMenu *viewMenu)
{
    // The menu has no parent of its own until here; the View menu owns it from now on.
    m_menu->setParent(viewMenu, m_menu->windowFlags());
    viewMenu->addMenu(m_menu);
}

void ClientLanguage::showLanguage(const QString &languageFile)
{
    for (QAction *action : m_group->actions())
        if (action->data().toString() == languageFile)
            action->setChecked(true);
}

void ClientLanguage::retranslate()
{
    m_menu->setTitle(tr("Languages"));
    // Each language in its own name, in every language: whoever picked the
    // wrong one still finds the way back.
    m_english->setText(QStringLiteral("English"));
    m_turkish->setText(QStringLiteral("T\u00fcrk\u00e7e"));
    m_arabic->setText(QStringLiteral("\u0627\u0644\u0639\u0631\u0628\u064a\u0629"));
}
