/*
 * Checks the icon pictures in two data-driven tests. One loads the PNGs built into the program's
 * resources and looks at their size, palette and colours; the other reads files from the directory
 * in TRELVIX_ICON_DIR and compares each larger copy with a smaller one scaled up. Qt Test runs
 * each test once per row of the _data method that shares its name.
 */
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QTest>

// The window icon from the program's resources, and the larger copies installed for desktops.
class IconTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void iconHasBothSizesInSixteenColours_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        QTest::newRow("small") << ":/icons/trelvix-16.png" << 16;
        QTest::newRow("large") << ":/icons/trelvix-32.png" << 32;
    }

    void iconHasBothSizesInSixteenColours() {
        QFETCH(QString, path);
        QFETCH(int, size);
        // A picture that fails to load is a null image of size 0x0, so the size comparison stops
        // the test before any pixel is read.
        const QImage image(path);
        QCOMPARE(image.size(), QSize(size, size));
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(image.colorCount(), 16);
        QSet<QRgb> used;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                used.insert(image.pixel(x, y));
            }
        }
        // Black worm and green blob on a white board.
        QVERIFY(used.contains(qRgb(0, 0, 0)));
        QVERIFY(used.contains(qRgb(0, 128, 0)));
        QVERIFY(used.contains(qRgb(255, 255, 255)));

        QIcon icon;
        icon.addFile(path);
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(size, size)});
    }

    // Larger theme icons are the small pictures scaled by whole pixels, so they stay sharp.
    void largerCopiesAreWholePixelScaled_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("source");
        QTest::newRow("48 from 16") << 48 << 16;
        QTest::newRow("64 from 32") << 64 << 32;
        QTest::newRow("128 from 32") << 128 << 32;
        QTest::newRow("256 from 32") << 256 << 32;
    }

    void largerCopiesAreWholePixelScaled() {
        QFETCH(int, size);
        QFETCH(int, source);
        const QString dir = QStringLiteral(TRELVIX_ICON_DIR);
        const QImage copy(QString("%1/trelvix-%2.png").arg(dir).arg(size));
        const QImage original(QString("%1/trelvix-%2.png").arg(dir).arg(source));
        QCOMPARE(copy.size(), QSize(size, size));
        // scaled() takes the nearest pixel by default, so 48 from 16 turns each pixel into a 3x3
        // block. Converting both sides to RGB32 compares colours, whatever format each file uses.
        QCOMPARE(copy.convertToFormat(QImage::Format_RGB32),
                 original.scaled(size, size).convertToFormat(QImage::Format_RGB32));
    }
};

QTEST_MAIN(IconTest)
#include "IconTest.moc"
