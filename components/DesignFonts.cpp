#include "components/DesignFonts.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

// Metric twins of the designed families first, so text takes the room it was laid out for.
// Qt adds a substitute only once, so calling this again changes nothing.
void SubstituteDesignFamilies() {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"),
                                                               QStringLiteral("DejaVu Sans Mono")});
}

void ApplyHeight(QWidget* widget) {
    const QVariant height = widget->property("fontHeight");
    if (height.isValid()) {
        QFont font = widget->font();
        font.setPixelSize(std::max(1, std::abs(height.toInt())));
        widget->setFont(font);
    }
}

} // namespace

void ApplyDesignFonts(QWidget* root) {
    SubstituteDesignFamilies();
    ApplyHeight(root);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        ApplyHeight(child);
    }
}

void UseDesignFontByDefault() {
    SubstituteDesignFamilies();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    QApplication::setFont(font);
}

void AutoSizeLabels(QWidget* root) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->property("autoSize").toBool()) {
            label->resize(label->sizeHint().width(), label->height());
        }
    }
}
