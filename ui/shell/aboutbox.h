#pragma once

// The About box: the program's name and version, the copyright line, the contact
// and homepage addresses, over a gradient from white to a new random colour at
// every paint.

#include <QBrush>
#include <QColor>
#include <QDialog>
#include <QPointer>

#include "engine.h"

class QLabel;
class QPainter;
class QPushButton;

namespace miramo::ui {

// Returns the About text: "ミラモ V1.7a", an empty line, the copyright line, the
// contact address (the issue tracker) and the homepage address, each named in
// Japanese, each line ended by a line break.
QString AboutBoxText();

// Returns the colour of a value read as 0x00BBGGRR.
QColor ColourOfValue(int value);

// Fills rect with a vertical gradient from white at the top to a colour drawn
// from random at the bottom; returns that colour.
QColor AboutBoxPaint(QPainter& painter, const QRect& rect, engine::RandomSource& random);

// Returns black or white, whichever stands out more against background.
QColor TextColourOver(const QColor& background);

// Returns the colour of the About box's gradient at t (0 the top, 1 the bottom).
QColor GradientColourAt(const QColor& bottom, qreal t);

// Returns the brush of the text over the gradient from white at y = top to bottom at
// y = top + height: at every height the colour that stands out there, whatever the
// desktop's theme gives text.
QBrush AboutTextBrush(const QColor& bottom, qreal top, qreal height);

class AboutBox : public QDialog {
    Q_OBJECT

public:
    // What closed the box: running it modally returns one of these.
    enum Result { Closed = QDialog::Rejected, Ok = QDialog::Accepted, HomePage = 2 };

    // Builds the box over mainWindow; random must outlive it.
    AboutBox(QWidget* mainWindow, engine::RandomSource& random);

    // Places the box centred over window, kept on window's screen, now and when shown.
    void centreOver(QWidget* window);

    // Returns the label that holds the About text.
    QLabel* messageLabel() const { return message_; }
    // Returns the label that shows the program's icon.
    QLabel* iconLabel() const { return icon_; }
    // Returns the "&OK" button.
    QPushButton* okButton() const { return ok_; }
    // Returns the "&HomePage" button.
    QPushButton* homePageButton() const { return homePage_; }
    // Returns the colour at the bottom of the gradient painted last.
    QColor lastColour() const { return lastColour_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Moves the box to the centre of the window given to centreOver, if any.
    void placeOverTarget();

    QPointer<QWidget> centreTarget_;
    engine::RandomSource& random_;
    QLabel* icon_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* homePage_ = nullptr;
    QColor lastColour_;
};

}  // namespace miramo::ui
