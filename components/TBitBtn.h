#pragma once

#include <QPixmap>
#include <QPushButton>

// Modal results a button can give its dialog.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// A push button with a glyph. Kind bkOK is the standard OK button; a custom button takes its
// glyph from an image of NumGlyphs pictures side by side (enabled first, then disabled), whose
// lower-left pixel colour is transparent.
class TBitBtn : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(TBitBtn::ButtonKind Kind READ Kind WRITE setKind)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE setModalResult)
    Q_PROPERTY(bool Cancel READ Cancel WRITE setCancel)
    Q_PROPERTY(QString Glyph READ Glyph WRITE setGlyph)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE setNumGlyphs)

public:
    enum ButtonKind { bkCustom, bkOK };
    Q_ENUM(ButtonKind)

    explicit TBitBtn(QWidget* parent = nullptr);

    ButtonKind Kind() const { return kind_; }
    void setKind(ButtonKind kind);
    int ModalResult() const { return modalResult_; }
    void setModalResult(int result) { modalResult_ = result; }
    bool Cancel() const { return cancel_; }
    void setCancel(bool cancel) { cancel_ = cancel; }
    QString Glyph() const { return glyph_; }
    void setGlyph(const QString& imagePath);
    int NumGlyphs() const { return numGlyphs_; }
    void setNumGlyphs(int count);

private:
    // Cuts the pictures out of the glyph image, read once however often NumGlyphs changes.
    void SplitGlyph();

    ButtonKind kind_ = bkCustom;
    int modalResult_ = mrNone;
    bool cancel_ = false;
    QString glyph_;
    QPixmap strip_;
    int numGlyphs_ = 1;
};
