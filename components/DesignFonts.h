#pragma once

class QWidget;

// Form descriptions give their fonts as designed: the family and colour in the standard font and
// palette properties, the height in pixels (negative, as the design gives it) in the dynamic
// property fontHeight, which a form description cannot hold otherwise. The designed families
// this system lacks stand in through Qt's font substitution, and the stand-in is named first in
// the font's families (see UseInstalledFamily).
//
// Sets the height of the widget and of every descendant that carries one; descendants without
// their own inherit it as usual.
void ApplyDesignFonts(QWidget* root);

// Names first, in the families of the widget's own font, the installed family that stands in for
// a designed one that is not installed; the designed family stays in the list. Text is drawn in
// the same face as through substitution alone, but Qt, which asks fontconfig for its whole
// fallback list before it tries a substitute, finds the face at once. Called for every widget
// whose font changes, before anything measures it.
void UseInstalledFamily(QWidget* widget);

// Makes the designed default, MS Sans Serif at 11 pixels, the application's font, so widgets are
// built in the font their forms give them instead of being built in the desktop's font and
// measured again, and the desktop's font is never loaded.
void UseDesignFontByDefault();

// Labels that carry the dynamic property autoSize (true) take the width of their text in the font
// they now have, keeping their place and height, so a stand-in font never clips them.
void AutoSizeLabels(QWidget* root);
