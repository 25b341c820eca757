#pragma once

// A group box of radio buttons laid out in columns, with one selected item
// known by its index.

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace miramo::ui {

class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& caption, const QStringList& items, int columns,
               QWidget* parent = nullptr);

    // Returns the index of the selected item, or -1 when none is selected.
    int itemIndex() const;
    // Selects the item at index (-1 or an index out of range selects none).
    void setItemIndex(int index);
    // Returns the radio button of the item at index.
    QRadioButton* item(int index) const { return items_.value(index); }
    // Returns the number of items.
    int count() const { return static_cast<int>(items_.size()); }

private:
    QButtonGroup* group_;
    QList<QRadioButton*> items_;
};

}  // namespace miramo::ui
