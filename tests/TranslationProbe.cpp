/*
 * Finds visible widget texts that did not pass through Qt's translation lookup. MarkingTranslator
 * wraps every source text in guillemets, and install and remove add or drop a translator for the
 * whole application and then flush the LanguageChange events so widgets retranslate before a check
 * runs. ScopedMarking ties that install to a scope, and its early remove is harmless to call
 * twice. visibleTexts gathers the displayed strings of every widget and action under a root, and
 * untranslatedTexts, unmarkedTexts and markedTexts filter that list by a "translated" test, a data
 * pattern or a leftover mark.
 */
#include "tests/TranslationProbe.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <QWidget>

QString MarkingTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    // A null result tells Qt's lookup that this translator has nothing, so an empty source stays
    // empty instead of becoming a bare pair of marks.
    if (!sourceText || !*sourceText)
        return QString();
    return QStringLiteral("\u00ab") + QString::fromUtf8(sourceText) + QStringLiteral("\u00bb");
}

bool MarkingTranslator::isMarked(const QString &text)
{
    // Both marks anywhere count, so a text built from a marked piece plus data, such as "«Page»
    // 3", is still accepted.
    return text.contains(QChar(0x00ab)) && text.contains(QChar(0x00bb));
}

namespace TranslationProbe {

static void deliver()
{
    // Several rounds, so LanguageChange events posted while earlier ones were handled also reach
    // their widgets before the caller looks at the texts.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCoreApplication::processEvents();
    }
}

void install(QTranslator *translator)
{
    QCoreApplication::installTranslator(translator);
    deliver();
}

void remove(QTranslator *translator)
{
    QCoreApplication::removeTranslator(translator);
    deliver();
}

ScopedMarking::ScopedMarking()
{
    install(&m_translator);
}

ScopedMarking::~ScopedMarking()
{
    remove();
}

void ScopedMarking::remove()
{
    // The flag makes a second call, or the destructor after an explicit remove, do nothing.
    if (m_installed)
        TranslationProbe::remove(&m_translator);
    m_installed = false;
}

QRegularExpression defaultData()
{
    // Numbers, prices, percentages, times and dates, punctuation, symbols in
    // capitals, and empty texts.
    return QRegularExpression(
        QStringLiteral("^[\\s\\d.,:;%+\\-/()\\[\\]|#*x×]*$|^[A-Z0-9_.#]{2,12}$|^[A-Z]{3}/?[A-Z]{3}$"));
}

namespace {

// One found text: where names the object, its class and which property held it, for example
// "okButton (QPushButton) text".
struct Text
{
    QString where;
    QString text;
};

QString strip(QString text)
{
    // A mnemonic ampersand and a trailing shortcut are not part of the words.
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

QVector<Text> visibleTexts(QWidget *root)
{
    QVector<Text> out;
    // Texts that are empty once the ampersands and surrounding blanks are stripped are dropped, so
    // unset tooltips and placeholders never show up.
    auto add = [&out](const QObject *o, const QString &what, const QString &text) {
        const QString plain = strip(text);
        if (!plain.isEmpty())
            out.append({QStringLiteral("%1 (%2) %3")
                            .arg(o->objectName(), QString::fromLatin1(o->metaObject()->className()), what),
                        plain});
    };
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // The root is walked as well, since findChildren returns only its descendants.
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        if (w->isWindow())
            add(w, QStringLiteral("title"), w->windowTitle());
        add(w, QStringLiteral("tooltip"), w->toolTip());
        // The else-if chain reads at most one type-specific text per widget: the first cast that
        // succeeds wins. Labels showing rich text are skipped because their text holds markup
        // rather than words.
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text()))
                add(w, QStringLiteral("text"), l->text());
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            add(w, QStringLiteral("text"), b->text());
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            add(w, QStringLiteral("title"), g->title());
        } else if (auto *t = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < t->count(); ++i)
                add(w, QStringLiteral("tab %1").arg(i), t->tabText(i));
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < c->count(); ++i)
                add(w, QStringLiteral("item %1").arg(i), c->itemText(i));
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            add(w, QStringLiteral("placeholder"), e->placeholderText());
        } else if (auto *d = qobject_cast<QDockWidget *>(w)) {
            add(w, QStringLiteral("dock title"), d->windowTitle());
        } else if (auto *m = qobject_cast<QMenu *>(w)) {
            add(w, QStringLiteral("menu title"), m->title());
        } else if (auto *h = qobject_cast<QHeaderView *>(w)) {
            if (QAbstractItemModel *model = h->model()) {
                // Only horizontal headers are read; a vertical header yields zero entries.
                const int n = h->orientation() == Qt::Horizontal ? model->columnCount() : 0;
                for (int i = 0; i < n; ++i)
                    add(w, QStringLiteral("header %1").arg(i),
                        model->headerData(i, h->orientation(), Qt::DisplayRole).toString());
            }
        }
        for (QAction *a : w->actions()) {
            if (a->isSeparator())
                continue;
            add(a, QStringLiteral("action text"), a->text());
            // An action's tooltip is listed only when it differs from its text even after
            // stripping, so a tooltip that merely repeats the text is not reported twice.
            if (a->toolTip() != a->text() && strip(a->toolTip()) != strip(a->text()))
                add(a, QStringLiteral("action tooltip"), a->toolTip());
        }
    }
    return out;
}

} // namespace

QStringList unmarkedTexts(QWidget *root, const QRegularExpression &data)
{
    return untranslatedTexts(root, &MarkingTranslator::isMarked, data);
}

QStringList untranslatedTexts(QWidget *root, const std::function<bool(const QString &)> &translated,
                              const QRegularExpression &data)
{
    QStringList out;
    for (const Text &t : visibleTexts(root)) {
        if (translated(t.text))
            continue;
        // A text that the data pattern matches is taken as data, not words, and is never reported.
        if (data.match(t.text).hasMatch())
            continue;
        // Each entry reads as where, a colon and the text in double quotes.
        out << t.where + QStringLiteral(": \"") + t.text + QLatin1Char('"');
    }
    return out;
}

QStringList markedTexts(QWidget *root)
{
    QStringList out;
    // Only the opening mark is looked for, so a text that kept just part of a marked piece is
    // still reported.
    for (const Text &t : visibleTexts(root))
        if (t.text.contains(QChar(0x00ab)))
            out << t.where + QStringLiteral(": \"") + t.text + QLatin1Char('"');
    return out;
}

} // namespace TranslationProbe
