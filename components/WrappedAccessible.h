#pragma once

#include <QAccessible>
#include <QPointer>

// Qt's own interface for `object`, made by Qt's factories while ours steps aside. The cache keeps
// it beside ours (ours, inserted later, answers for the object) and deletes it: Qt 6.4 gives no way
// to make it outside the cache, and its classes are not exported to derive from.
QAccessibleInterface* QtOwnAccessible(QObject* object);

// Whether Qt's own factories are making the interface of `object` for one of ours to wrap.
bool IsMadeByQt(const QObject* object);

// Qt's own interface for a widget, passed on whole but for what a subclass changes.
class WrappedAccessible : public QAccessibleInterface {
public:
    explicit WrappedAccessible(QAccessibleInterface* own) : own_(own), object_(own->object()) {}

    bool isValid() const override { return own_->isValid(); }
    // Asked of ours also while the cache is torn down, when Qt's may be gone already.
    QObject* object() const override { return object_; }
    QWindow* window() const override { return own_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return own_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return own_->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return own_->childAt(x, y); }
    QAccessibleInterface* parent() const override { return own_->parent(); }
    QAccessibleInterface* child(int index) const override { return own_->child(index); }
    int childCount() const override { return own_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return own_->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override { return own_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { own_->setText(t, text); }
    QRect rect() const override { return own_->rect(); }
    QAccessible::Role role() const override { return own_->role(); }
    QAccessible::State state() const override { return own_->state(); }
    QColor foregroundColor() const override { return own_->foregroundColor(); }
    QColor backgroundColor() const override { return own_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return own_->interface_cast(type);
    }

protected:
    QAccessibleInterface* own_;

private:
    QPointer<QObject> object_;
};
