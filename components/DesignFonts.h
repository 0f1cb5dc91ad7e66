#pragma once

class QWidget;

// Form descriptions give their fonts as designed: the family and colour in the standard font and
// palette properties, the height in pixels (negative, as the design gives it) in the dynamic
// property fontHeight, which a form description cannot hold otherwise. The designed families
// this system lacks are registered with Qt's font substitution, and each is drawn in its first
// installed substitute, a metric twin (see UseInstalledFamily).
//
// Sets the height of the widget and of every descendant that carries one; descendants without
// their own inherit it as usual.
void ApplyDesignFonts(QWidget* root);

// Makes the installed face that stands in for the designed family of the widget's own font the
// font's one family. Qt, asked for a family that is not installed, runs fontconfig's whole
// fallback search before it tries a substitute, and runs it too for any second family of a font;
// asked for this one face, it finds it at once. Called for every widget whose font changes,
// before anything measures it: a form built from its description sets the designed family and
// measures text in the same call (a status bar, as it is added, measures its height).
void UseInstalledFamily(QWidget* widget);

// Makes the designed default, MS Sans Serif at 11 pixels (in its installed stand-in), the
// application's font, so widgets are built in the font their forms give them instead of being
// built in the desktop's font and measured again, and the desktop's font is never loaded.
void UseDesignFontByDefault();

// Labels that carry the dynamic property autoSize (true) take the width of their text in the font
// they now have, keeping their place and height, so a stand-in font never clips them.
void AutoSizeLabels(QWidget* root);
