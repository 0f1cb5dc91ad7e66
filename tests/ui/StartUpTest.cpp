#include "app/StartUp.h"
#include "components/Exception.h"
#include "components/TApplication.h"
#include "forms/AboutForm.h"
#include "forms/HelpForm.h"
#include "forms/MainForm.h"
#include "forms/NameForm.h"
#include "forms/ScoreForm.h"
#include "game/NextRandom.h"

#include "UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

std::vector<QWidget*> VisibleWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            windows.push_back(widget);
        }
    }
    return windows;
}

} // namespace

// Start-up runs once per program, so ctest runs each case in a process of its own.
class StartUpTest : public QObject {
    Q_OBJECT

    // Made when the cases run, not when the program is built up: listing the cases (-datatags)
    // exits the program without destroying it, and would leave the directory behind.
    std::unique_ptr<ScopedWorkingDirectory> dir_;

private Q_SLOTS:
    void init() { FailOnUnexpectedWarnings(); }

    void initTestCase() {
        dir_ = std::make_unique<ScopedWorkingDirectory>();
        QVERIFY(dir_->IsEntered());
    }

    void cleanupTestCase() { dir_.reset(); }

    void cleanup() { Application->BeforeCreateForm = nullptr; }

    void createsTheFiveWindowsInOrderAndShowsOnlyTheMainOne() {
        std::vector<const std::type_info*> order;
        Application->BeforeCreateForm = [&](const std::type_info& form) { order.push_back(&form); };
        std::vector<QWidget*> shown;
        QRect frame;
        DialogAnswers answers;
        answers.Then<TWormForm>([&](QWidget* window) {
            shown = VisibleWindows();
            frame = window->frameGeometry();
            window->close();
        });
        QCOMPARE(RunTrelvix(*Application), 0);

        const std::vector<const std::type_info*> expected = {
            &typeid(TWormForm), &typeid(TNameDialog), &typeid(TScoreDialog), &typeid(TAboutBox),
            &typeid(THelpDialog)};
        QCOMPARE(order.size(), expected.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            QVERIFY(*order[i] == *expected[i]);
        }
        QCOMPARE(Application->Title, QString("Trelvix v1.0"));
        QCOMPARE(Application->MainForm(), static_cast<QWidget*>(WormForm));
        QCOMPARE(shown, std::vector<QWidget*>{WormForm});
        // Centred with its menu bar: it once opened half a menu bar too low.
        const QRect screen = WormForm->screen()->availableGeometry();
        QVERIFY(frame.height() >= 180 + WormForm->menuBar()->height());
        QVERIFY(std::abs((frame.top() - screen.top()) - (screen.bottom() - frame.bottom())) <= 1);
        QVERIFY(std::abs((frame.left() - screen.left()) - (screen.right() - frame.right())) <= 1);
        QCOMPARE(ReadFile("scores.dat"), QByteArray("0\r\n"));
    }

    // Qt, asked for a family that is not installed, runs fontconfig's whole fallback search, and
    // for any second family too: every font names the one installed face it is drawn in, the
    // designed family's metric twin.
    void everyFontNamesOneInstalledFace() {
        std::vector<std::pair<QString, QStringList>> fonts;
        QString mainFace, listFace;
        DialogAnswers answers;
        answers.Then<TWormForm>([&](QWidget* window) {
            for (QWidget* widget : QApplication::allWidgets()) {
                fonts.emplace_back(widget->metaObject()->className() + (" " + widget->objectName()),
                                   widget->font().families());
            }
            mainFace = QFontInfo(WormForm->StatusBar->font()).family();
            listFace = QFontInfo(ScoreDialog->ListBox->font()).family();
            window->close();
        });
        QCOMPARE(RunTrelvix(*Application), 0);

        // The five windows, their menus and everything in them.
        QVERIFY2(fonts.size() > 30, qPrintable(QString::number(fonts.size())));
        const QStringList installed = QFontDatabase::families();
        for (const auto& [widget, families] : fonts) {
            // Qt matches family names whatever their case.
            QVERIFY2(families.size() == 1 &&
                         installed.contains(families.first(), Qt::CaseInsensitive),
                     qPrintable(widget + ": " + families.join(", ")));
        }
        QCOMPARE(mainFace, QString("Liberation Sans"));
        QCOMPARE(listFace, QString("Liberation Mono"));
    }

    void aWindowThatCannotBeBuiltGivesOneErrorBox_data() {
        QTest::addColumn<int>("failing"); // which window, in the order of creation
        QTest::newRow("the main window, first") << 0;
        QTest::newRow("the list window, third") << 2;
        QTest::newRow("the Instructions window, last") << 4;
    }

