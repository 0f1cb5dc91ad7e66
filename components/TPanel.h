#pragma once

#include <QColor>
#include <QWidget>

// A framed area with a caption centred in its own font and colour. Children are drawn over the
// caption, so it shows wherever they are hidden.
class TPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(TPanel::Bevel BevelInner READ BevelInner WRITE setBevelInner)
    Q_PROPERTY(TPanel::Bevel BevelOuter READ BevelOuter WRITE setBevelOuter)
    // An invalid colour means the parent's colour shows through.
    Q_PROPERTY(QColor Color READ Color WRITE setColor)

public:
    enum Bevel { bvNone, bvLowered, bvRaised };
    Q_ENUM(Bevel)

    explicit TPanel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    Bevel BevelInner() const { return inner_; }
    void setBevelInner(Bevel bevel);
    Bevel BevelOuter() const { return outer_; }
    void setBevelOuter(Bevel bevel);
    QColor Color() const { return color_; }
    void setColor(const QColor& color);

private:
    void paintEvent(QPaintEvent* event) override;

    QString caption_;
    Bevel inner_ = bvNone;
    Bevel outer_ = bvRaised;
    QColor color_;
};
