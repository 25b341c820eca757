/*
 * Fills a grid row by row with radio buttons and leaves exclusivity to a QButtonGroup. Each
 * button's group id equals its position in items_, so the checked id is already the item index.
 */
#include "radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <algorithm>

namespace miramo::ui {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 0, 8, 2);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(0);
    // Both the row and the column below divide by columns, so it must be at least 1. With 2
    // columns, item 3 lands in row 1, column 1.
    columns = std::max(columns, 1);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        group_->addButton(button, i);
        layout->addWidget(button, i / columns, i % columns);
        items_ << button;
    }
    for (int c = 0; c < columns; ++c) {
        layout->setColumnStretch(c, 1);
    }
}

int RadioGroup::itemIndex() const {
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (index < 0 || index >= count()) {
        // An exclusive group keeps one button checked unless it lets go for a moment.
        group_->setExclusive(false);
        for (QRadioButton* button : items_) {
            button->setChecked(false);
        }
        group_->setExclusive(true);
        return;
    }
    items_.at(index)->setChecked(true);
}

}  // namespace miramo::ui
