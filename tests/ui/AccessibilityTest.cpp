// What assistive technology reads of the components. Which events reach the accessibility bus
// is checked on a real bus by the end-to-end tests: the offscreen platform has no bridge, so
// Qt sends no accessibility events here.
#include "components/Accessibility.h"
#include "components/TDialogForm.h"
#include "components/TListBox.h"
#include "components/TPaintBox.h"
#include "components/TStatusBar.h"

#include "UiTestSupport.h"

#include <QAccessible>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

namespace {

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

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

    // Its name stays; its text is read on demand, as its description and as text.
    void statusLineKeepsItsNameAndIsReadOnDemand() {
        TStatusBar bar;
        bar.setAccessibleName("Status line");
        for (int value = 90; value > 80; --value) {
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
        // It takes no room and no key.
        QCOMPARE(announcer->size(), QSize(0, 0));
        QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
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
