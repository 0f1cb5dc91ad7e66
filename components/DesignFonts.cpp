#include "components/DesignFonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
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

// The installed family that Qt's substitution would draw a designed family in, or an empty
// string when the designed family is installed itself or no substitute is.
QString StandIn(const QString& designed) {
    static QHash<QString, QString> standIns;
    const auto known = standIns.constFind(designed);
    if (known != standIns.cend()) {
        return *known;
    }
    QString standIn;
    if (QFontDatabase::styles(designed).isEmpty()) {
        const QStringList substitutes = QFont::substitutes(designed);
        for (const QString& substitute : substitutes) {
            if (!QFontDatabase::styles(substitute).isEmpty()) {
                standIn = substitute;
                break;
            }
        }
    }
    standIns.insert(designed, standIn);
    return standIn;
}

// The families with the designed family's stand-in named first, ahead of it.
QStringList StandInFirst(const QStringList& families) {
    if (families.isEmpty()) {
        return families;
    }
    const QString standIn = StandIn(families.first());
    return standIn.isEmpty() ? families : QStringList{standIn} + families;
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

void UseInstalledFamily(QWidget* widget) {
    if (!widget->testAttribute(Qt::WA_SetFont) ||
        (widget->font().resolveMask() & QFont::FamiliesResolved) == 0) {
        return;
    }
    const QStringList families = widget->font().families();
    const QStringList installedFirst = StandInFirst(families);
    if (installedFirst != families) {
        QFont font = widget->font();
        font.setFamilies(installedFirst);
        widget->setFont(font);
    }
}

void UseDesignFontByDefault() {
    SubstituteDesignFamilies();
    QFont font;
    font.setFamilies(StandInFirst({QStringLiteral("MS Sans Serif")}));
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
