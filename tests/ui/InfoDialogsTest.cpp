/*
 * Checks the About box and the instructions dialog: their layout, labels, focus, and the result
 * each way of closing them gives. Most tests take a row's "which" string and let MakeDialog build
 * the dialog, then find its parts by object name. The tests that run a dialog modally create a
 * DialogAnswers first, because ShowModal returns only once the dialog has closed; the lambda given
 * to it works on the open dialog from inside that call.
 */
#include "components/TBitBtn.h"
#include "forms/AboutForm.h"
#include "forms/HelpForm.h"

#include "UiTestSupport.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

#include <memory>
#include <utility>

namespace {

// Any name but "About" gives the instructions dialog, so the rows must spell "About" exactly. The
// dialog has no parent, which leaves the returned pointer as its only owner.
std::unique_ptr<TDialogForm> MakeDialog(const QString& which) {
    if (which == "About") {
        return std::make_unique<TAboutBox>(nullptr);
    }
    return std::make_unique<THelpDialog>(nullptr);
}

// The search goes through all levels of children, so it also finds the About labels that sit
// inside Panel1. It returns null when no label has the name.
QLabel* FindLabel(QWidget* dialog, const QString& name) {
    return dialog->findChild<QLabel*>(name);
}

} // namespace

class InfoDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test and again before each data row.
    void init() { FailOnUnexpectedWarnings(); }

    void dialogHasItsCaptionAndClientSize_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("clientSize");
        QTest::newRow("About box") << "About"
                                   << "About" << QSize(232, 156);
        QTest::newRow("Instructions") << "Help"
                                      << "Instructions..." << QSize(287, 258);
    }

    void dialogHasItsCaptionAndClientSize() {
        QFETCH(QString, which);
        QFETCH(QString, caption);
        QFETCH(QSize, clientSize);
        auto dialog = MakeDialog(which);
        QCOMPARE(dialog->windowTitle(), caption);
        QCOMPARE(dialog->size(), clientSize);
        // A fixed-size dialog frame.
        QCOMPARE(dialog->minimumSize(), clientSize);
        QCOMPARE(dialog->maximumSize(), clientSize);
        auto* ok = dialog->findChild<TBitBtn*>("BitBtn1");
        QVERIFY(ok != nullptr);
        QCOMPARE(ok->Kind(), TBitBtn::bkOK);
        QCOMPARE(ok->text(), QString("OK"));
        QCOMPARE(ok->size(), QSize(75, 25));
    }

    // Lines within a paragraph lie 16 pixels apart, and a new paragraph starts 24 below the last
    // line: 112 to 136, and 168 to 192. The label numbers do not follow the reading order, as
    // Label7 is the last line.
    void instructionsReadLineByLine_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("caption");
        // label      top  caption, exact to the blank
        QTest::newRow("1st line") << "Label2" << 48
                                  << "Trelvix is a small, fast worm game.  The idea of the";
        QTest::newRow("2nd line, trailing blank")
            << "Label3" << 64 << "game is to collect as many of the green 'blobs' as ";
        QTest::newRow("3rd line, trailing blank")
            << "Label4" << 80 << "possible.  As you collect each 'blob' the worm will ";
        QTest::newRow("4th line") << "Label5" << 96
                                  << "grow longer.  The faster you collect the 'blobs' the";
        QTest::newRow("5th line") << "Label6" << 112 << "more points you will collect.";
        QTest::newRow("6th line") << "Label8" << 136
                                  << "Whilst you are playing, the status bar shows your";
        QTest::newRow("7th line") << "Label9" << 152
                                  << "current score, the current high score and the current";
        QTest::newRow("8th line") << "Label10" << 168 << "value of the blob.";
        QTest::newRow("last line") << "Label7" << 192 << "Use the arrow keys to manouver the worm.";
    }

    void instructionsReadLineByLine() {
        QFETCH(QString, label);
        QFETCH(int, top);
        QFETCH(QString, caption);
        THelpDialog dialog(nullptr);
        QLabel* line = FindLabel(&dialog, label);
        QVERIFY(line != nullptr);
        QCOMPARE(line->text(), caption);
        QCOMPARE(line->pos(), QPoint(21, top));
        QCOMPARE(line->height(), 13);
    }

    // Every label in the font and colour it was designed with, and wide enough for its text in
    // the font that stands in for the design's.
    void labelsShowTheirDesignFontAndWholeText_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QColor>("colour");
        const QColor red(255, 0, 0), green(0, 128, 0), blue(0, 0, 255), black(0, 0, 0);
        QTest::newRow("About title") << "About"
                                     << "Label1" << QPoint(32, 12) << 24 << red;
        QTest::newRow("About author") << "About"
                                      << "Label2" << QPoint(48, 44) << 19 << green;
        QTest::newRow("About contact") << "About"
                                       << "Label3" << QPoint(24, 76) << 13 << black;
        QTest::newRow("Help heading") << "Help"
                                      << "Label1" << QPoint(69, 16) << 16 << blue;
        // The same names and tops as in instructionsReadLineByLine_data, so moving a line of the
        // instructions means changing both tables.
        const std::pair<const char*, int> lines[] = {
            {"Label2", 48},  {"Label3", 64},  {"Label4", 80},   {"Label5", 96},  {"Label6", 112},
            {"Label8", 136}, {"Label9", 152}, {"Label10", 168}, {"Label7", 192},
        };
        for (const auto& [name, top] : lines) {
            // The string behind qPrintable lives only until the end of this statement, which is
            // enough because newRow copies the row's name.
            QTest::newRow(qPrintable(QString("Help %1").arg(name)))
                << "Help" << name << QPoint(21, top) << 11 << black;
        }
    }

    void labelsShowTheirDesignFontAndWholeText() {
        QFETCH(QString, which);
        QFETCH(QString, label);
        QFETCH(QPoint, position);
        QFETCH(int, pixelSize);
        QFETCH(QColor, colour);
        auto dialog = MakeDialog(which);
        // Labels take their width when the dialog shows.
        dialog->show();
        QLabel* text = FindLabel(dialog.get(), label);
        QVERIFY(text != nullptr);
        QCOMPARE(text->pos(), position);
        QCOMPARE(text->font().pixelSize(), pixelSize);
        QCOMPARE(text->palette().color(QPalette::WindowText), colour);
        QVERIFY2(text->width() >= text->fontMetrics().horizontalAdvance(text->text()),
                 qPrintable(QString("%1 clips its text").arg(label)));
        // right() is x + width - 1, so a label may end exactly at its parent's edge. In the 217
        // pixel wide About panel, a label at x 24 can be 193 wide: its right() is then 216.
        QVERIFY2(text->geometry().right() < text->parentWidget()->width(),
                 qPrintable(QString("%1 runs past its parent").arg(label)));
    }

    // A raised bevel inside a lowered one is QFrame's sunken box.
    void aboutPanelHasRaisedInnerAndLoweredOuterBevel() {
        TAboutBox dialog(nullptr);
        auto* panel = dialog.findChild<QFrame*>("Panel1");
        QVERIFY(panel != nullptr);
        QCOMPARE(panel->geometry(), QRect(8, 8, 217, 105));
        QCOMPARE(panel->frameShape(), QFrame::Box);
        QCOMPARE(panel->frameShadow(), QFrame::Sunken);
        // A Box frame draws this line twice with the middle line between them, so 1 and 0 make a
        // border two pixels wide, one for each bevel.
        QCOMPARE(panel->lineWidth(), 1);
        QCOMPARE(panel->midLineWidth(), 0);
        // The labels must be children of the panel, since their expected positions count from its
        // corner: Label1 at (32, 12) in a panel at (8, 8) appears at (40, 20) in the dialog.
        for (const char* name : {"Label1", "Label2", "Label3"}) {
            QCOMPARE(FindLabel(&dialog, name)->parentWidget(), panel);
        }
    }

    void okIsFocusedAndEnterOrClickGivesOk_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("About, Enter") << "About" << true;
        QTest::newRow("About, click") << "About" << false;
        QTest::newRow("Instructions, Enter") << "Help" << true;
        QTest::newRow("Instructions, click") << "Help" << false;
    }

    void okIsFocusedAndEnterOrClickGivesOk() {
        QFETCH(QString, which);
        QFETCH(bool, byEnter);
        auto dialog = MakeDialog(which);
        auto* ok = dialog->findChild<TBitBtn*>("BitBtn1");
        // Starts false so that the check after ShowModal also fails if the lambda never ran.
        bool focused = false;
        const DialogAnswers answer(dialog.get(), [&](QWidget* modal) {
            focused = modal->focusWidget() == ok;
            if (byEnter) {
                // The key goes to the dialog itself and not to the button, so this tests how the
                // dialog handles Enter; the click below tests the button.
                QTest::keyClick(modal, Qt::Key_Return);
            } else {
                QTest::mouseClick(ok, Qt::LeftButton);
            }
        });
        QCOMPARE(dialog->ShowModal(), mrOk);
        QVERIFY(focused);
        QVERIFY(!dialog->isVisible());
    }

    void closeBoxGivesCancel_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("About") << "About";
        QTest::newRow("Instructions") << "Help";
    }

    void closeBoxGivesCancel() {
        QFETCH(QString, which);
        auto dialog = MakeDialog(which);
        const DialogAnswers answer(dialog.get(), [](QWidget* modal) { modal->close(); });
        QCOMPARE(dialog->ShowModal(), mrCancel);
        QVERIFY(!dialog->isVisible());
    }

    // Escape has no Cancel button to press, so it must leave the dialog open.
    void escapeDoesNotCloseTheDialog() {
        THelpDialog dialog(nullptr);
        const DialogAnswers answer(&dialog, [](QWidget* modal) {
            QTest::keyClick(modal, Qt::Key_Escape);
            QCoreApplication::processEvents(); // a close the key posted would happen here
            QVERIFY(modal->isVisible());
            // Ends the modal run. The mrOk expected below also shows that Escape had not already
            // set another result.
            QTest::keyClick(modal, Qt::Key_Return);
        });
        QCOMPARE(dialog.ShowModal(), mrOk);
    }

    // Borrows the rows of closeBoxGivesCancel, so a dialog added there is tested here too.
    void secondShowingLooksTheSame_data() { closeBoxGivesCancel_data(); }

    void secondShowingLooksTheSame() {
        QFETCH(QString, which);
        // One dialog object serves both showings, so anything the first leaves behind, such as
        // moved focus or a button still drawn as pressed, shows up as a difference in the second.
        auto dialog = MakeDialog(which);
        QImage shots[2];
        QWidget* focus[2] = {};
        for (int showing = 0; showing < 2; ++showing) {
            const DialogAnswers answer(dialog.get(), [&, showing](QWidget* modal) {
                shots[showing] = modal->grab().toImage();
                focus[showing] = modal->focusWidget();
                // The first showing ends by the close box, the second by OK.
                if (showing == 0) {
                    modal->close();
                } else {
                    QTest::keyClick(modal, Qt::Key_Return);
                }
            });
            dialog->ShowModal();
        }
        // Two null images compare equal, so without this check the next one could pass with no
        // picture taken.
        QVERIFY(!shots[0].isNull());
        QCOMPARE(shots[1], shots[0]);
        QCOMPARE(focus[0], dialog->findChild<TBitBtn*>("BitBtn1"));
        QCOMPARE(focus[1], focus[0]);
    }
};

// The test class is defined in this .cpp, so moc's output for it has to be included here, after
// the class.
QTEST_MAIN(InfoDialogsTest)
#include "InfoDialogsTest.moc"
