#include "components/DesignFonts.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

QFont DesignFont(const QString& family, int height) {
    QFont font;
    if (family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0) {
        // Liberation Mono has Courier New's metrics, so list columns align as designed.
        font.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                          QStringLiteral("Monospace")});
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    } else {
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                          QStringLiteral("Sans Serif")});
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPixelSize(std::max(1, std::abs(height)));
    return font;
}

namespace {

void ApplyTo(QWidget* widget) {
    const QVariant name = widget->property("fontName");
    const QVariant height = widget->property("fontHeight");
    if (name.isValid() || height.isValid()) {
        widget->setFont(
            DesignFont(name.isValid() ? name.toString() : QStringLiteral("MS Sans Serif"),
                       height.isValid() ? height.toInt() : -11));
    }
    const QVariant colour = widget->property("fontColor");
    if (colour.isValid()) {
        QPalette palette = widget->palette();
        const QColor c = colour.value<QColor>();
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(QPalette::Active, role, c);
            palette.setColor(QPalette::Inactive, role, c);
        }
        widget->setPalette(palette);
    }
}

} // namespace

void ApplyDesignFonts(QWidget* root) {
    ApplyTo(root);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        ApplyTo(child);
    }
}

void AutoSizeLabels(QWidget* root) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->property("autoSize").toBool()) {
            label->resize(label->sizeHint().width(), label->height());
        }
    }
}
