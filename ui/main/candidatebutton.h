#pragma once

// A candidate button that can be greyed out and still take the focus: a candidate
// that breaks a kana rule, or repeats another, shows why in its tooltip, and the
// keyboard reaches it so that the reason can be read (and a screen reader says it).

#include <QPushButton>
#include <QString>

namespace miramo::ui {

class CandidateButton : public QPushButton {
    Q_OBJECT

public:
    // A candidate button with its caption and the tooltip it shows while offered.
    CandidateButton(const QString& caption, const QString& tip, QWidget* parent);

    // Offers the candidate (reason empty) or greys it out for reason, which its
    // tooltip and accessible description then give.
    void setOffered(bool offered, const QString& reason = {});
    // Returns whether the candidate can be chosen: enabled and not greyed out.
    bool isOffered() const { return isEnabled() && offered_; }
    // Returns why the candidate is greyed out (empty while it is offered).
    QString reason() const { return offered_ ? QString() : reason_; }

protected:
    // A greyed-out candidate draws as one whatever the mouse does: no hover light,
    // no pressed look.
    void initStyleOption(QStyleOptionButton* option) const override;
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Shows the reason in a tip under the button.
    void showReason();

    QString tip_;
    QString reason_;
    bool offered_ = true;
};

}  // namespace miramo::ui
