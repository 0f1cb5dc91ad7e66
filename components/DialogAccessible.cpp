#include "components/DialogAccessible.h"

#include <QAccessibleWidget>
#include <QLabel>

#include <algorithm>

namespace {

// The static text of a dialog as a sighted player reads it: its labels from the top down, a line
// that goes on with a small letter joined to the one before, every other on a line of its own.
// A label that names a control is read with that control instead.
QString StaticText(const QWidget* dialog) {
    QList<std::pair<QPoint, QString>> lines;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        const QString line = label->text().trimmed();
        if (label->isVisibleTo(dialog) && label->frameShape() == QFrame::NoFrame &&
            label->buddy() == nullptr && !line.isEmpty()) {
            const QPoint at = label->mapTo(dialog, QPoint(0, 0));
            lines.append({QPoint(at.x(), at.y()), line});
        }
    }
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.y(), a.first.x()) < std::pair(b.first.y(), b.first.x());
    });
    QString text;
    for (const auto& [at, line] : lines) {
        if (!text.isEmpty()) {
            text += line.front().isLower() ? u' ' : u'\n';
        }
        text += line;
    }
    return text;
}

// A dialog says whether it is shown modally, as every dialog of the game is, and holds its static
// text whole as its description: Orca reads a dialog's labels only when they have three words or
// more, and reads the description where every label is related to something.
class DialogAccessible : public QAccessibleWidget {
public:
    explicit DialogAccessible(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->isModal();
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty()) {
            return StaticText(widget());
        }
        return QAccessibleWidget::text(t);
    }
};

} // namespace

QAccessibleInterface* NewDialogAccessible(QWidget* dialog) {
    return new DialogAccessible(dialog);
}
