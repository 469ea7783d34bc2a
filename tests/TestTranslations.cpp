// The catalogues against the sources: every text of the interface translated,
// nothing left over, and translations that keep what the code relies on.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// One message of a .ts catalogue. finished is true only for a non-empty translation that has no
// type attribute.
struct Message
{
    QString context;
    QString source;
    QString comment;
    QString translation;
    bool finished = false;

    // Context, source and disambiguating comment, joined with '|', identify a message when two
    // catalogues are compared.
    QString key() const { return context + QLatin1Char('|') + source + QLatin1Char('|') + comment; }
};

// Reads a .ts file with a streaming XML reader, tracking the current context name and the message
// being filled. A message is added when its translation element is read, unless that translation
// is typed obsolete or vanished. A file that cannot be opened gives an empty vector, which the
// callers fail on.
QVector<Message> readCatalogue(const QString &path)
{
    QVector<Message> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("context")) {
            // A new context starts with no name, so a context without a name element does not
            // inherit the previous one.
            context.clear();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Each message starts empty and takes the context currently in force.
            current = Message();
            current.context = context;
        } else if (name == QLatin1String("source")) {
            current.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            current.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            current.translation = xml.readElementText();
            // An unfinished translation carries a type attribute, so it does not count as finished
            // even when it has text.
            current.finished = type.isEmpty() && !current.translation.isEmpty();
            if (type != QLatin1String("obsolete") && type != QLatin1String("vanished"))
                out.append(current);
        }
    }
    return out;
}

// Folders handed to lupdate, given relative to SOURCE_DIR, which is lupdate's working directory.
const char *const sourceFolders[] = {"base",  "support", "net",      "data", "chart",
                                     "trade", "history", "accounts", "app"};

QStringList placeholders(const QString &text)
{
    // Matches %1, %L1, %n and %Ln. The list is sorted so that a translation may reorder its
    // markers: a text using %1 then %2 and one using %2 then %1 both give [%1, %2].
    static const QRegularExpression re(QStringLiteral("%L?(\\d+|n)"));
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();)
        out << it.next().captured(0);
    out.sort();
    return out;
}

// Shortcut markers: an ampersand before a letter or digit ("&&" is a plain ampersand).
int mnemonics(QString text)
{
    // Removing "&&" first stops an escaped ampersand from counting. For example, "Save && &Close"
    // becomes "Save  &Close", which has one marker.
    text.remove(QStringLiteral("&&"));
    static const QRegularExpression marker(QStringLiteral("&[^\\s&]"));
    return text.count(marker);
}

int words(const QString &text)
{
    // Counts words made of a letter followed by at least two small letters, so "OK" does not
    // count. This separates a sentence from a single name.
    static const QRegularExpression word(QStringLiteral("\\b[A-Za-z][a-z]{2,}\\b"));
    int n = 0;
    for (auto it = word.globalMatch(text); it.hasNext(); it.next())
        ++n;
    return n;
}

QString edge(const QString &text, bool leading)
{
    // Both patterns always match, possibly with an empty run, so the leading or trailing
    // whitespace is compared exactly.
    static const QRegularExpression head(QStringLiteral("^\\s*")), tail(QStringLiteral("\\s*$"));
    return (leading ? head : tail).match(text).captured(0);
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void catalogueCoversTheSources_data();
    void catalogueCoversTheSources();
    void translationsKeepTheirMarkers_data();
    void translationsKeepTheirMarkers();
    void compiledCataloguesAreEmbedded_data();
    void compiledCataloguesAreEmbedded();
};

// Each row names one catalogue file under resources/translations.
void TestTranslations::catalogueCoversTheSources_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("turkish") << QStringLiteral("translations-turkish.ts");
    QTest::newRow("arabic") << QStringLiteral("translations-arabic.ts");
}

