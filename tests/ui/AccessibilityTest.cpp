// What assistive technology reads of the components. Which events reach the accessibility bus
// is checked on a real bus by the end-to-end tests: the offscreen platform has no bridge, so
// Qt sends no accessibility events here.
#include "components/Accessibility.h"
#include "components/MenuKeys.h"
#include "components/TDialogForm.h"
#include "components/TListBox.h"
#include "components/TPaintBox.h"
#include "components/TStatusBar.h"

#include "UiTestSupport.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>

namespace {

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// A window that keeps the keys that reach it.
class KeyWindow : public QMainWindow {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The status line draws its text exactly where and as QStatusBar draws a message.
    void statusLineLooksLikeAStatusBarMessage_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("during a game") << "1UP:1234, HS:5678, B:149";
        QTest::newRow("idle") << "";
    }

    void statusLineLooksLikeAStatusBarMessage() {
        QFETCH(QString, text);
        QStatusBar plain;
        TStatusBar ours;
        for (QStatusBar* bar : {&plain, static_cast<QStatusBar*>(&ours)}) {
            bar->setSizeGripEnabled(false);
            bar->resize(170, 19);
        }
        plain.showMessage(text);
        ours.setSimpleText(text);
        QCOMPARE(ours.grab().toImage(), plain.grab().toImage());
    }

    // Its name stays; its text is read on demand, in words where it has a spoken form, as its
    // description and as text.
    void statusLineKeepsItsNameAndIsReadOnDemand() {
        TStatusBar bar;
        bar.setAccessibleName("Status line");
        int value = 90;
        for (; value > 80; --value) {
            bar.setSimpleText(QString::asprintf("1UP:0, HS:0, B:%d", value));
        }

        QAccessibleInterface* line = Accessible(&bar);
        QCOMPARE(line->role(), QAccessible::StatusBar);
        QCOMPARE(line->text(QAccessible::Name), QString("Status line"));
        QCOMPARE(line->text(QAccessible::Description), QString("1UP:0, HS:0, B:81"));
        QAccessibleTextInterface* text = line->textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(text->characterCount(), 17);
        QCOMPARE(text->text(0, text->characterCount()), QString("1UP:0, HS:0, B:81"));
        QCOMPARE(text->text(13, 17), QString("B:81"));

        bar.setSpokenForm(
            [&value] { return QString("Score 0, best 0, blob worth %1").arg(value); });
        bar.setSimpleText("1UP:0, HS:0, B:80");
        const QString spoken("Score 0, best 0, blob worth 80");
        QCOMPARE(line->text(QAccessible::Description), spoken);
        QCOMPARE(text->text(0, text->characterCount()), spoken);
        QCOMPARE(text->characterCount(), spoken.size());
        QCOMPARE(bar.SimpleText(), QString("1UP:0, HS:0, B:80"));
        // An empty line is read as empty.
        bar.setSimpleText(QString());
        QCOMPARE(line->text(QAccessible::Description), QString());
        QCOMPARE(text->characterCount(), 0);
    }

    // Messages given while one event is handled go out as one notification once it is done.
    void announcementsOfOneEventGoOutTogether() {
        QWidget window;
        auto* announcer = new TAnnouncer(&window);
        QAccessibleInterface* notification = Accessible(announcer);
        QCOMPARE(notification->role(), QAccessible::Notification);
        announcer->Announce("Score 74");
        announcer->Announce("High score");
        QCOMPARE(notification->text(QAccessible::Name), QString());
        QCoreApplication::processEvents();
        QCOMPARE(notification->text(QAccessible::Name), QString("Score 74. High score"));

        announcer->Announce("Paused");
        QCoreApplication::processEvents();
        QCOMPARE(notification->text(QAccessible::Name), QString("Paused"));
        // A message no longer wanted when it would go out is dropped.
        bool wanted = true;
        announcer->Announce("Trelvix v1.0", [&wanted] { return wanted; });
        wanted = false;
        QCoreApplication::processEvents();
        QCOMPARE(notification->text(QAccessible::Name), QString("Paused"));
        announcer->Announce("Trelvix v1.0", [&wanted] { return wanted; });
        announcer->Announce("Easy");
        QCoreApplication::processEvents();
        QCOMPARE(notification->text(QAccessible::Name), QString("Easy"));
        // It takes no room and no key, and does not show with its window.
        window.show();
        QVERIFY(!announcer->isVisible());
        QCOMPARE(announcer->size(), QSize(0, 0));
        QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
    }

