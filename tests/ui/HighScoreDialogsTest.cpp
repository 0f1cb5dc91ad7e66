/*
 * Drives a HighScore table together with its two real dialogs, the name prompt and the score list,
 * and compares what the list shows with what ends up in the score file. init() enters a fresh
 * directory and builds new dialogs; a test then makes a table, may replace answerName_ or
 * answerScore_, and calls the fixture's AddScore() or ShowTable(). These queue the answers that
 * run inside the open dialogs, and the members they fill are checked after the dialogs have
 * closed. Tests of the name box alone send keys to it without showing its dialog.
 */
#include "forms/HighScoreDialogs.h"
#include "components/Accessibility.h"
#include "components/TApplication.h"
#include "forms/NameForm.h"
#include "forms/ScoreForm.h"
#include "scores/HighScore.h"

#include "UiTestSupport.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// A relative name, so it lands in the directory that init() entered for the running test.
const char* const File = "scores.dat";
HighScoreDialogs Dialogs;
const QString Header = "Pos    Name                    Score";

using Scores = QList<int>;

// The file of a table whose entries are named P0, P1, ... and hold `scores`.
QByteArray TableFile(const QStringList& names, const Scores& scores) {
    // The count comes first, then a name and a score for each entry, every line ending in CR LF:
    // P0 with 5 gives "1\r\nP0\r\n5\r\n". The scores set the number of entries, so surplus names
    // are left out.
    QByteArray bytes = QByteArray::number(scores.size()) + "\r\n";
    for (int i = 0; i < scores.size(); ++i) {
        bytes += names[i].toUtf8() + "\r\n" + QByteArray::number(scores[i]) + "\r\n";
    }
    return bytes;
}

QStringList NumberedNames(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names << QString("P%1").arg(i);
    }
    return names;
}

// Goes through the file, so the table under test has read its entries as it does at start-up. Null
// means that the file could not be written.
std::unique_ptr<HighScore> TableOf(const Scores& scores) {
    if (!WriteFile(File, TableFile(NumberedNames(scores.size()), scores))) {
        return nullptr;
    }
    return std::make_unique<HighScore>(File, Dialogs);
}

QStringList ListLines() {
    QStringList lines;
    // Includes the header and the empty line below it, so entry i of the table is line i + 2.
    for (int i = 0; i < ScoreDialog->ListBox->count(); ++i) {
        lines << ScoreDialog->ListBox->item(i)->text();
    }
    return lines;
}

// Keys go where the user's keys would: to the control that has the focus in the dialog.
QWidget* FocusOf(QWidget* dialog) {
    // focusWidget() is null until a child has been given the focus; the dialog itself takes the
    // keys then.
    return dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
}

void Type(QWidget* dialog, const QString& text) {
    QTest::keyClicks(FocusOf(dialog), text);
}

void Press(QWidget* dialog, Qt::Key key) {
    QTest::keyClick(FocusOf(dialog), key);
}

// What a screen reader was last told through `announcer`, once the event at hand is done.
QString Heard(TAnnouncer* announcer) {
    // Lets an announcement still waiting in the event queue reach the announcer before its message
    // is read.
    QCoreApplication::processEvents();
    return announcer->Message();
}

} // namespace

class HighScoreDialogsTest : public QObject {
    Q_OBJECT

private:
    // Adds `score` to the table, answering the name prompt and then the list when the score
    // `qualifies`; no dialog may open when it does not.
    void AddScore(HighScore& table, int score, bool qualifies = true) {
        DialogAnswers answers;
        if (qualifies) {
            // The prompt comes before the list, and the answers are queued in that order.
            // answerName_ is looked up when the prompt opens, so a test may replace it after
            // init() has set it.
            answers.Then(NameDialog, [this](QWidget*) {
                ++nameShown_;
                answerName_();
            });
            answers.Then(ScoreDialog, [this](QWidget*) { AnswerList(); });
        }
        table.AddScore(score);
    }

