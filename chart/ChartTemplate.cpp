/*
 * Keeps a table of named template parts. Each part is a pair of functions: one reads a setting
 * from a SymbolChartWidget into JSON, the other writes it back. Templates are saved and loaded as
 * one JSON object per name. capture walks the parts and builds an object with a version and one
 * key per part. apply walks the same table and calls only the parts whose key the object holds, so
 * a template missing a key leaves that setting alone. registerPart adds a part or replaces one by
 * key. save, load and remove all check the name with isValidName first, and load also rejects
 * oversized files and versions outside 1 to the current version.
 */
#include "chart/ChartTemplate.h"

#include "base/JsonText.h"
#include "chart/ChartColour.h"
#include "chart/ChartIndicators.h"
#include "chart/ChartWorkspaceMenu.h"
#include "chart/SymbolChartWidget.h"
#include "chart/TradeLevels.h"
#include "data/AccountPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <utility>
#include <vector>

namespace {

// The key is both the JSON member name and the identity that registerPart replaces by.
struct Part
{
    QString key;
    ChartTemplate::Capture capture;
    ChartTemplate::Apply apply;
};

// Larger than any template we write: a file beyond it is not ours.
constexpr qint64 kMaxFileSize = 1024 * 1024;

// The order here is the order in which apply calls the parts. Each apply function checks the JSON
// type first, so a value of the wrong type leaves that setting as it is.
std::vector<Part> builtInParts()
{
    std::vector<Part> parts;
    parts.push_back({QStringLiteral("style"),
                     [](const SymbolChartWidget *chart) { return QJsonValue(chart->chartStyle()); },
                     [](SymbolChartWidget *chart, const QJsonValue &value) {
                         if (value.isDouble())
                             chart->setChartStyle(value.toInt());
                     }});
    parts.push_back({QStringLiteral("colours"),
                     [](const SymbolChartWidget *chart) {
                         QJsonArray colours;
                         for (const QColor &colour : chart->chartColours())
                             colours.append(ChartColour::styleName(colour));
                         return QJsonValue(colours);
                     },
                     [](SymbolChartWidget *chart, const QJsonValue &value) {
                         const QJsonArray colours = value.toArray();
                         // Colours are applied by position, up to ChartColour::Count. A shorter
                         // array changes only the first entries, entries past Count are ignored,
                         // and names that do not parse skip their index.
                         for (int i = 0; i < ChartColour::Count && i < colours.size(); ++i) {
                             const QColor colour(colours.at(i).toString());
                             if (colour.isValid())
                                 chart->setChartColour(ChartColour::Index(i), colour);
                         }
                     }});
    parts.push_back({QStringLiteral("autoScroll"),
                     [](const SymbolChartWidget *chart) { return QJsonValue(chart->autoScroll()); },
                     [](SymbolChartWidget *chart, const QJsonValue &value) {
                         if (value.isBool())
                             chart->setAutoScroll(value.toBool());
                     }});
    parts.push_back({QStringLiteral("chartShift"),
                     [](const SymbolChartWidget *chart) { return QJsonValue(chart->chartShift()); },
                     [](SymbolChartWidget *chart, const QJsonValue &value) {
                         if (value.isBool())
                             chart->setChartShift(value.toBool());
                     }});
    // The indicators by their menu entries (English keys).
    parts.push_back({QStringLiteral("indicators"),
                     [](const SymbolChartWidget *chart) {
                         QJsonArray shown;
                         // A chart without indicators captures an empty list. Applying that list
                         // to another chart switches off every catalogue indicator that chart
                         // shows.
                         if (const ChartIndicators *indicators = chart->indicators())
                             for (const IndicatorInfo &info : IndicatorCatalog::all())
                                 if (indicators->visibility().isChecked(info.id))
                                     shown.append(info.menuText);
                         return QJsonValue(shown);
                     },
                     [](SymbolChartWidget *chart, const QJsonValue &value) {
                         ChartIndicators *indicators = chart->indicators();
                         if (!indicators || !value.isArray())
                             return;
                         QStringList wanted;
                         for (const QJsonValue &entry : value.toArray())
                             wanted << entry.toString();
                         bool changed = false;
                         for (const IndicatorInfo &info : IndicatorCatalog::all()) {
                             // Only indicators whose state differs are toggled. Names absent from
                             // the template are switched off, and names the catalogue does not
                             // know are ignored.
                             if (indicators->visibility().isChecked(info.id) !=
                                 wanted.contains(info.menuText)) {
                                 indicators->toggle(info.id);
                                 changed = true;
                             }
                         }
                         // One computation for all of them, not one per indicator switched.
                         if (changed) {
                             chart->updateIndicators();
                             // Visibility is saved only after the single update, and only when
                             // something changed.
                             indicators->saveVisibility();
                         }
                     }});
    parts.push_back({QStringLiteral("periodSeparators"),
                     [](const SymbolChartWidget *chart) {
                         const ChartWorkspaceMenu *menu = ChartWorkspaceMenu::of(chart);
                         // Without a workspace menu, false is captured.
                         return QJsonValue(menu && menu->periodSeparators());
                     },
                     [](SymbolChartWidget *chart, const QJsonValue &value) {
                         if (ChartWorkspaceMenu *menu = ChartWorkspaceMenu::of(chart); menu && value.isBool())
                             menu->setPeriodSeparators(value.toBool());
                     }});
    // Tuned indicator instances with their parameters, as the chart saves them,
    // but without the lines drawn in their panes: a template holds no drawings.
    parts.push_back({QStringLiteral("indicatorInstances"),
                     [](const SymbolChartWidget *chart) {
                         const ChartIndicators *indicators = chart->indicators();
                         // Without indicators, a null value is captured, which apply ignores
                         // because it is not an array.
                         if (!indicators)
                             return QJsonValue();
                         QVariantList instances = indicators->instancesValue().toList();
                         for (QVariant &entry : instances) {
                             QVariantMap map = entry.toMap();
                             // The "objects" entry is removed from each instance map; every other
                             // parameter is kept as the chart gives it.
                             map.remove(QStringLiteral("objects"));
                             entry = map;
                         }
                         return QJsonValue::fromVariant(instances);
                     },
                     [](SymbolChartWidget *chart, const QJsonValue &value) {
                         if (ChartIndicators *indicators = chart->indicators(); indicators && value.isArray())
                             indicators->setInstancesValue(value.toVariant());
                     }});
    parts.push_back({QStringLiteral("askLine"),
                     [](const SymbolChartWidget *chart) {
                         const TradeLevels *levels = chart->tradeLevels();
                         // Without trade levels, false is captured.
                         return QJsonValue(levels && levels->askLineShown());
                     },
                     [](SymbolChartWidget *chart, const QJsonValue &value) {
                         // The setting goes through the action's checked state.
                         if (TradeLevels *levels = chart->tradeLevels(); levels && value.isBool())
                             levels->askLineAction()->setChecked(value.toBool());
                     }});
    return parts;
}

std::vector<Part> &parts()
{
    // The table is built on first use and shared by every later call, so parts registered with
    // registerPart stay for the rest of the program.
    static std::vector<Part> all = builtInParts();
    return all;
}

QString filePath(const QString &folder, const QString &name)
{
    // A template named "default" lives at "<folder>/default.json".
    return QDir(folder).filePath(name + QLatin1String(".json"));
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

void ChartTemplate::registerPart(const QString &key, Capture capture, Apply apply)
{
    // A replaced part keeps its position, so the order of apply calls does not change.
    for (Part &part : parts()) {
        if (part.key == key) {
            part.capture = std::move(capture);
            part.apply = std::move(apply);
            return;
        }
    }
    // New keys go at the end, so they are applied after all the built-in parts.
    parts().push_back({key, std::move(capture), std::move(apply)});
}

QStringList ChartTemplate::partKeys()
{
    QStringList keys;
    for (const Part &part : parts())
        keys << part.key;
    return keys;
}

QJsonObject ChartTemplate::capture(const SymbolChartWidget *chart)
{
    // The version is stored next to the part keys. QJsonObject keeps its keys sorted, so the order
    // in the file does not follow the order of the parts.
    QJsonObject chartTemplate{{QStringLiteral("version"), version}};
    for (const Part &part : parts())
        chartTemplate.insert(part.key, part.capture(chart));
    return chartTemplate;
}

void ChartTemplate::apply(SymbolChartWidget *chart, const QJsonObject &chartTemplate)
{
    for (const Part &part : parts()) {
        const auto it = chartTemplate.constFind(part.key);
        // Keys the template lacks are skipped, and keys no part knows are ignored.
        if (it != chartTemplate.constEnd())
            part.apply(chart, it.value());
    }
}

QString ChartTemplate::defaultName()
{
    return QStringLiteral("default");
}

bool ChartTemplate::isValidName(const QString &name)
{
    // A name is rejected if it is blank after trimming, longer than maxNameLength, or refused by
    // AccountPaths::isSafeSegment.
    if (name.trimmed().isEmpty() || name.size() > maxNameLength || !AccountPaths::isSafeSegment(name))
        return false;
    // Control characters and colons are refused as well.
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QLatin1Char(':'))
            return false;
    return true;
}

QString ChartTemplate::folder()
{
    return QDir(AccountPaths::dataFolder()).filePath(QStringLiteral("templates"));
}

QStringList ChartTemplate::names(const QString &folder)
{
    QStringList names;
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &file : files) {
        // The five characters of ".json" are removed. A stem that fails isValidName is left out,
        // so names() lists only templates that load and remove accept.
        const QString name = file.chopped(5);
        if (isValidName(name))
            names << name;
    }
    return names;
}

