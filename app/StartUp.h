#pragma once

class TApplication;

// Brings the game up: the title, the five windows in their fixed order, then the message loop
// until the main window closes. An error while the windows are built is shown in one error box.
// Started by the launcher, it first says in one window when the high scores cannot be kept.
// Always returns 0, the program's exit code.
int RunTrelvix(TApplication& application);
