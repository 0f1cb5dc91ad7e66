#include "components/TBitBtn.h"

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int GlyphSize = 18;

QPixmap OkGlyph(const QColor& colour) {
    QPixmap pixmap(GlyphSize, GlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tick;
    tick.moveTo(3.5, 9.5);
    tick.lineTo(7.5, 13.5);
    tick.lineTo(14.5, 4.5);
    painter.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    return pixmap;
}

} // namespace

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {
    setIconSize(QSize(GlyphSize, GlyphSize));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (modalResult_ != mrNone) {
            if (auto* dialog = qobject_cast<QDialog*>(window())) {
                dialog->done(modalResult_);
            }
        }
    });
}

void TBitBtn::setKind(ButtonKind kind) {
    kind_ = kind;
    if (kind == bkOK) {
        setText(tr("OK"));
        modalResult_ = mrOk;
        setDefault(true);
        // Every OK button shows the same glyph: drawn once, shared by all.
        static const QIcon icon = [] {
            QIcon glyph(OkGlyph(QColor(0, 128, 0)));
            glyph.addPixmap(OkGlyph(QColor(160, 160, 160)), QIcon::Disabled);
            return glyph;
        }();
        setIcon(icon);
    }
}

void TBitBtn::setGlyph(const QString& imagePath) {
    glyph_ = imagePath;
    strip_ = QPixmap();
    QImage strip(glyph_);
    if (!strip.isNull()) {
        // The lower-left pixel's colour is the transparent one. Set pixel by pixel: a mask and
        // setAlphaChannel come to the same picture through a grey image and a colour-space
        // conversion, several thousand powf calls at every start.
        strip = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QRgb transparent = strip.pixel(0, strip.height() - 1);
        for (int y = 0; y < strip.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
            std::replace(line, line + strip.width(), transparent, QRgb{0});
        }
        strip_ = QPixmap::fromImage(std::move(strip));
    }
    SplitGlyph();
}

void TBitBtn::setNumGlyphs(int count) {
    numGlyphs_ = std::max(1, count);
    SplitGlyph();
}

void TBitBtn::SplitGlyph() {
    // NumGlyphs may be set before the glyph itself.
    if (strip_.isNull()) {
        return;
    }
    const int width = strip_.width() / numGlyphs_;
    QIcon icon(strip_.copy(0, 0, width, strip_.height()));
    if (numGlyphs_ >= 2) {
        icon.addPixmap(strip_.copy(width, 0, width, strip_.height()), QIcon::Disabled);
    }
    setIconSize(QSize(width, strip_.height()));
    setIcon(icon);
}