    // `mark` is the index of the entry to be starred, counted from 0, or -1 for none.
    void ShowTable(HighScore& table, int mark) {
        const DialogAnswers answer(ScoreDialog, [this](QWidget*) { AnswerList(); });
        table.ShowTable(mark);
    }

    void AnswerList() {
        // Counted before the answer runs, so that a showing counts even when its answer stops at a
        // failed check.
        ++scoreShown_;
        answerScore_();
    }

    // The name box holding "Kim", `pasted` pasted with Ctrl+V at `cursor`.
    static QLineEdit* PasteIntoKim(const QString& pasted, int cursor) {
        QLineEdit* box = NameDialog->NameEntry;
        box->setFocus();
        box->setText("Kim");
        // setText() leaves the cursor at the end, so it is placed afterwards.
        box->setCursorPosition(cursor);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return box;
    }

    // Held by pointer so that init() can enter a new directory for each test and cleanup() can
    // leave it.
    std::unique_ptr<ScopedWorkingDirectory> dir_;
    // How often each dialog has opened since init().
    int nameShown_ = 0;
    int scoreShown_ = 0;
    std::function<void()> answerName_;
    std::function<void()> answerScore_;
    // The list's lines as the default answerScore_ saw them while the dialog was open.
    QStringList shownLines_;

private Q_SLOTS:
    // Fresh dialogs, as at start-up, and a directory of the test's own.
    void init() {
        FailOnUnexpectedWarnings();
        dir_ = std::make_unique<ScopedWorkingDirectory>();
        QVERIFY(dir_->IsEntered());
        // The prompt remembers the last name typed, so dialogs kept from the test before would
        // change what this one sees.
        NameDialog = new TNameDialog(nullptr);
        ScoreDialog = new TScoreDialog(nullptr);
        nameShown_ = scoreShown_ = 0;
        shownLines_.clear();
        // The default answers, good for tests that look at the outcome alone: enter "New", and
        // close the list with Return after noting its lines.
        answerName_ = [] {
            Type(NameDialog, "New");
            Press(NameDialog, Qt::Key_Return);
        };
        answerScore_ = [this] {
            shownLines_ = ListLines();
            Press(ScoreDialog, Qt::Key_Return);
        };
    }

    void cleanup() {
        delete NameDialog;
        delete ScoreDialog;
        // Cleared so that no pointer to a deleted dialog is left between tests.
        NameDialog = nullptr;
        ScoreDialog = nullptr;
        dir_.reset();
    }

    void dialogsAreBuiltAsDesigned() {
        QCOMPARE(NameDialog->windowTitle(), QString("High Score Table"));
        QCOMPARE(NameDialog->size(), QSize(222, 108));
        QCOMPARE(NameDialog->Label1->text(),
                 QString("Congratulations, you have made it to the high score table.  "
                         "Please enter your name:"));
        QVERIFY(NameDialog->NameEntry->text().isEmpty());
        QVERIFY(!NameDialog->cmdOK->isEnabled());
        QCOMPARE(ScoreDialog->windowTitle(), QString("High Scores"));
        QCOMPARE(ScoreDialog->size(), QSize(289, 231));
        QVERIFY(!ScoreDialog->ClearList->isEnabled());
        const QFontMetrics label(NameDialog->Label1->font());
        // Wraps the text at 202 pixels; the height of 1000 is merely room, so the result is the
        // height the text needs.
        QVERIFY2(
            label.boundingRect(QRect(0, 0, 202, 1000), Qt::TextWordWrap, NameDialog->Label1->text())
                    .height() <= NameDialog->Label1->height(),
            "the text must fit its label on two lines");
        // The columns are made with spaces and line up only in a font whose characters are all of
        // one width.
        QVERIFY(QFontInfo(ScoreDialog->ListBox->font()).fixedPitch());
        const QImage glyph = ScoreDialog->ClearList->icon().pixmap(18, 18).toImage();
        // The lower left corner of the 18 by 18 glyph is see-through, and a pixel near its left
        // edge must be mainly red.
        QCOMPARE(qAlpha(glyph.pixel(0, 17)), 0);
        QVERIFY(qRed(glyph.pixel(1, 9)) > 100 && qGreen(glyph.pixel(1, 9)) < 50);
    }