bool ChartTemplate::save(const QString &folder, const QString &name, const QJsonObject &chartTemplate,
                         QString *error)
{
    if (!isValidName(name)) {
        setError(error, tr("\"%1\" cannot be a template name").arg(name));
        return false;
    }
    if (!QDir().mkpath(folder)) {
        setError(error, tr("The folder %1 cannot be created").arg(folder));
        return false;
    }
    QSaveFile file(filePath(folder, name));
    // Only a negative result from write counts as failure. Without commit, QSaveFile discards what
    // was written, so the earlier template file is kept.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(chartTemplate).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

QJsonObject ChartTemplate::load(const QString &folder, const QString &name, QString *error)
{
    if (!isValidName(name)) {
        setError(error, tr("\"%1\" cannot be a template name").arg(name));
        return {};
    }
    QFile file(filePath(folder, name));
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return {};
    }
    // The size is checked before readAll, so a file over the limit is never read into memory.
    if (file.size() > kMaxFileSize) {
        setError(error, tr("The file is too large"));
        return {};
    }
    QString parseError;
    // The parser may give no message, in which case a generic one is set.
    const QJsonDocument document = JsonText::parse(file.readAll(), &parseError);
    if (!document.isObject()) {
        setError(error, parseError.isEmpty() ? tr("The file holds no template") : parseError);
        return {};
    }
    const QJsonObject chartTemplate = document.object();
    // A missing or non-numeric version reads as 0 and is refused as below 1. A version newer than
    // this program's is refused too.
    const int fileVersion = chartTemplate.value(QStringLiteral("version")).toInt(0);
    if (fileVersion < 1 || fileVersion > version) {
        setError(error, tr("The file is from another program version (%1)").arg(fileVersion));
        return {};
    }
    return chartTemplate;
}

bool ChartTemplate::remove(const QString &folder, const QString &name)
{
    // An invalid name returns false without touching the disk.
    return isValidName(name) && QFile::remove(filePath(folder, name));
}
