/*
 * Checks the component classes on their own: the canvas by reading back pixels, the paint box by
 * recording its paint events, and edit boxes, list boxes and dialogs by sending keys and clicks.
 * ShowModal() does not return until its dialog closes, so a test that calls it sets up
 * DialogAnswers beforehand. The callback acts inside the open dialog, stores what it saw in locals
 * and sees that the dialog closes, and checks can follow once ShowModal() is back. main() builds
 * the one TApplication the whole run shares.
 */
#include "components/Colors.h"
#include "components/Exception.h"
#include "components/TApplication.h"
#include "components/TBitBtn.h"
#include "components/TCanvas.h"
#include "components/TDialogForm.h"
#include "components/TEdit.h"
#include "components/TListBox.h"
#include "components/TPaintBox.h"

#include "UiTestSupport.h"

#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace {

const QRgb Red = qRgb(255, 0, 0);

// Records the regions of the paint events a widget receives.
class PaintRecorder : public QObject {
public:
    // The widget does not own the recorder. Qt drops a filter that is destroyed, so the recorder
    // may go before the widget does.
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        }
        // False passes the event on, so the widget still paints itself.
        return false;
    }
    std::vector<QRegion> regions;
};

// A dialog with an OK button (default) and a Cancel button, as the game's dialogs have them.
class TwoButtonDialog : public TDialogForm {
public:
    TwoButtonDialog() {
        resize(200, 100);
        edit = new TEdit(this);
        edit->setGeometry(10, 10, 180, 21);
        ok = new TBitBtn(this);
        ok->setKind(TBitBtn::bkOK);
        ok->setGeometry(10, 60, 75, 25);
        cancel = new TBitBtn(this);
        cancel->setText("Cancel");
        cancel->setCancel(true);
        cancel->setGeometry(100, 60, 75, 25);
        FinishForm();
    }
    TEdit* edit;
    TBitBtn* ok;
    TBitBtn* cancel;
};

// The frame's centre lies within a pixel of the centre of the screen's free area.
bool CentredOnScreen(const QWidget& window) {
    // Twice each centre, top left times two plus size, so that half pixels stay whole numbers: a
    // side of 75 starting at 10 gives 95 for a centre of 47.5. A difference of 2 is therefore one
    // pixel on the screen.
    const QRect frame = window.frameGeometry();
    const QRect available = window.screen()->availableGeometry();
    const QPoint offset = (frame.topLeft() * 2 + QPoint(frame.width(), frame.height())) -
                          (available.topLeft() * 2 + QPoint(available.width(), available.height()));
    return std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2;
}

struct ThrowingForm : QWidget {
    // The QWidget base is complete when this throws, so C++ destroys it again and no ThrowingForm
    // ever exists for a caller to hold.
    explicit ThrowingForm(QWidget* parent) : QWidget(parent) {
        throw Exception("Cannot build the window");
    }
};

} // namespace

class ComponentsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { FailOnUnexpectedWarnings(); }

    void rectangleSetsOutlineAndFillWithExclusiveEdges() {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(White);
        // The second argument is the callback for touched rectangles; null does where nobody
        // listens.
        TCanvas canvas(image, nullptr);
        canvas.Pen->Color = clRed;
        canvas.Brush->Color = clGreen;
        canvas.Rectangle(2, 3, 7, 8);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                // Right and bottom are exclusive: (2, 3, 7, 8) covers x 2 to 6 and y 3 to 7. The
                // outer ring takes the pen's colour and the 3 by 3 pixels within it the brush's.
                const bool inside = x >= 2 && x <= 6 && y >= 3 && y <= 7;
                const bool edge = inside && (x == 2 || x == 6 || y == 3 || y == 7);
                const QRgb want = !inside ? White : edge ? Red : Green;
                QCOMPARE(image.pixel(x, y), want);
            }
        }
    }

    void rectangleClipsToTheImageAndReportsOnlyTouchedPixels() {
        QImage image(150, 150, QImage::Format_RGB32);
        image.fill(Black);
        std::vector<QRect> touched;
        TCanvas canvas(image, [&](const QRect& r) { touched.push_back(r); });
        canvas.Pen->Color = clWhite;
        canvas.Brush->Color = clWhite;
        // Asks for 300 by 300 on an image of 150 by 150; the rectangle reported must be the
        // clipped one.
        canvas.Rectangle(0, 0, 300, 300);
        QCOMPARE(touched, std::vector<QRect>{QRect(0, 0, 150, 150)});
        QCOMPARE(image.pixel(149, 149), White);
        QCOMPARE(image.pixel(0, 0), White);

        // Emptied so that the next check sees the reports of the next call alone.
        touched.clear();
        canvas.Rectangle(5000, 5000, 5005, 5005); // a parked square: nothing to draw
        QVERIFY(touched.empty());
        canvas.Pen->Color = clBlack;
        canvas.Rectangle(145, 145, 150, 150);
        QCOMPARE(touched, std::vector<QRect>{QRect(145, 145, 5, 5)});
        QCOMPARE(image.pixel(144, 144), White);
        QCOMPARE(image.pixel(145, 145), Black);
    }

    void penAndBrushColoursPersistBetweenPaints() {
        TPaintBox box;
        box.resize(150, 150);
        QCOMPARE(box.Canvas->Pen->Color, clBlack);
        box.Canvas->Pen->Color = clGreen;
        box.Canvas->Brush->Color = clGreen;
        box.Canvas->Rectangle(0, 0, 5, 5);
        box.Canvas->Rectangle(10, 10, 15, 15);
        QCOMPARE(box.Canvas->Pen->Color, clGreen);
        // (12, 12) lies inside the second rectangle and shows the brush, (10, 10) is its corner
        // and shows the pen; both colours were set once, before the first rectangle.
        QCOMPARE(box.Picture().pixel(12, 12), Green);
        QCOMPARE(box.Picture().pixel(10, 10), Green);
    }

    void paintBoxRepaintsOnlyTheTouchedRectangle() {
        QWidget window;
        auto* box = new TPaintBox(&window);
        box->setGeometry(2, 2, 150, 150);
        window.resize(160, 160);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Installed after the window is exposed, so that the first paint of the whole box does not
        // come in as the front region.
        PaintRecorder recorder(box);
        box->Canvas->Pen->Color = clBlack;
        box->Canvas->Brush->Color = clBlack;
        box->Canvas->Rectangle(80, 40, 85, 45);
        // The paint event may arrive later through the event loop, which QTRY_VERIFY runs while it
        // waits.
        QTRY_VERIFY(!recorder.regions.empty());
        QCOMPARE(recorder.regions.front(), QRegion(80, 40, 5, 5));
        QCOMPARE(box->grab().toImage().pixel(82, 42), Black);
    }

    void customGlyphUsesLowerLeftColourAsTransparent() {
        QImage strip(36, 18, QImage::Format_RGB32);
        // The fill also covers the lower left pixel, which makes this colour the transparent one.
        strip.fill(qRgb(128, 128, 0));
        strip.setPixel(9, 9, qRgb(200, 0, 0));
        // The strip holds two pictures of 18 by 18, enabled on the left and disabled on the right,
        // so x = 27 is 18 + 9: the same spot as above, in the second picture.
        strip.setPixel(27, 9, qRgb(255, 255, 255));
        // The relative path below resolves in this directory, which has to stay entered until the
        // button has read the file.
        const ScopedWorkingDirectory dir;
        QVERIFY(dir.IsEntered());
        const QString path = "glyph.png";
        QVERIFY(strip.save(path));
        TBitBtn button;
        button.setGlyph(path);
        // Told after the glyph is set, so the button must split a strip it already holds.
        button.setNumGlyphs(2);
        const QImage enabled = button.icon().pixmap(18, 18, QIcon::Normal).toImage();
        const QImage disabled = button.icon().pixmap(18, 18, QIcon::Disabled).toImage();
        QCOMPARE(qAlpha(enabled.pixel(0, 0)), 0);
        QCOMPARE(enabled.pixel(9, 9), qRgb(200, 0, 0));
        QCOMPARE(disabled.pixel(9, 9), qRgb(255, 255, 255));
    }

    void okKindIsCaptionedDefaultAndGivesResultOne() {
        TBitBtn button;
        button.setKind(TBitBtn::bkOK);
        QCOMPARE(button.text(), QString("OK"));
        QCOMPARE(button.ModalResult(), mrOk);
        QVERIFY(button.isDefault());
        QVERIFY(!button.icon().isNull());
    }

    void dialogKeys_data() {
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<bool>("cancelEnabled");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("wantResult"); // -1: the dialog stays open
        QTest::addColumn<int>("wantCancelClicks");

        QTest::newRow("Enter presses the enabled default button")
            << true << true << int(Qt::Key_Return) << mrOk << 0;
        QTest::newRow("Enter does nothing while the default is disabled")
            << false << true << int(Qt::Key_Return) << -1 << 0;
        QTest::newRow("keypad Enter counts as Enter")
            << true << false << int(Qt::Key_Enter) << mrOk << 0;
        // The click is counted but the dialog stays open: this cancel button was given the Cancel
        // property and no kind, so a click on it does not end the dialog.
        QTest::newRow("Escape presses the enabled cancel button")
            << true << true << int(Qt::Key_Escape) << -1 << 1;
        QTest::newRow("Escape does nothing while cancel is disabled")
            << true << false << int(Qt::Key_Escape) << -1 << 0;
    }

    void dialogKeys() {
        QFETCH(bool, okEnabled);
        QFETCH(bool, cancelEnabled);
        QFETCH(int, key);
        QFETCH(int, wantResult);
        QFETCH(int, wantCancelClicks);

        TwoButtonDialog dialog;
        dialog.ok->setEnabled(okEnabled);
        dialog.cancel->setEnabled(cancelEnabled);
        QSignalSpy cancelClicks(dialog.cancel, &QAbstractButton::clicked);
        // Has to be in place before ShowModal(), which blocks; the callback runs while the dialog
        // is open.
        const DialogAnswers answer(&dialog, [&](QWidget* modal) {
            // With the focus in the edit box neither button has it, so the key reaches a button
            // through the dialog's default and cancel rules alone.
            dialog.edit->setFocus();
            QTest::keyClick(modal, Qt::Key(key));
            QCOMPARE(cancelClicks.count(), wantCancelClicks);
            // The key did not end the dialog, so the callback does, or ShowModal() would not
            // return.
            if (dialog.isVisible()) {
                QCOMPARE(wantResult, -1);
                dialog.close();
            }
        });
        const int result = dialog.ShowModal();
        // A row that expects -1 was closed by the callback above, and closing gives mrCancel.
        QCOMPARE(result, wantResult == -1 ? mrCancel : wantResult);
    }

    void closeBoxGivesCancelResult() {
        TwoButtonDialog dialog;
        const DialogAnswers answer(&dialog, [](QWidget* modal) { modal->close(); });
        QCOMPARE(dialog.ShowModal(), mrCancel);
        QVERIFY(!dialog.isVisible());
    }

    // What the edit box shows when the focus comes to it, text already in it.
    void editBoxFocus_data() {
        QTest::addColumn<bool>("autoSelect");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("selected");

        QTest::newRow("AutoSelect off: the first control of a dialog being shown")
            << false << "show" << false;
        QTest::newRow("AutoSelect off: the same dialog shown again") << false << "again" << false;
        QTest::newRow("AutoSelect off: reached by Tab") << false << "tab" << false;
        QTest::newRow("AutoSelect on: reached by Tab") << true << "tab" << true;
    }

    void editBoxFocus() {
        QFETCH(bool, autoSelect);
        QFETCH(QString, how);
        QFETCH(bool, selected);

        TwoButtonDialog dialog;
        dialog.edit->setAutoSelect(autoSelect);
        dialog.edit->setText("Ada");
        // Starts as the opposite of what is expected, and the cursor at an impossible -1, so the
        // checks fail if the callback never ran.
        bool wasSelected = !selected;
        int cursor = -1;
        QString typed;
        const auto look = [&](QWidget* modal) {
            if (how == "tab") {
                // Takes the focus off the edit box first, so that it has to come back by Tab.
                dialog.ok->setFocus();
                QTest::keyClick(modal, Qt::Key_Tab); // to the cancel button
                QTest::keyClick(modal, Qt::Key_Tab); // round to the edit box
            }
            QTRY_VERIFY(dialog.edit->hasFocus());
            wasSelected = dialog.edit->hasSelectedText();
            cursor = dialog.edit->cursorPosition();
            // Typing shows what the selection means to the user: the x replaces a selected "Ada",
            // and follows an unselected one to give "Adax".
            QTest::keyClicks(dialog.edit, "x");
            typed = dialog.edit->text();
            modal->close();
        };
        DialogAnswers answers;
        if (how == "again") {
            // Answers are used up in the order they were added: the first showing is merely
            // closed, and the second gets the real look.
            answers.Then(&dialog, [](QWidget* modal) { modal->close(); });
        }
        answers.Then(&dialog, look);
        dialog.ShowModal();
        if (how == "again") {
            dialog.ShowModal();
        }
        QCOMPARE(wasSelected, selected);
        QCOMPARE(typed, selected ? QString("x") : QString("Adax"));
        if (!selected) {
            // The end of "Ada".
            QCOMPARE(cursor, 3);
        }
    }

    // A list box shows no current or selected row until the user picks one.
    void listBoxRows_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("currentRow");

        QTest::newRow("focused when its dialog shows") << "show" << -1;
        QTest::newRow("refilled and shown again") << "refill" << -1;
        // Row 1 is the empty line between header and entry, so a row without text must take a
        // click as well.
        QTest::newRow("a click makes the clicked row current") << "click" << 1;
    }

    void listBoxRows() {
        QFETCH(QString, how);
        QFETCH(int, currentRow);

        TDialogForm dialog;
        dialog.resize(200, 120);
        auto* list = new TListBox(&dialog);
        list->setGeometry(5, 5, 190, 110);
        list->addItems({"Header", "", "1      Ada"});
        // currentRow() gives -1 for no row, so -2 can only mean that the callback never ran; the
        // same goes for -1 as a count of selected items.
        int shownRow = -2;
        int selected = -1;
        DialogAnswers answers(&dialog, [&](QWidget* modal) {
            QTRY_VERIFY(list->hasFocus());
            if (how == "click") {
                // visualItemRect() is in the viewport's coordinates, so the click goes to the
                // viewport and not to the list.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(1)).center());
            }
            shownRow = list->currentRow();
            selected = int(list->selectedItems().size());
            modal->close();
        });
        dialog.ShowModal();
        if (how == "refill") {
            // The same dialog and list are used again: what the first showing left behind must not
            // make a row of the new contents current.
            list->clear();
            list->addItems({"Header", ""});
            answers.Then(&dialog, [&](QWidget* modal) {
                QTRY_VERIFY(list->hasFocus());
                shownRow = list->currentRow();
                selected = int(list->selectedItems().size());
                modal->close();
            });
            dialog.ShowModal();
        }
        QCOMPARE(shownRow, currentRow);
        // No current row must also mean nothing selected; a clicked row is the one selected.
        QCOMPARE(selected, currentRow < 0 ? 0 : 1);
    }

    // Every row takes ItemHeight pixels whatever its font asks for; 0 leaves it to the font.
    void listBoxItemHeight_data() {
        QTest::addColumn<int>("itemHeight");
        QTest::addColumn<int>("rowHeight");
        QTest::newRow("fixed below the font's height") << 14 << 14;
        QTest::newRow("fixed above it") << 40 << 40;
        QTest::newRow("the font's") << 0 << 0;
    }

    void listBoxItemHeight() {
        QFETCH(int, itemHeight);
        QFETCH(int, rowHeight);
        TListBox list;
        QFont font = list.font();
        // Large enough that a row of 14 pixels cannot come from the font.
        font.setPixelSize(24);
        list.setFont(font);
        list.resize(200, 200);
        list.addItems({"Header", "", "1      Ada"});
        list.setItemHeight(itemHeight);
        list.show();
        const int fontRow = list.fontMetrics().height();
        const QRect second = list.visualItemRect(list.item(1));
        // How tall the font's own row is depends on the font installed, so here it only has to
        // hold the text.
        if (rowHeight == 0) {
            QVERIFY2(second.height() >= fontRow, "a row must fit its font");
        } else {
            QCOMPARE(second.height(), rowHeight);
            // Rows follow each other without a gap: at 14 pixels the third row starts 14 below the
            // top of the second.
            QCOMPARE(list.visualItemRect(list.item(2)).top(), second.top() + rowHeight);
        }
    }

    // Centred on the screen, the whole window counted: a main window's menu bar is laid out
    // only when the window is first shown.
    void screenCentre_data() {
        QTest::addColumn<bool>("withMenuBar");
        QTest::newRow("a dialog") << false;
        QTest::newRow("a main window with its menu bar") << true;
    }

    void screenCentre() {
        QFETCH(bool, withMenuBar);
        std::unique_ptr<QWidget> window;
        if (withMenuBar) {
            auto main = std::make_unique<QMainWindow>();
            main->menuBar()->addMenu("File");
            auto* client = new QWidget;
            client->setFixedSize(170, 180);
            main->setCentralWidget(client);
            // The window takes exactly the size its contents ask for, the client's fixed 170 by
            // 180 and the menu bar, so laying out the menu bar changes the window's height.
            main->layout()->setSizeConstraint(QLayout::SetFixedSize);
            window = std::move(main);
        } else {
            window = std::make_unique<TwoButtonDialog>();
        }
        // Called before the window is shown, when the size of its frame is not final yet; the
        // position is checked once the window is active.
        CentreOnScreen(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY2(CentredOnScreen(*window), qPrintable(QString("frame at %1,%2 %3x%4")
                                                          .arg(window->frameGeometry().x())
                                                          .arg(window->frameGeometry().y())
                                                          .arg(window->frameGeometry().width())
                                                          .arg(window->frameGeometry().height())));
    }

    void createFormLeavesTheReferenceNullWhenBuildingThrows() {
        QWidget* good = nullptr;
        // Holds an address that is never followed. Starting from null, the last check would pass
        // even if CreateForm() did not touch the reference.
        ThrowingForm* bad = reinterpret_cast<ThrowingForm*>(&good); // anything but null
        Application->CreateForm(good);
        QVERIFY(good != nullptr);
        // The form created first has become the main form.
        QCOMPARE(Application->MainForm(), good);
        QVERIFY_THROWS_EXCEPTION(Exception, Application->CreateForm(bad));
        QCOMPARE(bad, nullptr);
    }

    void exceptionEscapingAHandlerIsShownAndTheProgramGoesOn() {
        Application->Title = "Trelvix v1.0";
        QTimer thrower;
        thrower.setSingleShot(true);
        // Thrown while the event loop delivers the timeout, so no code of this test stands around
        // it to catch it.
        connect(&thrower, &QTimer::timeout, [] { throw Exception("Something broke"); });
        QString caption, text;
        DialogAnswers answers;
        // Answered by type, as the message box does not exist yet and there is no pointer to give.
        answers.Then<QMessageBox>([&](QWidget* modal) {
            auto* box = static_cast<QMessageBox*>(modal);
            caption = box->windowTitle();
            text = box->text();
            box->accept();
        });
        thrower.start(0);
        QTRY_VERIFY(answers.Done());
        QCOMPARE(text, QString("Something broke"));
        QCOMPARE(caption, QString("Trelvix v1.0"));
        bool stillRunning = false;
        // A timer that still fires proves that the event loop outlived the exception.
        QTimer::singleShot(0, [&] { stillRunning = true; });
        QTRY_VERIFY(stillRunning);
    }
};

int main() {
    // QTEST_MAIN would make a plain QApplication, but these tests need Application and its
    // handling of exceptions. It comes before the test because widgets need an application object.
    TApplication app;
    ComponentsTest test;
    return QTest::qExec(&test);
}

#include "ComponentsTest.moc"
