#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

class QLabel;
class QScrollArea;
class SymbolDataStorage;

// The static description of one symbol: its volumes and digits from the
// symbol list, and the swap and session texts, which are the same for
// every symbol (the server sends none).
class SymbolSpecificationDialog : public QDialog
{
    Q_OBJECT
public:
    // storage is not owned and may be null (every value stays empty).
    SymbolSpecificationDialog(const QString &symbol, SymbolDataStorage *storage, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }

    // The value texts of spec_0 ... spec_6 for a setting (lots with 2 decimals).
    static QString contractSizeText(double contractSize);
    static QString lotsText(qint64 units);

protected:
    void changeEvent(QEvent *event) override;

private:
    // A group title or row label and the words it shows.
    struct Caption
    {
        QWidget *widget;
        const char *source;
    };

    void buildForm();
    QWidget *makeGroup(const char *title, const char *const *rows, int rowCount, const QString &namePattern);
    void retranslateUi();
    void fill();
    void showSessions();
    void setValue(const QString &objectName, const QString &text);

    QString m_symbol;
    SymbolDataStorage *m_storage;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_heading = nullptr;
    QVector<Caption> m_captions;
    // The sessions shown, kept so "Closed" can be said again in another language.
    bool m_filled = false;
    QVector<QStringList> m_quoteSessions;
    QVector<QStringList> m_tradeSessions;
};
