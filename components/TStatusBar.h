#pragma once

#include <QStatusBar>

// A status bar with one text across its whole width, drawn where QStatusBar draws a message.
// Unlike a QStatusBar message, a new text is not a new accessible name: the bar keeps its name,
// and assistive technology reads the text when asked, as the bar's description and text.
// A line that changes at every tick would otherwise be announced at every tick.
class TStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit TStatusBar(QWidget* parent = nullptr);

    QString SimpleText() const { return simpleText_; }
    void setSimpleText(const QString& text);

private:
    void paintEvent(QPaintEvent* event) override;
    QRect TextRect() const;

    QString simpleText_;
};