    // A menu half opened before play (Alt tapped, the arrows never taken) gives the keys back
    // once play begins, and the next Alt with no game running enters the menu bar at once.
    // (That no reader hears "menu bar" then is checked on a real bus by the end-to-end tests.)
    void halfOpenedMenuGivesTheKeysBackQuietly() {
        const QString previousStyle = QApplication::style()->name();
        // A style whose menu bar takes the keyboard when Alt is pressed and released alone.
        QApplication::setStyle("Windows");
        KeyWindow window;
        QMenuBar* bar = window.menuBar();
        bar->addMenu("File")->addAction("New Game");
        bool playing = false;
        KeepKeysWithGameWhile(bar, [&playing] { return playing; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto restore = qScopeGuard([&] { QApplication::setStyle(previousStyle); });

        QTest::keyClick(window.windowHandle(), Qt::Key_Alt);
        QVERIFY(bar->activeAction() != nullptr);
        window.keys.clear();
        playing = true;
        QTest::keyClick(window.windowHandle(), Qt::Key_Left);
        QTest::keyClick(window.windowHandle(), Qt::Key_Up);
        QCOMPARE(window.keys, QList<int>({Qt::Key_Left, Qt::Key_Up}));
        QCOMPARE(bar->activeAction(), nullptr);
        // No game runs: the first Alt enters the menu bar again.
        playing = false;
        QTest::keyClick(window.windowHandle(), Qt::Key_Alt);
        QVERIFY(bar->activeAction() != nullptr);
    }

    // Columns padded with spaces read with commas; the padding is not read out.
    void listRowsReadAsTheirColumns() {
        TListBox list;
        list.addItem("Pos    Name                    Score");
        list.addItems(
            {"", "1      Ann Lee                 74*", "10     Bo                      5"});
        QStringList spoken;
        for (int row = 0; row < list.count(); ++row) {
            spoken << list.item(row)->data(Qt::AccessibleTextRole).toString();
        }
        QCOMPARE(spoken, QStringList({"Pos, Name, Score", "", "1, Ann Lee, 74*", "10, Bo, 5"}));
        // The lines on screen keep their padding.
        QCOMPARE(list.item(2)->text(), QString("1      Ann Lee                 74*"));
    }

    // Header rows are no items: a reader is given the rows below them as the list's items and
    // the first header row as its column header (Qt counted the header and the blank row, "List
    // with 3 items" for one score). The arrows pass them by, and they are drawn as any row.
    void headerRowsAreNoItems() {
        const QStringList lines = {"Pos    Name                    Score", "",
                                   "1      Ann                     74",
                                   "2      Bo                      5"};
        TListBox plain;
        plain.addItems(lines);
        TListBox headed;
        headed.setHeaderRows(2);
        headed.addItems(lines);
        for (TListBox* list : {&plain, &headed}) {
            list->resize(273, 179);
        }
        QCOMPARE(headed.grab().toImage(), plain.grab().toImage());

        QAccessibleInterface* list = Accessible(&headed);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 2);
        QAccessibleInterface* row = list->child(1);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->text(QAccessible::Name), QString("2, Bo, 5"));
        QCOMPARE(list->indexOfChild(row), 1);
        QCOMPARE(row->parent(), list);
        QCOMPARE(list->child(2), nullptr);
        QAccessibleTableInterface* table = list->tableInterface();
        QVERIFY(table != nullptr);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->columnCount(), 1);
        QCOMPARE(table->cellAt(1, 0), row);
        QCOMPARE(table->columnDescription(0), QString("Pos, Name, Score"));
        QCOMPARE(row->tableCellInterface()->rowIndex(), 1);
        const QList<QAccessibleInterface*> headers = row->tableCellInterface()->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers[0]->role(), QAccessible::ColumnHeader);
        QCOMPARE(headers[0]->text(QAccessible::Name), QString("Pos, Name, Score"));
        QCOMPARE(list->indexOfChild(headers[0]), -1);

        // The arrows land on items only; the header takes no click.
        headed.show();
        QVERIFY(QTest::qWaitForWindowActive(&headed));
        QTest::keyClick(&headed, Qt::Key_Down);
        QCOMPARE(headed.currentRow(), 2);
        QTest::keyClick(&headed, Qt::Key_Up);
        QCOMPARE(headed.currentRow(), 2);
        QCOMPARE(list->focusChild(), list->child(0));
        QTest::mouseClick(headed.viewport(), Qt::LeftButton, {},
                          headed.visualItemRect(headed.item(1)).center());
        QCOMPARE(headed.currentRow(), 2);

        // Emptied to its header, it has no items.
        headed.clear();
        headed.addItems(lines.first(2));
        QCOMPARE(list->childCount(), 0);
        QCOMPARE(table->rowCount(), 0);
    }

    // Qt 6.4's own item query loops for good when it looks for a word or a sentence from the end
    // of the text, as a screen reader does when the cursor reaches it, or from a start where no
    // item starts. Ours answers there; everything else is Qt's own answer.
    void textQueriesAnswerAtTheEdges_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // Each row asks its subject: side (-1 before, 0 at, 1 after), offset and boundary, then
        // the answer: text, start and end.
        const int chars = QAccessible::CharBoundary;
        const int words = QAccessible::WordBoundary;
        const int sentences = QAccessible::SentenceBoundary;
        const int lines = QAccessible::LineBoundary;
        QTest::newRow("last word at the end") << "Ann Lee" << 0 << 7 << words << "Lee" << 4 << 7;
        QTest::newRow("end asked as -1") << "Ann Lee" << 0 << -1 << words << "Lee" << 4 << 7;
        QTest::newRow("sentence at the end")
            << "Ann Lee" << 0 << 7 << sentences << "Ann Lee" << 0 << 7;
        QTest::newRow("one word at its end") << "Ann" << 0 << 3 << words << "Ann" << 0 << 3;
        QTest::newRow("trailing space at the end")
            << "as " << 0 << 3 << sentences << "as " << 0 << 3;
        QTest::newRow("leading spaces at the start")
            << "  x  " << 0 << 0 << words << "  " << 0 << 2;
        QTest::newRow("first word at the start") << "Ann Lee" << 0 << 0 << words << "Ann" << 0 << 3;
        // Qt's own answers.
        QTest::newRow("no character at the end") << "Ann Lee" << 0 << 7 << chars << "" << -1 << -1;
        QTest::newRow("line at the end") << "Ann Lee" << 0 << 7 << lines << "Ann Lee" << 0 << 7;
        QTest::newRow("beyond the end") << "Ann Lee" << 0 << 8 << words << "" << -1 << -1;
        QTest::newRow("word inside") << "Ann Lee" << 0 << 1 << words << "Ann" << 0 << 3;
        QTest::newRow("space between words") << "Ann Lee" << 0 << 3 << words << " " << 3 << 4;
        QTest::newRow("word before the end") << "Ann Lee" << -1 << 7 << words << "Lee" << 4 << 7;
        QTest::newRow("nothing after the end") << "Ann Lee" << 1 << 7 << words << "" << -1 << -1;
        QTest::newRow("word after the first") << "Ann Lee" << 1 << 1 << words << " " << 3 << 4;
    }

    void textQueriesAnswerAtTheEdges() {
        QFETCH(QString, subject);
        QFETCH(int, side);
        QFETCH(int, offset);
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        UseAccessibleComponents();
        QLineEdit edit(subject);
        QLabel label(subject);
        TStatusBar bar;
        bar.setSimpleText(subject);
        for (QWidget* widget : std::initializer_list<QWidget*>{&edit, &label, &bar}) {
            QAccessibleTextInterface* queries = Accessible(widget)->textInterface();
            QVERIFY2(queries != nullptr, widget->metaObject()->className());
            int gotStart = -5;
            int gotEnd = -5;
            const auto boundary = static_cast<QAccessible::TextBoundaryType>(type);
            const QString got =
                side < 0   ? queries->textBeforeOffset(offset, boundary, &gotStart, &gotEnd)
                : side > 0 ? queries->textAfterOffset(offset, boundary, &gotStart, &gotEnd)
                           : queries->textAtOffset(offset, boundary, &gotStart, &gotEnd);
            QCOMPARE(got, text);
            QCOMPARE(gotStart, start);
            QCOMPARE(gotEnd, end);
        }
    }

    // The edit box keeps the rest of Qt's own: its role, its editing, its cursor, its name from
    // the label that names it; -2 asks for the item at the cursor.
    void editBoxKeepsQtsOwnInterface() {
        UseAccessibleComponents();
        QWidget window;
        auto* label = new QLabel("Your name:", &window);
        auto* edit = new QLineEdit("Ann", &window);
        label->setBuddy(edit);
        QAccessibleInterface* box = Accessible(edit);
        QCOMPARE(box->role(), QAccessible::EditableText);
        QCOMPARE(box->text(QAccessible::Name), QString("Your name:"));
        QVERIFY(box->state().editable);
        QVERIFY(box->editableTextInterface() != nullptr);
        box->editableTextInterface()->insertText(3, " Lee");
        QCOMPARE(edit->text(), QString("Ann Lee"));
        edit->setCursorPosition(1);
        QCOMPARE(box->textInterface()->cursorPosition(), 1);
        int start = 0;
        int end = 0;
        QCOMPARE(box->textInterface()->textAtOffset(-2, QAccessible::WordBoundary, &start, &end),
                 QString("Ann"));
        QVERIFY(box->textInterface()->characterRect(1).isValid());
        // The same interface answers for the box until it is gone.
        QCOMPARE(Accessible(edit), box);
        delete edit;
        QVERIFY(Accessible(label)->relations(QAccessible::Labelled).isEmpty());
    }

    // A dialog's static text is its description, read as a sighted player reads it; its labels
    // are related to it, so that a reader does not read them a second time on their own.
    void dialogDescriptionIsItsStaticText() {
        TDialogForm dialog;
        dialog.resize(200, 200);
        auto* bottom = new QLabel("E-mail: someone@example.org", &dialog);
        bottom->move(10, 80);
        auto* top = new QLabel("Trelvix v1.0", &dialog);
        top->move(10, 10);
        auto* middle = new QLabel("by Worm Works ", &dialog);
        middle->move(10, 40);
        auto* named = new QLabel("Your name:", &dialog);
        named->setBuddy(new QLineEdit(&dialog));
        named->move(10, 120);
        QAccessibleInterface* accessible = Accessible(&dialog);
        QCOMPARE(accessible->text(QAccessible::Description),
                 QString("Trelvix v1.0 by Worm Works\nE-mail: someone@example.org"));
        const auto related = Accessible(top)->relations(QAccessible::Labelled);
        QCOMPARE(related.size(), 1);
        QCOMPARE(related.front().first, accessible);
        // A label that names a control is read with it.
        QCOMPARE(Accessible(named)->relations(QAccessible::Labelled).front().first->role(),
                 QAccessible::EditableText);
    }

    // A dialog shown with ShowModal says it is modal.
    void dialogsReportTheirModalState() {
        TDialogForm dialog;
        dialog.setWindowTitle("High Scores");
        dialog.resize(100, 50);
        bool modal = false;
        QString name;
        DialogAnswers answers(&dialog, [&](QWidget* shown) {
            QAccessibleInterface* accessible = Accessible(shown);
            modal = accessible->state().modal;
            name = accessible->text(QAccessible::Name);
            QCOMPARE(accessible->role(), QAccessible::Dialog);
        });
        dialog.ShowModal();
        QVERIFY(modal);
        QCOMPARE(name, QString("High Scores"));
        dialog.show();
        QVERIFY(!Accessible(&dialog)->state().modal);
        dialog.hide();
    }

    // The board is a canvas; the framed label around it is a pane that reads as the caption it
    // shows. A label without a frame stays Qt's static text.
    void boardAndPanelRoles() {
        QLabel panel;
        panel.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto* board = new TPaintBox(&panel);
        board->setAccessibleName("Board");
        panel.setText("Paused");
        QLabel label("Trelvix v1.0");
        QCOMPARE(Accessible(board)->role(), QAccessible::Canvas);
        QCOMPARE(Accessible(board)->text(QAccessible::Name), QString("Board"));
        QCOMPARE(Accessible(&panel)->role(), QAccessible::Pane);
        QCOMPARE(Accessible(&panel)->text(QAccessible::Name), QString("Paused"));
        panel.setText(QString());
        QCOMPARE(Accessible(&panel)->text(QAccessible::Name), QString());
        QCOMPARE(Accessible(&label)->role(), QAccessible::StaticText);
        QCOMPARE(Accessible(&label)->text(QAccessible::Name), QString("Trelvix v1.0"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
