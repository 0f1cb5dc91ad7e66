/*
 * Paints a 30 by 30 checkerboard through a paint box's canvas, grabs the shown widget in device
 * pixels and measures the runs of equal colour along one scan line per row of squares. The cell
 * size expected of the grab comes from DeviceCellSize, itself checked against a few ratios. The
 * scale comes from the environment and has to be set before the program starts.
 */
#include "components/Colors.h"
#include "components/TPaintBox.h"
#include "tests/ui/UiTestSupport.h"

#include <QTest>

#include <cmath>

// Run at QT_SCALE_FACTOR 1.5 and 2: every 5-pixel square of the board must cover the same whole
// number of device pixels, with no blended pixel between two squares.
class BoardScalingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { FailOnUnexpectedWarnings(); }

    void deviceCellSizeIsAWholeNumberOfPixels() {
        QCOMPARE(DeviceCellSize(5, 1.0), 5);
        QCOMPARE(DeviceCellSize(5, 1.2), 6);
        // 7.5 device pixels come down to 7.
        QCOMPARE(DeviceCellSize(5, 1.5), 7);
        QCOMPARE(DeviceCellSize(5, 2.0), 10);
    }

    void everySquareShowsAtOneSizeAndSharp() {
        QWidget window;
        auto* box = new TPaintBox(&window);
        box->setGridStep(5);
        box->setGeometry(2, 2, 150, 150);
        window.resize(154, 154);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const qreal dpr = box->devicePixelRatioF();
        QVERIFY2(dpr > 1.0, "run this test with QT_SCALE_FACTOR above 1");

        // A checkerboard of black and green squares over the whole board.
        for (int row = 0; row < 30; ++row) {
            for (int column = 0; column < 30; ++column) {
                const TColor colour = (row + column) % 2 ? clGreen : clBlack;
                box->Canvas->Pen->Color = colour;
                box->Canvas->Brush->Color = colour;
                box->Canvas->Rectangle(column * 5, row * 5, column * 5 + 5, row * 5 + 5);
            }
        }
        const QImage shot = box->grab().toImage();
        const int cell = DeviceCellSize(5, dpr);
        // Whole cells may not fill the grab. At 1.5 it is 225 pixels wide, 30 cells of 7 take 210,
        // and the margin is 15 / 2 = 7.
        const int offset = (shot.width() - 30 * cell) / 2;
        QVERIFY(offset >= 0);
        for (int row = 0; row < 30; ++row) {
            const int y = offset + row * cell + cell / 2;
            int runStart = offset;
            // Goes one past the last cell to close the final run; there the first half of the
            // condition holds, so no pixel beyond the board is read.
            for (int x = offset + 1; x <= offset + 30 * cell; ++x) {
                const bool boundary =
                    x == offset + 30 * cell || shot.pixel(x, y) != shot.pixel(x - 1, y);
                if (boundary) {
                    QCOMPARE(x - runStart, cell);
                    const QRgb c = shot.pixel(runStart, y);
                    QVERIFY(c == qRgb(0, 0, 0) || c == qRgb(0, 128, 0));
                    runStart = x;
                }
            }
        }
    }
};

QTEST_MAIN(BoardScalingTest)
#include "BoardScalingTest.moc"
