#pragma once

#include "components/TCanvas.h"

#include <QImage>
#include <QWidget>

#include <memory>

// Where board pixel `index` lands on the screen when every grid cell of `step` board pixels takes
// `cell` device pixels: [begin, end) in device pixels.
struct DeviceSpan {
    int begin;
    int end;
};
DeviceSpan MapToDevice(int index, int step, int cell);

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

    void BoardChanged(const QRect& boardRect);
    bool ScalesOneToOne() const;
    // The device-pixel copy exists and was made for the screen the box is on now.
    bool ScaledIsCurrent() const;
    void RebuildScaled();
    void RenderScaled(const QRect& boardRect);
    QRect WidgetRectFor(const QRect& boardRect) const;

    QImage board_;
    QImage scaled_; // device-pixel copy of board_, used when the screen does not map it 1:1
    int gridStep_ = 1;
    int cell_ = 1;
    QPoint offset_; // device pixels that centre the scaled board in the widget
    std::unique_ptr<TCanvas> canvas_;

public:
    TCanvas* const Canvas = canvas_.get();
};