// lupdate into a copy of the catalogue: whatever it adds or drops is a text
// without a translation or a translation of a text that is gone.
void TestTranslations::catalogueCoversTheSources()
{
    QFETCH(QString, catalogue);
    const QString original = QStringLiteral(SOURCE_DIR "/resources/translations/") + catalogue;
    QVERIFY2(QFile::exists(original), qPrintable(original));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(catalogue);
    QVERIFY(QFile::copy(original, copy));
    // The copy may carry the read-only permissions of the original, and lupdate must be able to
    // rewrite it.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    // -no-obsolete drops entries whose source text is gone, so they show up as leftovers.
    // -locations none keeps line data out of the file.
    QStringList args{QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                     QStringLiteral("none"),    QStringLiteral("-I"),           QStringLiteral(SOURCE_DIR)};
    for (const char *folder : sourceFolders)
        args << QString::fromLatin1(folder);
    args << QStringLiteral("-ts") << copy;
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(SOURCE_DIR));
    lupdate.start(QStringLiteral(LUPDATE_PATH), args);
    // lupdate gets up to 120 seconds. A timeout, a crash or a non-zero exit fails the row before
    // any comparison.
    QVERIFY2(lupdate.waitForFinished(120000), "lupdate did not finish");
    QCOMPARE(lupdate.exitStatus(), QProcess::NormalExit);
    QCOMPARE(lupdate.exitCode(), 0);

    // The original gives the translations that were kept, and the copy lupdate wrote gives the
    // texts the sources have now.
    const QVector<Message> kept = readCatalogue(original);
    const QVector<Message> current = readCatalogue(copy);
    QVERIFY(!current.isEmpty());
    QSet<QString> keptKeys;
    for (const Message &m : kept)
        keptKeys.insert(m.key());
    QSet<QString> currentKeys;
    QStringList untranslated;
    // Any message in the updated copy that is not finished counts, whether lupdate added it or it
    // was already unfinished in the original.
    for (const Message &m : current) {
        currentKeys.insert(m.key());
        if (!m.finished)
            untranslated << m.context + QStringLiteral(": \"") + m.source + QLatin1Char('"');
    }
    QStringList leftOver;
    // A key of the original that lupdate removed belongs to a text no longer in the sources.
    for (const Message &m : kept)
        if (!currentKeys.contains(m.key()))
            leftOver << m.context + QStringLiteral(": \"") + m.source + QLatin1Char('"');
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(QStringLiteral("%1 texts without a translation (run make translations and translate "
                                       "them):\n  %2")
                            .arg(untranslated.size())
                            .arg(untranslated.join(QStringLiteral("\n  ")))));
    QVERIFY2(leftOver.isEmpty(),
             qPrintable(QStringLiteral("translations of texts no longer in the sources:\n  ") +
                        leftOver.join(QStringLiteral("\n  "))));
}

void TestTranslations::translationsKeepTheirMarkers_data()
{
    // Reuses the same two catalogue rows.
    catalogueCoversTheSources_data();
}

// Place markers, shortcuts and the spaces that texts are joined with survive translation.
void TestTranslations::translationsKeepTheirMarkers()
{
    QFETCH(QString, catalogue);
    const QVector<Message> messages =
        readCatalogue(QStringLiteral(SOURCE_DIR "/resources/translations/") + catalogue);
    QVERIFY(!messages.isEmpty());
    QStringList faults;
    for (const Message &m : messages) {
        // An empty translation is left to the coverage check.
        if (m.translation.isEmpty())
            continue;
        const QString where = m.context + QStringLiteral(": \"") + m.source + QStringLiteral("\" -> \"") +
                              m.translation + QStringLiteral("\": ");
        // The markers are compared as sorted lists, so their order may change but each one must
        // appear as often.
        if (placeholders(m.source) != placeholders(m.translation))
            faults << where + QStringLiteral("place markers differ");
        if (mnemonics(m.source) != mnemonics(m.translation))
            faults << where + QStringLiteral("shortcut markers differ");
        if (edge(m.source, true) != edge(m.translation, true) ||
            edge(m.source, false) != edge(m.translation, false))
            faults << where + QStringLiteral("leading or trailing spaces differ");
        // A sentence copied unchanged; single names (Bollinger, Swap) may stay.
        if (m.translation == m.source && words(m.source) >= 3)
            faults << where + QStringLiteral("left in English");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestTranslations::compiledCataloguesAreEmbedded_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("english");
    // The languages' own names are not translated; the menu's title is.
    QTest::newRow("turkish") << QStringLiteral(":/translations/translations-turkish.qm")
                             << QStringLiteral("Languages");
    QTest::newRow("arabic") << QStringLiteral(":/translations/translations-arabic.qm")
                            << QStringLiteral("Languages");
}

void TestTranslations::compiledCataloguesAreEmbedded()
{
    QFETCH(QString, resource);
    QFETCH(QString, english);
    QTranslator translator;
    // A path starting with ':' is a Qt resource, so the load succeeds only when the .qm is built
    // into the binary.
    QVERIFY2(translator.load(resource), qPrintable(resource));
    // QTranslator::translate returns an empty string when it has no entry. The two checks below
    // therefore catch both a missing entry and a title left in English.
    const QString text = translator.translate("ClientLanguage", english.toUtf8().constData());
    QVERIFY(!text.isEmpty());
    QVERIFY(text != english);
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "TestTranslations.moc"