    void aWindowThatCannotBeBuiltGivesOneErrorBox() {
        QFETCH(int, failing);
        const std::type_info* const forms[] = {&typeid(TWormForm), &typeid(TNameDialog),
                                               &typeid(TScoreDialog), &typeid(TAboutBox),
                                               &typeid(THelpDialog)};
        Application->BeforeCreateForm = [&](const std::type_info& form) {
            if (form == *forms[failing]) {
                throw Exception("The window could not be built");
            }
        };
        int boxes = 0;
        QString caption, message;
        QFont font;
        std::vector<QWidget*> shown;
        DialogAnswers answers;
        answers.Then<QMessageBox>([&](QWidget* modal) {
            auto* box = static_cast<QMessageBox*>(modal);
            ++boxes;
            caption = box->windowTitle();
            message = box->text();
            font = box->font();
            shown = VisibleWindows();
            box->accept();
        });
        QCOMPARE(RunTrelvix(*Application), 0);

        QCOMPARE(boxes, 1);
        QCOMPARE(caption, QString("Trelvix v1.0"));
        QCOMPARE(message, QString("The window could not be built"));
        // In the forms' own font, which is the application's from the start.
        QCOMPARE(font.families(), QApplication::font().families());
        QCOMPARE(font.pixelSize(), 11);
        QCOMPARE(shown.size(), std::size_t(1)); // the box alone
        const QWidget* const references[] = {WormForm, NameDialog, ScoreDialog, AboutBox,
                                             HelpDialog};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(references[i] != nullptr, i < failing);
        }
        QVERIFY(Application->MainForm() == nullptr || !Application->MainForm()->isVisible());
    }

    // Started by the launcher (its note set, even empty) where the table cannot be kept, the game
    // says so in one window, with the folder and the reason, and plays on; started by hand, it
    // keeps its silence.
    void aTableThatCannotBeKeptIsToldOnceFromTheLauncher_data() {
        QTest::addColumn<bool>("launched");
        QTest::addColumn<QString>("note"); // the launcher's, as it hands it over
        QTest::addColumn<int>("kind"); // 0 a plain table, 1 a link in an open folder, 2 a folder
        QTest::addColumn<QString>("words");
        QTest::newRow("a link in a folder others may write, from the launcher")
            << true << "" << 1 << "is a link in a folder that other users may write";
        QTest::newRow("a folder in its place, with the launcher's note as plain text")
            << true << "neither <b>HOME</b> nor XDG_DATA_HOME names a directory" << 2
            << ".\n\nYour data folder was not used: neither <b>HOME</b> nor XDG_DATA_HOME names "
               "a directory.\n\n";
        QTest::newRow("a link in a folder others may write, by hand") << false << "" << 1 << "";
        QTest::newRow("a plain table, from the launcher") << true << "" << 0 << "";
    }

    void aTableThatCannotBeKeptIsToldOnceFromTheLauncher() {
        QFETCH(bool, launched);
        QFETCH(QString, note);
        QFETCH(int, kind);
        QFETCH(QString, words);
        const QByteArray table = "1\r\nBo\r\n10\r\n";
        QVERIFY(WriteFile(kind == 1 ? "table.dat" : "scores.dat", table));
        if (kind == 1) {
            QVERIFY(QFile::link("table.dat", "scores.dat"));
            QVERIFY(QFile::setPermissions(".", QFile::permissions(".") | QFile::WriteGroup));
        } else if (kind == 2) {
            QVERIFY(QFile::remove("scores.dat") && QDir::current().mkdir("scores.dat"));
        }
        if (launched) {
            qputenv("TRELVIX_LAUNCHER_NOTE", note.toLocal8Bit());
        }
        int boxes = 0;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        // The main window in the box's place ends the run at once, so a missing box fails fast.
        const auto answer = [&](QWidget* window) {
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                ++boxes;
                text = box->text();
                format = box->textFormat();
                box->accept();
            } else {
                window->close();
            }
        };
        DialogAnswers answers;
        if (!words.isEmpty()) {
            answers.Then(
                "the box",
                [](QWidget* window) {
                    return qobject_cast<QMessageBox*>(window) != nullptr ||
                           qobject_cast<TWormForm*>(window) != nullptr;
                },
                answer);
        }
        answers.Then<TWormForm>(answer);
        QCOMPARE(RunTrelvix(*Application), 0);
        qunsetenv("TRELVIX_LAUNCHER_NOTE");

        QCOMPARE(boxes, words.isEmpty() ? 0 : 1);
        if (boxes != 0) {
            QVERIFY2(text.startsWith("Trelvix cannot keep the high scores in the folder\n" +
                                     QDir::currentPath() + "\nbecause the score file "),
                     qPrintable(text));
            QVERIFY2(text.contains(words), qPrintable(text));
            QVERIFY2(text.endsWith("the scores of this session will be lost when the game closes."),
                     qPrintable(text));
            QCOMPARE(format, Qt::PlainText);
        }
        // Whatever was said, the table behind the link and beside the folder is as it was.
        QCOMPARE(ReadFile(kind == 1   ? "table.dat"
                          : kind == 0 ? "scores.dat"
                                      : "none"),
                 kind == 2 ? QByteArray() : table);
    }

    void closingDuringAGameOffersNothingAndWritesNothing() {
        const QByteArray table = "1\r\nBo\r\n10\r\n";
        QVERIFY(WriteFile("scores.dat", table));
        ResetRandomForTesting();
        // No prompt may open once the window is closed: one that does fails the test.
        DialogAnswers answers;
        answers.Then<TWormForm>([&](QWidget*) {
            WormForm->FileNew->trigger();
            // The first blob of a fresh start is eaten on the 16th tick: a positive score.
            for (int i = 0; i < 12; ++i) {
                WormForm->UpdateWorm();
            }
            std::uint16_t left = VK_LEFT;
            WormForm->FormKeyDown(nullptr, left, {});
            for (int i = 0; i < 4; ++i) {
                WormForm->UpdateWorm();
            }
            QVERIFY(WormForm->TheGame->Score > 0);
            WormForm->close();
        });
        QCOMPARE(RunTrelvix(*Application), 0);
        QVERIFY(!WormForm->Timer->isActive());
        QCOMPARE(ReadFile("scores.dat"), table);
    }
};

int main(int argc, char** argv) {
    TApplication application;
    StartUpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartUpTest.moc"
