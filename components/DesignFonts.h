#pragma once

class QFont;
class QString;
class QWidget;

// Form descriptions name their fonts as designed: a family, a height in pixels (negative, as the
// design gives it) and a colour, in the dynamic properties fontName, fontHeight and fontColor.
// Families this system lacks map to the nearest installed one of the same kind.
QFont DesignFont(const QString& family, int height);

// Applies those properties to the widget and every descendant that carries them; descendants
// without their own inherit them as usual.
void ApplyDesignFonts(QWidget* root);

// Labels that carry the dynamic property autoSize (true) take the width of their text in the font
// they now have, keeping their place and height, so a stand-in font never clips them.
void AutoSizeLabels(QWidget* root);