    void addScore_data() {
        QTest::addColumn<Scores>("before");
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("place"); // -1: does not qualify
        QTest::addColumn<Scores>("after");

        // Ten entries fill the table.
        const Scores full{550, 500, 450, 400, 350, 300, 250, 200, 150, 100};
        QTest::newRow("empty table") << Scores{} << 5 << 0 << Scores{5};
        QTest::newRow("a tie goes below the equal scores")
            << Scores{300, 200, 200} << 200 << 3 << Scores{300, 200, 200, 200};
        QTest::newRow("inside the table")
            << Scores{300, 200, 100} << 150 << 2 << Scores{300, 200, 150, 100};
        // A tie ranks below its equal, which here would be eleventh place, so neither dialog
        // opens.
        QTest::newRow("equal to the tenth of a full table") << full << 100 << -1 << full;
        // Index 9 is the last place; the 100 that held it drops out.
        QTest::newRow("just above the tenth of a full table")
            << full << 101 << 9 << Scores{550, 500, 450, 400, 350, 300, 250, 200, 150, 101};
        QTest::newRow("above all of a full table")
            << full << 600 << 0 << Scores{600, 550, 500, 450, 400, 350, 300, 250, 200, 150};
    }

    void addScore() {
        QFETCH(Scores, before);
        QFETCH(int, score);
        QFETCH(int, place);
        QFETCH(Scores, after);

        auto table = TableOf(before);
        QVERIFY(table != nullptr);
        // Kept to show that a score which does not qualify leaves the file as it was, byte for
        // byte.
        const QByteArray old = ReadFile(File);
        AddScore(*table, score, place >= 0);

        QCOMPARE(nameShown_, place < 0 ? 0 : 1);
        QCOMPARE(scoreShown_, place < 0 ? 0 : 1);
        if (place < 0) {
            QCOMPARE(ReadFile(File), old);
            return;
        }
        QStringList names = NumberedNames(before.size());
        // With a full table this makes eleven names for ten scores. TableFile() stops at the
        // scores, so P9, pushed off the end, is not expected in the file.
        names.insert(place, "New");
        QCOMPARE(ReadFile(File), TableFile(names, after));
        QCOMPARE(table->Count, after.size());
        QCOMPARE(table->Best(), after.front());
        // The new entry, and only it, is marked: list line place + 3 (header and empty line).
        QCOMPARE(shownLines_.size(), after.size() + 2);
        for (int line = 2; line < shownLines_.size(); ++line) {
            QCOMPARE(shownLines_[line].endsWith('*'), line == place + 2);
        }
    }

    void listLines_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<Scores>("scores");
        QTest::addColumn<int>("mark");
        QTest::addColumn<QStringList>("lines");

