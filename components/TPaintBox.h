#pragma once

#include "components/TCanvas.h"

#include <QImage>
#include <QWidget>

#include <memory>

// Device pixels per grid cell at a device-pixel ratio: whole pixels, so every cell has one size.
int DeviceCellSize(int step, qreal devicePixelRatio);

// A drawing surface whose picture is retained: the owner draws through Canvas whenever it likes,
// and a repaint asked for by the windowing system shows the retained picture as it stands.
class TPaintBox : public QWidget {
    Q_OBJECT
    // Board pixels per grid cell; on a HiDPI screen every cell is scaled to the same whole
    // number of device pixels, so the grid stays regular and sharp.
    Q_PROPERTY(int GridStep READ GridStep WRITE setGridStep)

public:
    explicit TPaintBox(QWidget* parent = nullptr);

    int GridStep() const { return gridStep_; }
    void setGridStep(int step);

    // The retained picture in board pixels, for tests and screenshots.
    const QImage& Picture() const { return board_; }

private:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Where the board shows, in widget coordinates: 1:1, or on a HiDPI screen scaled so that
    // every grid cell covers the same whole number of device pixels, centred in the box.
    QRectF ShownRect() const;
    // The widget pixels that show a rectangle of the board.
    QRect ShownArea(const QRect& boardRect) const;

    QImage board_;
    int gridStep_ = 1;
    // The device-pixel ratio of the last paint: asking the window for it costs more than the
    // rest of mapping a changed square, and a change of ratio repaints the whole box anyway.
    qreal paintedRatio_ = 1.0;
    std::unique_ptr<TCanvas> canvas_;

public:
    TCanvas* const Canvas = canvas_.get();
};
