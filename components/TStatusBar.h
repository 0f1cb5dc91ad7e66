#pragma once

#include <QStatusBar>

#include <functional>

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
    // What assistive technology is given for a text that is not empty: `spoken` says the line
    // in words, asked only when a reader reads the line. The text on screen stays as it is.
    void setSpokenForm(std::function<QString()> spoken) { spoken_ = std::move(spoken); }
    QString SpokenText() const;

private:
    void paintEvent(QPaintEvent* event) override;
    QRect TextRect() const;

    QString simpleText_;
    std::function<QString()> spoken_;
};
