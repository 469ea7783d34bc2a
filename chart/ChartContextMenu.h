#pragma once

#include "chart/ChartColour.h"

#include <QMenu>

class QActionGroup;

// The chart's right-click menu: the timeframes, the one-click switch, the
// indicators, the object list and the colour entries. The chart runs it and
// acts on the chosen action by its kind.
class ChartContextMenu : public QMenu
{
    Q_OBJECT
public:
    enum Kind
    {
        None,
        Timeframe,
        OneClick,
        Indicator,
        ObjectList,
        Colour,
        Alert,
        AutoScroll,
        ChartShift,
        ObjectProperties,
        DeleteObject,
    };

    explicit ChartContextMenu(QWidget *parent = nullptr);

    Kind kindOf(const QAction *action) const;
    // For a colour entry: the colour it changes and the title of its dialog.
    static ChartColour::Index colourIndex(const QAction *action);
    static QString colourDialogTitle(ChartColour::Index index);

    QList<QAction *> timeframeActions() const { return m_timeframes; }
    QAction *timeframeAction(const QString &label) const;
    // Checks the entry of the period; every period not in the table checks "MN".
    void checkPeriod(int period);
    QAction *oneClickAction() const { return m_oneClick; }
    QAction *autoScrollAction() const { return m_autoScroll; }
    QAction *chartShiftAction() const { return m_chartShift; }
    // Empty until indicators register their entries; hidden while empty.
    QMenu *indicatorsMenu() const { return m_indicators; }
    // text is the indicator's English menu entry: kept as the action's key, shown translated.
    QAction *addIndicatorAction(const QString &text);
    static QString indicatorKey(const QAction *action);
    QAction *objectListAction() const { return m_objectList; }
    QMenu *coloursMenu() const { return m_colours; }
    QAction *colourAction(ChartColour::Index index) const;
    // "Alert at <price>": the price under the pointer where the menu opens.
    QAction *alertAction() const { return m_alert; }
    void setAlertPriceText(const QString &price);
    // "Object properties…" and "Delete object", shown when the menu opens over a drawing.
    QAction *objectPropertiesAction() const { return m_objectProperties; }
    QAction *deleteObjectAction() const { return m_deleteObject; }
    void setObjectEntriesShown(bool shown);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();

    QMenu *m_timeframesMenu;
    QActionGroup *m_timeframeGroup;
    QList<QAction *> m_timeframes;
    QAction *m_oneClick;
    QAction *m_autoScroll;
    QAction *m_chartShift;
    QMenu *m_indicators;
    QAction *m_objectList;
    QMenu *m_colours;
    QList<QAction *> m_colourActions;
    QList<QAction *> m_indicatorActions;
    QAction *m_alert;
    QString m_alertPrice;
    QAction *m_objectSeparator = nullptr;
    QAction *m_objectProperties = nullptr;
    QAction *m_deleteObject = nullptr;
};
