#pragma once

#include <functional>

class QMenuBar;

// While `playing` says a game runs, every key stays with the window: Alt pressed and released
// alone does not move the keyboard into the menu bar, and a menu bar still holding the keyboard
// when play begins lets go of it, so the arrow keys always steer. While no game runs, Alt enters
// the menu bar and the arrows and Enter choose an item, as on any desktop.
void KeepKeysWithGameWhile(QMenuBar* menuBar, std::function<bool()> playing);
