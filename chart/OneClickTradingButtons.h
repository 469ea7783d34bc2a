#pragma once

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>

class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The SELL / BUY panel a chart shows over its plot: the bid on the sell box,
// the ask on the buy box, a volume field between them. A click becomes a
// buyButtonClicked / sellButtonClicked signal; the panel never talks to the
// server. The first ask fills both boxes with their colour until prices pause
// for two seconds.
class OneClickTradingButtons : public QWidget
{
    Q_OBJECT
public:
    struct Form
    {
        QFrame *frame = nullptr;
        QLabel *sellBackLabel = nullptr;
        QLabel *buyBackLabel = nullptr;
        QLabel *sellPriceLabel1 = nullptr;
        QLabel *sellPriceLabel2 = nullptr;
        QLabel *buyPriceLabel1 = nullptr;
        QLabel *buyPriceLabel2 = nullptr;
        QLabel *sellLabel = nullptr;
        QLabel *buyLabel = nullptr;
        QPushButton *sellButton = nullptr;
        QPushButton *buyButton = nullptr;
        QDoubleSpinBox *volumeSpinBox = nullptr;
    };

    explicit OneClickTradingButtons(const QString &symbol, QWidget *parent = nullptr);

    void setSellPrice(double price, int digits);
    void setBuyPrice(double price, int digits);
    void setVolumeMinimum(double v);
    void setVolumeMaximum(double v);
    void setVolumeStep(double step);
    void setVolume(double v);
    double volume() const;
    void setTradeEnabled(bool buyAllowed, bool sellAllowed);
    void setBuyEnabled(bool enabled);
    void setSellEnabled(bool enabled);

    // A second click on the same side sooner than this is taken for a slip, not a second order.
    static constexpr int repeatGuardMs = 300;

    // A short text under the panel, on the chart, for a few seconds: why a click sent nothing,
    // or the server's refusal. An empty text takes it down.
    void showNotice(const QString &text);
    // The notice shown now; empty when none.
    QString noticeText() const;

    QString symbol() const { return m_symbol; }
    double sellPrice() const { return m_sellPrice; }
    double buyPrice() const { return m_buyPrice; }
    bool isFilled() const { return m_filled; }
    // Whether the boxes currently show the filled style.
    bool showsFilled() const { return m_showsFilled; }
    QDateTime lastUpdate() const { return m_lastUpdate; }
    QTimer *blinkTimer() const { return m_blinkTimer; }
    const Form &form() const { return ui; }

    // The price text cut in two: all but the last character, and the last one
    // (1.08456 with 5 decimals: "1.0845" and "6").
    static QPair<QString, QString> splitPrice(double price, int digits);
    // The filled boxes turn plain once more than one whole second has passed
    // since the last price.
    static bool plainDue(const QDateTime &lastUpdate, const QDateTime &now);
    // Point size of the panel's texts for its size and the screen's dots per inch.
    static int fontPointSize(double logicalDpi, int width, int height);

    // The clock the blink rule reads; tests move it instead of waiting.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

public slots:
    void on_sellButton_clicked();
    void on_buyButton_clicked();
    void updateButtonStyle();
    void clearEffect();

signals:
    void buyButtonClicked(const QString &symbol, double volume);
    void sellButtonClicked(const QString &symbol, double volume);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void retranslateUi();
    void setFilled(bool on);
    void adjustFont();
    // True after the read-only refusal has been logged and shown.
    bool refuseReadOnly(const QString &side);
    // True when the side was clicked less than repeatGuardMs ago; the notice says so.
    bool refuseRepeat(QDateTime &lastClick);

    Form ui;
    QString m_symbol;
    bool m_filled = false;
    bool m_showsFilled = false;
    bool m_buyEnabled = true;
    bool m_sellEnabled = true;
    QTimer *m_blinkTimer;
    QDateTime m_lastUpdate;
    double m_sellPrice = 0.0;
    double m_buyPrice = 0.0;
    std::function<QDateTime()> m_clock;
    QLabel *m_notice = nullptr; // on the chart, under the panel
    QDateTime m_lastBuyClick;
    QDateTime m_lastSellClick;
    QTimer *m_noticeTimer = nullptr;
};
