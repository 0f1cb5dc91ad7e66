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

// The family text in a designed family is drawn in: the designed family where it is installed,
// else its first installed substitute. Qt, asked for a family that is not installed, runs
// fontconfig's whole fallback search before it tries a substitute; asked for this one, it finds
// the face at once.
QString InstalledFamily(const QString& designed) {
    static QHash<QString, QString> installed;
    const auto known = installed.constFind(designed);
    if (known != installed.cend()) {
        return *known;
    }
    QString family = designed;
    if (QFontDatabase::styles(designed).isEmpty()) {
        const QStringList substitutes = QFont::substitutes(designed);
        const auto found =
            std::find_if(substitutes.begin(), substitutes.end(), [](const QString& substitute) {
                return !QFontDatabase::styles(substitute).isEmpty();
            });
        if (found != substitutes.end()) {
            family = *found;
        }
    }
    installed.insert(designed, family);
    return family;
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
    const QString family = InstalledFamily(widget->font().family());
    // Once the family is the installed one, the FontChange this sends changes nothing more.
    if (widget->font().families() != QStringList{family}) {
        QFont font = widget->font();
        font.setFamily(family);
        widget->setFont(font);
    }
}

void UseDesignFontByDefault() {
    SubstituteDesignFamilies();
    QFont font;
    font.setFamily(InstalledFamily(QStringLiteral("MS Sans Serif")));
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