        // The position fills 7 columns and the name 24, so the score starts at column 31, counted
        // from 0, whatever the length of the name.
        QTest::newRow("one entry") << QStringList{"Bob"} << Scores{250} << -1
                                   << QStringList{"1      Bob                     250"};
        // The cut counts characters and not bytes: the third name keeps 7 + 1 + 7 + 1 + 4 = 20 of
        // them, though its accented letters take more than one byte in UTF-8.
        QTest::newRow("names cut to twenty characters")
            << QStringList{"ExactlyTwentyChars!!", "ThisNameIsLongerThanTwenty",
                           "Ünïcödé Ünïcödé Ünïcödé"}
            << Scores{70, 60, -50} << 1
            << QStringList{"1      ExactlyTwentyChars!!    70",
                           "2      ThisNameIsLongerThan    60*",
                           "3      Ünïcödé Ünïcödé Ünïc    -50"};
        // The two digits of position 10 take one space from the padding, so its name stays in the
        // column. Mark 9 puts the star on this tenth entry.
        QTest::newRow("ten entries")
            << QStringList{"Ann", "Ben", "Cy", "Dee", "Eve", "Flo", "Gus", "Hal", "Ivy", "Tenth"}
            << Scores{100, 90, 80, 70, 60, 50, 40, 30, 20, 10} << 9
            << QStringList{
                   "1      Ann                     100", "2      Ben                     90",
                   "3      Cy                      80",  "4      Dee                     70",
                   "5      Eve                     60",  "6      Flo                     50",
                   "7      Gus                     40",  "8      Hal                     30",
                   "9      Ivy                     20",  "10     Tenth                   10*"};
    }

    void listLines() {
        QFETCH(QStringList, names);
        QFETCH(Scores, scores);
        QFETCH(int, mark);
        QFETCH(QStringList, lines);

        // No score file has been written in this test's directory; the entries go straight into
        // the table's public arrays.
        HighScore table(File, Dialogs);
        table.Count = scores.size();
        for (int i = 0; i < scores.size(); ++i) {
            std::strcpy(table.Names[i], names[i].toLocal8Bit().constData());
            table.Scores[i] = scores[i];
        }
        bool clearEnabled = false;
        // -1 is the value hoped for, so the start has to differ from it to show that the answer
        // ran.
        int currentRow = -2;
        answerScore_ = [&] {
            shownLines_ = ListLines();
            clearEnabled = ScoreDialog->ClearList->isEnabled();
            // Regression: the header showed as the current row of a list nobody had clicked.
            currentRow = ScoreDialog->ListBox->currentRow();
            Press(ScoreDialog, Qt::Key_Return);
        };
        ShowTable(table, mark);
        QCOMPARE(shownLines_, QStringList({Header, ""}) + lines);
        QVERIFY(clearEnabled);
        QCOMPARE(currentRow, -1);
        // Showing the list and closing it with Return must leave the entries in the table.
        QCOMPARE(table.Count, scores.size());
    }

    // Direction marks in a name stay in the file as typed, and cannot move or turn the score on
    // the line: a right-to-left override made 31 show as 13.
    void directionMarksCannotDisguiseTheScore_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("right-to-left override") << QString::fromUtf16(u"\u202EEvil");
        QTest::newRow("right-to-left letters") << QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD");
        QTest::newRow("a stray end of isolate first") << QString::fromUtf16(u"\u2069\u202EEvil");
        QTest::newRow("an isolate left open") << QString::fromUtf16(u"\u202E\u2067Evil");
        QTest::newRow("embedding, override, isolate") << QString::fromUtf16(u"\u202B\u202E\u2068x");
    }

    void directionMarksCannotDisguiseTheScore() {
        QFETCH(QString, name);
        HighScore table(File, Dialogs);
        table.Count = 1;
        std::strcpy(table.Names[0], name.toUtf8().constData());
        table.Scores[0] = 31;
        table.Save();
        // The name has to be in the file with its marks, untouched; whatever tames them may act on
        // the displayed line alone.
        QFile file(File);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "1\r\n" + name.toUtf8() + "\r\n31\r\n");

        ShowTable(table, -1);
        QCOMPARE(shownLines_.size(), 3);
        const QString line = shownLines_[2];
        // The score must also be last in the string, as the positions measured below count back
        // from its end.
        QVERIFY2(line.startsWith("1      ") && line.endsWith("    31"), qPrintable(line));
        // Laid out as the list lays out its lines: left to right, in its font.
        QTextLayout layout(line, ScoreDialog->ListBox->font());
        QTextOption option;
        // Fixed, so that the first strong letter of a name cannot choose the direction of the
        // line.
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine shown = layout.createLine();
        shown.setLineWidth(10000);
        layout.endLayout();
        // Index of the 3 in "31": the score is the last two characters and nothing follows it, as
        // no entry is marked.
        const int score = static_cast<int>(line.size()) - 2;
        // cursorToX() gives where a character is drawn, whatever its place in the string, so this
        // catches any part of the name or padding moved to the right of the score.
        for (int i = 0; i < score; ++i) {
            QVERIFY2(shown.cursorToX(i) < shown.cursorToX(score),
                     qPrintable(QString("character %1 shows right of the score").arg(i)));
        }
        // The left edges of 3 and 1 and the end of the line must run from left to right; shown as
        // 13 they would run the other way.
        QVERIFY2(shown.cursorToX(score) < shown.cursorToX(score + 1) &&
                     shown.cursorToX(score + 1) < shown.cursorToX(score + 2),
                 "the score's digits show reversed");
    }

    // Whatever a name holds, its line stays one line with the score where the column puts it: a
    // line separator broke the line so the score vanished, and combining marks and invisible
    // format characters, each counted as a column, pulled the score left. The file keeps the
    // name as typed.
    void namesKeepTheScoreInItsColumn_data() {
        QTest::addColumn<QString>("name");
        // Broken at the separator, the text would go on with 999 at the start of a new line, where
        // the real score should not be missed.
        QTest::newRow("line separator") << QString::fromUtf16(u"Eve\u2028"
                                                              "999");
        QTest::newRow("paragraph separator") << QString::fromUtf16(u"Eve\u2029"
                                                                   "999");
        QTest::newRow("controls") << QString::fromUtf16(u"Tab\tNel\u0085Bell\u0007");
        QTest::newRow("combining marks") << QString::fromUtf16(u"Ze\u0301e\u0301\u0308o\u0336");
        QTest::newRow("an enclosing mark") << QString::fromUtf16(u"A\u20DD");
        QTest::newRow("invisible format characters")
            << QString::fromUtf16(u"a\u200Bb\u200Dc\uFEFFd\u2060e\u00AD");
        // Twenty letters with their marks fill the twenty columns of a name while taking 40 UTF-16
        // units, so a cut by units would come too early. The extra mark belongs to the twentieth
        // letter, and the x is the 21st.
        QTest::newRow("twenty marked letters")
            << QString::fromUtf16(u"e\u0301").repeated(20) + QString::fromUtf16(u"\u0301x");
        // This mark has no letter of its own before it; in the line it follows the padding after
        // the position.
        QTest::newRow("a mark first") << QString::fromUtf16(u"\u0301Ann");
    }

    void namesKeepTheScoreInItsColumn() {
        QFETCH(QString, name);
        HighScore table(File, Dialogs);
        table.Count = 2;
        std::strcpy(table.Names[0], name.toUtf8().constData());
        table.Scores[0] = 31;
        // An ordinary name as the yardstick: its score shows where the column is.
        std::strcpy(table.Names[1], "Plain");
        table.Scores[1] = 30;
        table.Save();
        QCOMPARE(ReadFile(File), "2\r\n" + name.toUtf8() + "\r\n31\r\nPlain\r\n30\r\n");

        ShowTable(table, -1);
        QCOMPARE(shownLines_.size(), 4);
        const QString line = shownLines_[2];
        QVERIFY2(line.endsWith("    31"), qPrintable(line));
        QVERIFY2(!line.contains(QChar::LineSeparator) && !line.contains(QChar::ParagraphSeparator),
                 qPrintable(line));
        // Laid out as the list lays out its lines: in its font, as wide as it likes.
        const auto layOut = [](QTextLayout& layout) {
            layout.setFont(ScoreDialog->ListBox->font());
            layout.beginLayout();
            int lines = 0;
            // createLine() returns an invalid line once the text is used up. The width of 10000
            // keeps long lines from wrapping, so a second line can only come from a break in the
            // text.
            for (QTextLine each = layout.createLine(); each.isValid(); each = layout.createLine()) {
                each.setLineWidth(10000);
                ++lines;
            }
            layout.endLayout();
            return lines;
        };
        QTextLayout shown(line);
        QTextLayout plain(shownLines_[3]);
        QCOMPARE(layOut(shown), 1);
        QCOMPARE(layOut(plain), 1);
        // Both scores have two digits, so size - 2 is the first digit in either line, and its x is
        // where the score is drawn. Comparing string positions would not notice marks that take no
        // width.
        const qreal scoreAt = shown.lineAt(0).cursorToX(static_cast<int>(line.size()) - 2);
        const qreal columnAt =
            plain.lineAt(0).cursorToX(static_cast<int>(shownLines_[3].size()) - 2);
        // Less than half a pixel apart counts as the same column, which leaves room for fractions
        // in the layout.
        QVERIFY2(qAbs(scoreAt - columnAt) < 0.5,
                 qPrintable(QString("the score shows at %1, its column at %2: %3")
                                .arg(scoreAt)
                                .arg(columnAt)
                                .arg(line)));
    }

    void nameBoxEnablesOkOnlyWhileItHoldsText() {
        // Any score qualifies for an empty table, so the prompt is sure to open.
        auto table = TableOf({});
        answerName_ = [] {
            QVERIFY(!NameDialog->cmdOK->isEnabled());
            // The refused key must also be heard: the announcer tells what is lacking.
            Press(NameDialog, Qt::Key_Return);
            QVERIFY2(NameDialog->isVisible(), "Enter must do nothing while OK is disabled");
            QCOMPARE(Heard(NameDialog->Announcements), QString("Type a name first"));
            Type(NameDialog, "A");
            QVERIFY(NameDialog->cmdOK->isEnabled());
            Press(NameDialog, Qt::Key_Backspace);
            QVERIFY(!NameDialog->cmdOK->isEnabled());
            Type(NameDialog, " ");
            QVERIFY2(NameDialog->cmdOK->isEnabled(), "spaces count as text");
            Press(NameDialog, Qt::Key_Backspace);
            Type(NameDialog, "Zoe");
            Press(NameDialog, Qt::Key_Return);
            QVERIFY(!NameDialog->isVisible());
        };
        AddScore(*table, 50);
        QCOMPARE(table->Names[0], "Zoe");

        // The second prompt of the run offers the name typed at the first.
        answerName_ = [] {
            QCOMPARE(NameDialog->NameEntry->text(), QString("Zoe"));
            QVERIFY(NameDialog->cmdOK->isEnabled());
            // Regression: the name came back selected, so typing replaced it. A window manager
            // hands the focus over as Tab does; the offscreen platform does not, so Tab it is.
            QVERIFY(!NameDialog->NameEntry->hasSelectedText());
            Press(NameDialog, Qt::Key_Tab);
            Press(NameDialog, Qt::Key_Tab);
            QVERIFY(NameDialog->NameEntry->hasFocus());
            QVERIFY(!NameDialog->NameEntry->hasSelectedText());
            // Lands behind the old name and makes "Zoe2"; had the name been selected, "2" alone
            // would be left.
            Type(NameDialog, "2");
            Press(NameDialog, Qt::Key_Return);
        };
        // Lower than the 50 before it, so this entry comes second in the file.
        AddScore(*table, 40);
        QCOMPARE(nameShown_, 2);
        QCOMPARE(ReadFile(File), QByteArray("2\r\nZoe\r\n50\r\nZoe2\r\n40\r\n"));
    }

    void closeBoxStillTakesTheName_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a typed name") << "Kim";
        // Nothing typed is stored as an empty line between count and score: "1\r\n\r\n7\r\n".
        QTest::newRow("an empty box") << "";
    }

    void closeBoxStillTakesTheName() {
        QFETCH(QString, typed);
        auto table = TableOf({});
        answerName_ = [&] {
            Type(NameDialog, typed);
            // Neither OK nor Return: closing the prompt must still enter the score and go on to
            // the list.
            NameDialog->close();
        };
        AddScore(*table, 7);
        QCOMPARE(table->Count, 1);
        QCOMPARE(ReadFile(File), "1\r\n" + typed.toUtf8() + "\r\n7\r\n");
    }

    void nameBoxRefusesWhatCannotBeStored() {
        QLineEdit* box = NameDialog->NameEntry;
        box->setFocus();
        // A name holds 255 bytes; the 45 letters typed after that are refused.
        QTest::keyClicks(box, QString(300, 'a'));
        QCOMPARE(box->text(), QString(255, 'a'));

        box->clear();
        QTest::keyClicks(box, QString(254, 'a'));
        // Takes two bytes in UTF-8, and 254 + 2 is over 255, so the letter is refused whole and
        // the size stays 254.
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Eacute, QString("é"), Qt::NoModifier);
        QCOMPARE(box->text().toUtf8().size(), 254);
    }

    // A paste keeps what the file can hold: its line breaks go, and it is cut where the name
    // reaches 255 bytes, whatever follows the cursor staying. It used to insert nothing at all.
    void pasteKeepsWhatCanBeStored_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("name");
        QTest::newRow("two lines") << "Line1\nLine2" << 3 << "KimLine1Line2";
        QTest::newRow("carriage return") << "A\rB" << 3 << "KimAB";
        QTest::newRow("lines ending in CR LF") << "Jo\r\nAnn\r\n" << 3 << "KimJoAnn";
        // The literal is in two parts because \x takes all the hex digits that follow, and the A
        // of Ann is one.
        QTest::newRow("end of data byte") << "Jo\x1a"
                                             "Ann"
                                          << 3 << "KimJoAnn";
        // The three bytes of "Kim" leave room for 252 of the 300.
        QTest::newRow("300 letters") << QString(300, 'x') << 3 << "Kim" + QString(252, 'x');
        // The paste goes in after the K, and the "im" behind it counts towards the limit: 1 + 252
        // + 2 = 255.
        QTest::newRow("300 letters inside the name")
            << QString(300, 'x') << 1 << "K" + QString(252, 'x') + "im";
        // 3 + 126 * 2 = 255, so the limit is met exactly with no letter split.
        QTest::newRow("two-byte letters cut whole")
            << QString(200, QChar(0xE9)) << 3 << "Kim" + QString(126, QChar(0xE9));
        // Four bytes each in UTF-8 and two units in a QString: 3 + 63 * 4 = 255, and the cut must
        // not part the two units.
        QTest::newRow("letters beyond the first plane cut whole")
            << QString::fromUtf16(u"\U0001F600").repeated(70) << 3
            << "Kim" + QString::fromUtf16(u"\U0001F600").repeated(63);
    }

    void pasteKeepsWhatCanBeStored() {
        QFETCH(QString, pasted);
        QFETCH(int, cursor);
        QFETCH(QString, name);
        QLineEdit* box = PasteIntoKim(pasted, cursor);
        QCOMPARE(box->text(), name);
        QVERIFY(box->text().toUtf8().size() <= 255);
        QVERIFY(NameDialog->cmdOK->isEnabled());
    }

    // The cursor ends where the paste ends, the line breaks it dropped not counted, so the
    // next letter typed follows what was pasted.
    void typingGoesOnWherePasteEnded_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("name");
        // The cursor belongs after the B, at 3. Counting the dropped line break would put it at 4
        // and give "KABixm".
        QTest::newRow("line break last") << "AB\n" << 1 << "KABxim";
        QTest::newRow("line breaks first and inside") << "\r\nA\nB" << 1 << "KABxim";
        QTest::newRow("at the end of the name") << "A\r\nB\r\n" << 3 << "KimABx";
    }

    void typingGoesOnWherePasteEnded() {
        QFETCH(QString, pasted);
        QFETCH(int, cursor);
        QFETCH(QString, name);
        QLineEdit* box = PasteIntoKim(pasted, cursor);
        // Typed without touching the cursor, so the letter shows where the paste left it.
        QTest::keyClicks(box, "x");
        QCOMPARE(box->text(), name);
    }

    void clearRule_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<QByteArray>("after");

        const QByteArray two = "2\r\nAlpha\r\n250\r\nBeta\r\n90\r\n";
        QTest::newRow("Clear List, then OK") << two << true << false << QByteArray("0\r\n");
        QTest::newRow("Clear List, then the close box")
            << two << true << true << QByteArray("0\r\n");
        QTest::newRow("closed without clearing") << two << false << true << two;
        // The file goes in without a line ending and must come out with one, which shows that it
        // was written again although nothing was cleared.
        QTest::newRow("an empty table is written again")
            << QByteArray("0") << false << false << QByteArray("0\r\n");
    }

    void clearRule() {
        QFETCH(QByteArray, file);
        QFETCH(bool, clear);
        QFETCH(bool, closeBox);
        QFETCH(QByteArray, after);

        QVERIFY(WriteFile(File, file));
        HighScore table(File, Dialogs);
        // Taken before the dialog opens, as clearing the list may change the table's own count.
        const int count = table.Count;
        answerScore_ = [&] {
            QCOMPARE(ScoreDialog->ClearList->isEnabled(), count != 0);
            if (clear) {
                QTest::mouseClick(ScoreDialog->ClearList, Qt::LeftButton);
                QCOMPARE(ListLines(), QStringList({Header, ""}));
                QVERIFY(!ScoreDialog->ClearList->isEnabled());
                QVERIFY2(ScoreDialog->isVisible(), "Clear List must not close the dialog");
            }
            if (closeBox) {
                ScoreDialog->close();
            } else {
                // The other way out is the dialog's own button, which must lead to the same file.
                QTest::mouseClick(ScoreDialog->BitBtn1, Qt::LeftButton);
            }
        };
        ShowTable(table, -1);
        QCOMPARE(scoreShown_, 1);
        QCOMPARE(ReadFile(File), after);
        // An empty table has 0 as its best; otherwise it is still Alpha's 250.
        QCOMPARE(table.Best(), after == "0\r\n" ? 0 : 250);
    }

    // The new entry keeps its mark on screen; a reader hears it named as new with the dialog's
    // title, as its description, and the other rows as they are. View High Scores names none.
    void newEntryIsNamedAndHeard() {
        auto table = TableOf({300, 200});
        QStringList spoken;
        QString described;
        answerScore_ = [&] {
            for (int row = 0; row < ScoreDialog->ListBox->count(); ++row) {
                // What a screen reader is given for the row in place of its text, which is padded
                // with spaces.
                spoken << ScoreDialog->ListBox->item(row)->data(Qt::AccessibleTextRole).toString();
            }
            described =
                QAccessible::queryAccessibleInterface(ScoreDialog)->text(QAccessible::Description);
            Press(ScoreDialog, Qt::Key_Return);
        };
        AddScore(*table, 250);
        QCOMPARE(spoken, QStringList({"Pos, Name, Score", "", "1, P0, 300",
                                      "2, New, 250, new entry", "3, P1, 200"}));
        // The rows stay in the list after the dialog has closed, so their visible text can still
        // be read.
        QVERIFY(ListLines()[3].endsWith("250*"));
        QCOMPARE(described, QString("2, New, 250, new entry"));
        // Runs the same answer again with no mark; the description left from the first showing has
        // to be gone.
        ShowTable(*table, -1);
        QCOMPARE(described, QString());
    }

    void escapeClearsOnlyWhileClearListIsEnabled() {
        auto table = TableOf({300, 200});
        // Counts clicks made by the key as well as by the mouse, so it shows whether Escape
        // reached the button.
        QSignalSpy clicks(ScoreDialog->ClearList, &QAbstractButton::clicked);
        answerScore_ = [&] {
            Press(ScoreDialog, Qt::Key_Escape);
            QCOMPARE(clicks.count(), 1);
            QCOMPARE(ListLines(), QStringList({Header, ""}));
            QVERIFY(ScoreDialog->isVisible());
            QCOMPARE(Heard(ScoreDialog->Announcements), QString("List cleared"));
            // The first Escape emptied the list and so turned the button off; the count must stay
            // at 1.
            Press(ScoreDialog, Qt::Key_Escape);
            QCOMPARE(clicks.count(), 1);
            QVERIFY2(ScoreDialog->isVisible(), "Escape must do nothing once Clear List is off");
            Press(ScoreDialog, Qt::Key_Return);
        };
        ShowTable(*table, -1);
        // Read after the dialog has closed: clearing has reached the file as well as the list.
        QCOMPARE(ReadFile(File), QByteArray("0\r\n"));
        QCOMPARE(table->Best(), 0);
    }
};

int main() {
    // Built before the test object and alive until the run is over, as init() makes widgets, which
    // need an application.
    TApplication app;
    HighScoreDialogsTest test;
    return QTest::qExec(&test);
}

#include "HighScoreDialogsTest.moc"
