// The About box: its text, its two buttons, its painted background, and that only
// the HomePage button opens the homepage.

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "aboutbox.h"
#include "engine.h"
#include "identity.h"
#include "scripted_dialogs.h"
#include "shellcommands.h"

namespace miramo::ui {
namespace {

using test::ScriptedDialogs;

// Returns whether two colours differ by at most tolerance in every channel.
bool Near(QColor a, QColor b, int tolerance) {
    // Alpha is not compared, so a transparent colour can match an opaque one.
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(AboutBoxText, ListsNameVersionCopyrightContactAndHomepage) {
    EXPECT_EQ(AboutBoxText(), QStringLiteral("ミラモ V1.7a\n\n") + CopyrightLine() +
                                  QStringLiteral("\n連絡先（不具合の報告）: ") + ContactAddress() +
                                  QStringLiteral("\nホームページ: ") + HomepageAddress() + u'\n');
    EXPECT_EQ(AboutBoxText().count(u'\n'), 5);
    // Japanese all through: the only Latin letters are those of the two addresses.
    QString rest = AboutBoxText();
    rest.remove(ContactAddress()).remove(HomepageAddress()).remove(QStringLiteral("V1.7a"));
    EXPECT_FALSE(rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << rest.toStdString();
}

TEST(ColourOfValue, ReadsTheValueAsBlueGreenRed) {
    struct Case {
        int value;
        QColor colour;
    };
    // The lowest byte is red and the highest blue: 0x123456 gives red 0x56, green 0x34, blue 0x12.
    // The last case differs from white in red alone, so a swap of red and blue would show there
    // too.
    const Case cases[] = {
        {0x000000, QColor(0, 0, 0)},          {0x0000FF, QColor(255, 0, 0)},
        {0x00FF00, QColor(0, 255, 0)},        {0xFF0000, QColor(0, 0, 255)},
        {0x123456, QColor(0x56, 0x34, 0x12)}, {0xFFFFFE, QColor(0xFE, 0xFF, 0xFF)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourOfValue(c.value), c.colour) << std::hex << c.value;
    }
}

TEST(AboutBoxPaint, FillsAGradientFromWhiteToTheDrawnColour) {
    engine::RandomSource random(7);
    // A copy of the generator has the same state, so drawing from it foretells the colour while
    // leaving random untouched for the paint itself.
    engine::RandomSource copy = random;
    const QColor expected = ColourOfValue(engine::Draw(copy, 0xFFFFFF));
    QImage image(20, 200, QImage::Format_RGB32);
    // Black underneath makes a row that the paint missed fail the check for white at the top.
    image.fill(Qt::black);
    QPainter painter(&image);
    const QColor drawn = AboutBoxPaint(painter, image.rect(), random);
    painter.end();
    EXPECT_EQ(drawn, expected);
    EXPECT_TRUE(Near(image.pixelColor(10, 0), Qt::white, 2));
    EXPECT_TRUE(Near(image.pixelColor(10, 199), expected, 3));
    // Halfway down the colour is halfway between.
    const QColor middle = image.pixelColor(10, 100);
    // With a red of 0 at the bottom, halfway is (255 + 0) / 2 = 127. The centre of row 100 lies at
    // 100.5 / 200 of the height, up to 0.64 of a step past halfway, and the division drops up to a
    // half; the tolerance covers both.
    const QColor half((255 + expected.red()) / 2, (255 + expected.green()) / 2,
                      (255 + expected.blue()) / 2);
    EXPECT_TRUE(Near(middle, half, 3))
        << qPrintable(middle.name()) << " " << qPrintable(half.name());
    // The draw moved the program's generator on.
    EXPECT_EQ(random, copy);
}

TEST(AboutBox, ShowsItsTextIconCaptionAndTwoButtons) {
    engine::RandomSource random(1);
    // Declared before the box so that the box is destroyed first: a Qt parent deletes the children
    // it still has, which must not happen to one on the stack.
    QWidget main;
    AboutBox box(&main, random);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(box.messageLabel()->text(), AboutBoxText());
    // Plain text keeps Qt from guessing that the message is markup.
    EXPECT_EQ(box.messageLabel()->textFormat(), Qt::PlainText);
    // A label that filled its own background would hide the gradient behind the text.
    EXPECT_FALSE(box.messageLabel()->autoFillBackground());
    EXPECT_FALSE(box.iconLabel()->pixmap().isNull());
    EXPECT_FALSE(box.windowIcon().isNull());

    const QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
    // The search goes through all descendants, so a third button anywhere in the box fails here.
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(box.okButton()->text(), QStringLiteral("&OK"));
    EXPECT_EQ(box.homePageButton()->text(), QStringLiteral("&HomePage"));
    EXPECT_TRUE(box.okButton()->isDefault());
    EXPECT_FALSE(box.homePageButton()->isDefault());
    // The buttons' positions are compared only once the box is on the screen, when its layout has
    // placed them.
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_LT(box.okButton()->geometry().x(), box.homePageButton()->geometry().x());
}

TEST(AboutBox, EveryPaintDrawsANewColour) {
    engine::RandomSource random(2024);
    QWidget main;
    AboutBox box(&main, random);
    box.adjustSize();
    QColor colours[3];
    for (QColor& colour : colours) {
        // Copied afresh in each round, because every paint moves random on by one draw.
        engine::RandomSource copy = random;
        const QColor expected = ColourOfValue(engine::Draw(copy, 0xFFFFFF));
        const QImage image = box.grab().toImage();
        // This also holds the box to one draw for each grab: a second paint would leave a later
        // colour here than the one foretold.
        ASSERT_EQ(box.lastColour(), expected);
        // The edges lie outside every child, so the gradient shows there.
        EXPECT_TRUE(Near(image.pixelColor(1, 0), Qt::white, 2));
        EXPECT_TRUE(Near(image.pixelColor(1, image.height() - 1), expected, 6))
            << qPrintable(image.pixelColor(1, image.height() - 1).name()) << " "
            << qPrintable(expected.name());
        colour = expected;
    }
    // Only neighbouring colours are compared. The fixed seed makes the draws the same on every
    // run, so a chance repeat cannot fail the test now and then.
    EXPECT_NE(colours[0], colours[1]);
    EXPECT_NE(colours[1], colours[2]);
}

// Returns the contrast ratio of two colours (1 alike, 21 black on white).
double Contrast(const QColor& a, const QColor& b) {
    // The relative luminance of WCAG: each sRGB channel is made linear, then weighted by how
    // bright the eye finds it. The weights add up to 1, so white gives 1 and black 0.
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger value first makes the order of the arguments irrelevant, and 0.05 keeps
    // black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(AboutTextBrush, StandsOutFromTheGradientAtEveryHeight) {
    for (const QColor bottom : {QColor(0, 0, 0), QColor(0, 0, 128), QColor(255, 255, 0),
                                QColor(254, 255, 255), QColor(200, 30, 30), QColor(90, 90, 90)}) {
        const QBrush brush = AboutTextBrush(bottom, 0, 100);
        const QGradient* gradient = brush.gradient();
        ASSERT_NE(gradient, nullptr);
        for (int step = 0; step <= 100; ++step) {
            const double t = step / 100.0;
            // The colour of the last stop at or before t.
            QColor text;
            // Reads the brush as bands of one colour, each lasting until the next stop, and relies
            // on the stops being in rising order. The small allowance lets a stop count at its own
            // height despite rounding.
            for (const QGradientStop& stop : gradient->stops()) {
                if (stop.first <= t + 1e-9) {
                    text = stop.second;
                }
            }
            const QColor background = GradientColourAt(bottom, t);
            // 4.5 is the least contrast that WCAG level AA asks of text of normal size.
            EXPECT_GE(Contrast(text, background), 4.5)
                << qPrintable(bottom.name()) << " at " << t << ": " << qPrintable(text.name())
                << " on " << qPrintable(background.name());
        }
    }
}

// A dark theme's light text would vanish on the white top: the text follows the
// gradient instead, whatever the theme says.
TEST(AboutBox, TextStaysReadableInADarkTheme) {
    engine::RandomSource random(11);
    QWidget main;
    AboutBox box(&main, random);
    QPalette dark = box.palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    box.setPalette(dark);
    box.adjustSize();
    const QImage image = box.grab().toImage();
    const QRect text = box.messageLabel()->geometry();
    // The first line lies on the near-white top: some of its pixels are dark.
    int darkest = 255;
    // The text's five line breaks make six lines, the last one empty, so the top sixth of the
    // label is about its first line.
    for (int y = text.top(); y < text.top() + text.height() / 6; ++y) {
        for (int x = text.left(); x <= text.right(); ++x) {
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
        }
    }
    // White text from the palette would leave only light pixels here, well above 100.
    EXPECT_LT(darkest, 100);
}

TEST(AboutBox, StaysOnTheScreenOverAWindowAtItsEdge) {
    engine::RandomSource random(5);
    QWidget main;
    const QRect available = main.screen()->availableGeometry();
    // The window is 300 by 200 with its corner 150 and 100 short of the screen's edges, so its
    // centre falls on the bottom right corner. A box merely centred there would hang off the
    // screen.
    main.setGeometry(available.right() - 150, available.bottom() - 100, 300, 200);
    AboutBox box(&main, random);
    box.centreOver(&main);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The frame counts as well, so a title bar or border off the screen fails the test.
    EXPECT_TRUE(available.contains(box.frameGeometry()))
        << box.frameGeometry().x() << "," << box.frameGeometry().y();
}

// How the user ends the box, and whether that opens the homepage.
struct Ending {
    const char* what;
    std::function<void(AboutBox&)> act;
    bool opensHomepage;
};

void KeyToFocus(AboutBox& box, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    // Keys go where a real keyboard would send them, to the widget with the focus; the box itself
    // takes them when no widget has it.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
    QTest::keyClick(target, key, modifiers);
}

TEST(ShowAboutBox, OnlyTheHomePageButtonOpensTheHomepage) {
    // Enter relies on OK being the default button, and the Alt keys on the access keys in "&OK"
    // and "&HomePage".
    const Ending endings[] = {
        {"OK clicked", [](AboutBox& b) { QTest::mouseClick(b.okButton(), Qt::LeftButton); }, false},
        {"Enter", [](AboutBox& b) { KeyToFocus(b, Qt::Key_Return); }, false},
        {"Escape", [](AboutBox& b) { KeyToFocus(b, Qt::Key_Escape); }, false},
        {"close box", [](AboutBox& b) { b.close(); }, false},
        {"Alt+O", [](AboutBox& b) { KeyToFocus(b, Qt::Key_O, Qt::AltModifier); }, false},
        {"HomePage clicked",
         [](AboutBox& b) { QTest::mouseClick(b.homePageButton(), Qt::LeftButton); }, true},
        {"Alt+H", [](AboutBox& b) { KeyToFocus(b, Qt::Key_H, Qt::AltModifier); }, true},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        // New for each ending, so that the homepage opened by one does not count for the next.
        ScriptedDialogs dialogs;
        engine::RandomSource random(3);
        QWidget main;
        main.setGeometry(50, 60, 640, 420);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

        bool seen = false;
        bool closedByTheEnding = false;
        bool activated = false;
        QPoint centre;
        // Set before the box is shown, because ShowAboutBox returns only after the box has ended;
        // the callback acts while it is open.
        dialogs.setNextModalAnswer<AboutBox>([&](AboutBox& shown) {
            AboutBox* box = &shown;
            // Nothing is pressed or recorded unless the box is the active modal widget; seen then
            // stays false and the test fails below.
            if (QApplication::activeModalWidget() != box) {
                return;
            }
            seen = true;
            // The focus widget that the keys are sent to exists only in an active window.
            activated = QTest::qWaitFor([box] { return QApplication::activeWindow() == box; });
            // Taken before the ending acts, while the box is still in place.
            centre = box->frameGeometry().center();
            e.act(*box);
            // A mnemonic presses its button with a short animation: wait for it.
            closedByTheEnding = QTest::qWaitFor([box] { return !box->isVisible(); }, 2000);
            if (box->isVisible()) {
                box->reject();  // the ending did nothing: do not hang the test
            }
        });
        ShowAboutBox(&main, random);
        ASSERT_TRUE(seen);
        EXPECT_TRUE(activated);
        EXPECT_TRUE(closedByTheEnding);
        // The horizontal and vertical distances are added, so one pixel off in each, as rounding
        // may give, still passes.
        EXPECT_LE((centre - main.frameGeometry().center()).manhattanLength(), 2);
        if (e.opensHomepage) {
            // The whole list is compared, so opening the homepage twice fails as well.
            EXPECT_EQ(dialogs.opened(), QList<QUrl>{HomepageUrl()});
        } else {
            EXPECT_TRUE(dialogs.opened().isEmpty())
                << qPrintable(dialogs.opened().value(0).toString());
        }
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

TEST(ShowAboutBox, OpensWithTheFocusOnOk) {
    engine::RandomSource random(4);
    QWidget main;
    main.setGeometry(100, 100, 500, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QWidget* focus = nullptr;
    QPushButton* ok = nullptr;
    ScriptedDialogs dialogs;
    dialogs.setNextModalAnswer<AboutBox>([&](AboutBox& shown) {
        AboutBox* box = &shown;
        if (QApplication::activeModalWidget() != box) {
            return;
        }
        if (!QTest::qWaitFor([box] { return QApplication::activeWindow() == box; })) {
            return;
        }
        focus = box->focusWidget();
        ok = box->okButton();
        box->accept();
    });
    ShowAboutBox(&main, random);
    // Without this check a callback that never reached the box would leave both pointers null, and
    // the comparison below would pass.
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(focus, ok);
}

}  // namespace
}  // namespace miramo::ui
