#pragma once

class QMenuBar;

// Alt pressed and released alone would move the keyboard into the menu bar in some styles, and
// the arrow keys would then walk the menus instead of reaching the window. This keeps them out.
void KeepArrowKeysFromMenuBar(QMenuBar* menuBar);
