/*
 * Builds the About dialog entirely in code. setupForm creates the labels, buttons and layouts, and
 * retranslateUi fills in the translatable texts; retranslateUi runs again whenever a
 * LanguageChange event arrives. The constructor then sets the broker's name and the website link,
 * and adaptToScreen caps the dialog's size and rescales its fonts. The two store buttons reach
 * their slots through connectSlotsByName, which matches the buttons' object names, and open
 * addresses taken from the build configuration.
 */
#include "support/AboutDialog.h"

#include "BuildConfig.h"
#include "base/ProgramInfo.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The one font family used by every label and button in the dialog.
const QString fontFamily = QStringLiteral("MS Reference Sans Serif");

QFont labelFont(int pointSize, bool bold = false)
{
    QFont font(fontFamily, pointSize);
    font.setBold(bold);
    return font;
}
} // namespace

// setupForm must run first, because the calls after it dereference the label pointers.
// adaptToScreen runs after every widget exists, so findChildren can see all of them.
AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setupForm();
    retranslateUi();
    m_titleLabel->setText(ProgramInfo::brokerDisplayName());
    // Escaping keeps an address containing characters such as & or quotes from breaking the
    // markup; %1 fills both the href and the visible text.
    const QString site = websiteAddress().toHtmlEscaped();
    m_websiteLabel->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(site));
    // Removes the title bar's help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    adaptToScreen();
    setMinimumSize(700, 410);
}

QString AboutDialog::websiteAddress()
{
    // The build configuration holds byte strings, which are read as UTF-8; the two store addresses
    // below are read the same way.
    return QString::fromUtf8(BuildConfig::webUrl);
}

QString AboutDialog::iosStoreAddress()
{
    return QString::fromUtf8(BuildConfig::appStoreUrl);
}

QString AboutDialog::androidStoreAddress()
{
    return QString::fromUtf8(BuildConfig::playStoreUrl);
}

void AboutDialog::setupForm()
{
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(labelFont(16, true));

    m_logoLabel = new QLabel(this);
    m_logoLabel->setObjectName(QStringLiteral("logoLabel"));
    // A fixed 40 by 40 size, matching the width and height in the img tag below.
    m_logoLabel->setFixedSize(40, 40);
    m_logoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_logoLabel->setTextFormat(Qt::RichText);
    m_logoLabel->setText(QStringLiteral("<img src=\":/icon/zelvant.ico\" width=\"40\" height=\"40\"/>"));

    m_versionLabel = new QLabel(this);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setFont(labelFont(14));

    m_buildDateLabel = new QLabel(this);
    m_buildDateLabel->setObjectName(QStringLiteral("buildDateLabel"));
    m_buildDateLabel->setFont(labelFont(12));

    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);

    m_infoLabel = new QLabel(this);
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    m_infoLabel->setAlignment(Qt::AlignCenter);
    m_infoLabel->setTextFormat(Qt::RichText);
    m_infoLabel->setText(QStringLiteral("<p><br/></p><p><br/></p>"));

    m_websiteLabel = new QLabel(this);
    m_websiteLabel->setObjectName(QStringLiteral("websiteLabel"));
    m_websiteLabel->setAlignment(Qt::AlignCenter);
    m_websiteLabel->setTextFormat(Qt::RichText);
    m_websiteLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Clicking the link opens it in the system's browser rather than emitting linkActivated.
    m_websiteLabel->setOpenExternalLinks(true);

    m_iosButton = new QPushButton(this);
    // The object names iosButton and androidButton must stay as they are: connectSlotsByName wires
    // on_iosButton_clicked and on_androidButton_clicked by these names.
    m_iosButton->setObjectName(QStringLiteral("iosButton"));
    m_iosButton->setFont(QFont(fontFamily));
    m_androidButton = new QPushButton(this);
    m_androidButton->setObjectName(QStringLiteral("androidButton"));
    m_androidButton->setFont(QFont(fontFamily));

    auto *titles = new QVBoxLayout;
    titles->addWidget(m_titleLabel);
    titles->addWidget(m_versionLabel);
    titles->addWidget(m_buildDateLabel);
    auto *header = new QHBoxLayout;
    // The titles take all spare width, which keeps the logo pinned at the right.
    header->addLayout(titles, 1);
    header->addWidget(m_logoLabel, 0, Qt::AlignRight | Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->addWidget(m_infoLabel);
    texts->addWidget(m_websiteLabel);
    auto *stores = new QVBoxLayout;
    stores->addWidget(m_iosButton);
    stores->addWidget(m_androidButton);
    // The stretch keeps both store buttons at the top of their column.
    stores->addStretch(1);
    auto *body = new QHBoxLayout;
    body->addLayout(texts, 1);
    body->addLayout(stores);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_line);
    layout->addLayout(body, 1);
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);

    // This must come after the object names are set, since slots are matched against them.
    QMetaObject::connectSlotsByName(this);
}

void AboutDialog::retranslateUi()
{
    setWindowTitle(tr("About"));
    m_versionLabel->setText(tr("Version ") + ProgramInfo::version());
    // The date stays in English; inside a right-to-left sentence it is kept as one
    // left-to-right run, or its day would jump to the other end.
    const QString updated = tr("Last Updated: ");
    QString date = ProgramInfo::buildDate();
    // isRightToLeft is judged on the translated text; the English text is left-to-right, so no
    // marks are added in English.
    if (updated.isRightToLeft())
        date = QChar(0x202A) + date + QChar(0x202C);
    m_buildDateLabel->setText(updated + date);
    m_iosButton->setText(tr("iOS"));
    m_androidButton->setText(tr("Android"));
}

void AboutDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void AboutDialog::adaptToScreen()
{
    // primaryScreen can be null; in that case no size cap is set and the fonts are left unscaled.
    // With 1920 by 1040 available, for example, the cap is 1536 by 832.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QSize available = screen->availableSize();
        setMaximumSize(int(available.width() * 0.8), int(available.height() * 0.8));
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *child : children)
        child->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Point sizes were chosen for 96 dots per inch; keep them the same physical size.
    // Every font is read before any is changed, so an inherited font is scaled once.
    const qreal scale = screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
    // For example, at 144 dpi the scale is 1.5, so a 12 pt label becomes 8 pt. Fonts sized in
    // pixels report a negative point size; they are skipped below but set back unchanged.
    if (scale <= 0.0)
        return;
    // The dialog's own font is collected together with its children's fonts.
    QList<QPair<QWidget *, QFont>> fonts{{this, font()}};
    for (QWidget *child : children)
        fonts.append({child, child->font()});
    for (auto &[widget, font] : fonts) {
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() / scale);
        widget->setFont(font);
    }
}

void AboutDialog::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
}

void AboutDialog::on_iosButton_clicked()
{
    // Hands the store page to the desktop's default URL handler.
    QDesktopServices::openUrl(QUrl(iosStoreAddress()));
}

void AboutDialog::on_androidButton_clicked()
{
    QDesktopServices::openUrl(QUrl(androidStoreAddress()));
}
