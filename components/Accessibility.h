#pragma once

// The announcer is part of what a screen reader is given; its users reach it through here.
#include "components/TAnnouncer.h"

// Gives our components their accessible roles and texts (board, panel, status line, lists,
// dialogs, announcements), and every edit box and label a text interface that answers a screen
// reader's queries at the end of the text at once. Every component that needs it calls this from
// its constructor; the first call installs the interfaces, before assistive technology can ask for
// any of them.
void UseAccessibleComponents();
