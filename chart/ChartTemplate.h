#pragma once

#include <QCoreApplication>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <functional>

class SymbolChartWidget;

// A chart template: how a chart looks and what it shows, without its symbol,
// timeframe or drawn objects. A template is one JSON object with a version and
// one entry per part ("style", "colours", "autoScroll", "chartShift",
// "indicators", ...). Each part has a capture and an apply; a part registered
// later (a new chart setting) is carried by every template saved from then on,
// and a template saved before it leaves that setting as it is.
//
// Files: "<name>.json" in one folder, written through QSaveFile.
class ChartTemplate
{
    Q_DECLARE_TR_FUNCTIONS(ChartTemplate)

public:
    static constexpr int version = 1;
    static constexpr int maxNameLength = 64;

    using Capture = std::function<QJsonValue(const SymbolChartWidget *chart)>;
    using Apply = std::function<void(SymbolChartWidget *chart, const QJsonValue &value)>;
    // Adds a part, or replaces the part of that key.
    static void registerPart(const QString &key, Capture capture, Apply apply);
    static QStringList partKeys();

    static QJsonObject capture(const SymbolChartWidget *chart);
    // Applies the parts the template holds, in registration order; unknown entries are skipped.
    static void apply(SymbolChartWidget *chart, const QJsonObject &chartTemplate);

    // The name every new chart takes its look from when it exists.
    static QString defaultName();
    // Empty, over 64 characters, "." or "..", a path separator or a control character: refused.
    static bool isValidName(const QString &name);
    // <data folder>/templates
    static QString folder();
    // The names of the template files in folder, sorted.
    static QStringList names(const QString &folder);
    static bool save(const QString &folder, const QString &name, const QJsonObject &chartTemplate,
                     QString *error = nullptr);
    // The template, or an empty object with the reason in *error: a bad name,
    // no file, damaged text, not an object, or from a newer program version.
    static QJsonObject load(const QString &folder, const QString &name, QString *error = nullptr);
    static bool remove(const QString &folder, const QString &name);
};
