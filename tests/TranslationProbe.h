#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <QTranslator>

#include <functional>

class QWidget;

// A translator that "translates" every text into «text», so a test can tell
// which visible texts went through the translation function and were set again
// after a language change.
class MarkingTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;

    static bool isMarked(const QString &text);
};

namespace TranslationProbe {

// The marking translator for one scope, so a failed check never leaves it behind.
class ScopedMarking
{
public:
    ScopedMarking();
    ~ScopedMarking();
    ScopedMarking(const ScopedMarking &) = delete;
    ScopedMarking &operator=(const ScopedMarking &) = delete;
    // Back to the source texts before the scope ends.
    void remove();

private:
    MarkingTranslator m_translator;
    bool m_installed = true;
};

// Installs or removes the translator and delivers the language-change events.
void install(QTranslator *translator);
void remove(QTranslator *translator);

// Data texts the checks below accept by default.
QRegularExpression defaultData();

// Visible texts under root (window title, labels, buttons, group boxes, tabs,
// headers, combo items, tool tips, placeholders, menus and their actions)
// that are neither marked nor data. Each entry names where the text sits.
// Data (numbers, prices, times, symbols, ...) is whatever `data` matches whole.
QStringList unmarkedTexts(QWidget *root, const QRegularExpression &data = defaultData());

// The same walk with any test of "translated", e.g. "holds Arabic letters".
QStringList untranslatedTexts(QWidget *root, const std::function<bool(const QString &)> &translated,
                              const QRegularExpression &data = defaultData());

// Texts that still carry a mark after the translator went away.
QStringList markedTexts(QWidget *root);

} // namespace TranslationProbe
