#include "app/StartUp.h"

#include "components/TApplication.h"
#include "forms/AboutForm.h"
#include "forms/HelpForm.h"
#include "forms/MainForm.h"
#include "forms/NameForm.h"
#include "forms/ScoreForm.h"
#include "scores/HighScore.h"
#include "scores/ScoreFile.h"

#include <QDir>
#include <QMessageBox>

#include <exception>
#include <string>

namespace {

// Set by the launcher alone, which the desktop entry runs: a menu launch shows no stderr, so a
// table that cannot be kept is told in a window. Its text says why the data folder was not used.
constexpr char LauncherNote[] = "TRELVIX_LAUNCHER_NOTE";

// Tells the player, once, when the launcher started the game where its scores cannot be kept.
void ReportUnkeptScores(const TApplication& application) {
    if (!qEnvironmentVariableIsSet(LauncherNote) || WormForm == nullptr) {
        return;
    }
    const std::string problem = ScoreFileProblem(WormForm->HiScores->FileName);
    if (problem.empty()) {
        return;
    }
    QString text =
        QStringLiteral("Trelvix cannot keep the high scores in the folder\n%1\nbecause %2.")
            .arg(QDir::currentPath(), QString::fromLocal8Bit(problem.c_str()));
    if (const QString note = qEnvironmentVariable(LauncherNote); !note.isEmpty()) {
        text += QStringLiteral("\n\nYour data folder was not used: %1.").arg(note);
    }
    text += QStringLiteral(
        "\n\nYou can play, but the scores of this session will be lost when the game closes.");
    QMessageBox box(QMessageBox::Warning, application.Title, text, QMessageBox::Ok);
    // The folder and the note come from outside: shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

int RunTrelvix(TApplication& application) {
    try {
        application.Initialize();
        application.Title = QStringLiteral("Trelvix v1.0");
        application.CreateForm(WormForm);
        application.CreateForm(NameDialog);
        application.CreateForm(ScoreDialog);
        application.CreateForm(AboutBox);
        application.CreateForm(HelpDialog);
        ReportUnkeptScores(application);
        application.Run();
    } catch (const std::exception& error) {
        // Out of memory included: the error box is the program's only report.
        application.ShowException(error);
    }
    return 0;
}
