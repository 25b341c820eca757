#pragma once

// The options dialog "設定": one instance, created hidden at start and reused
// for every opening. The main window fills its controls from the options, runs
// it, and on confirmation takes the values back; the dialog itself changes
// nothing but its own controls.

#include <QDialog>
#include <QPoint>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace miramo::ui {

class RadioGroup;

class TForm5 : public QDialog {
    Q_OBJECT

public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

    // Shows the dialog modally (centred on over the first time, later where it was
    // last closed); returns QDialog::Accepted when it was confirmed.
    int run(QWidget* over);

    // --- Handlers ------------------------------------------------------------------
    // Centres the blank letter in its box.
    void FormCreate();
    // Browses for the palindrome file; a chosen path becomes Edit1's text.
    void Button1Click();
    // The key handler of both edit boxes: an Enter (13) becomes 0, which drops the key.
    void LabeledEdit1KeyPress(QChar& Key);

    // The palindrome file in force, preset in the browse dialog.
    QString FileName;

    // --- Controls, in tab order ------------------------------------------------------
    QGroupBox* GroupBox1 = nullptr;       // "変換生成"
    QLineEdit* LabeledEdit1 = nullptr;    // the blank letter, two bytes of code page 932
    QLabel* LabeledEdit1Label = nullptr;  // "空白の暫定置き換え文字"
    QCheckBox* AutoFill1 = nullptr;       // "自動的に展開する"
    RadioGroup* RadioGroup1 = nullptr;    // "次回起動時から": 0 IME on, 1 IME off
    QGroupBox* GroupBox2 = nullptr;       // "回文ファイル"
    QLineEdit* Edit1 = nullptr;           // the palindrome file
    QPushButton* Button1 = nullptr;       // "…"
    RadioGroup* RadioGroup2 = nullptr;    // "作成した回文は": 0 top, 1 end
    QGroupBox* GroupBox3 = nullptr;       // "終了時"
    QCheckBox* CloseQueryF5 = nullptr;    // "終了時に確認する"
    QCheckBox* SaveStatusF5 = nullptr;    // "終了時の状態を保存する"
    QPushButton* BitBtn1 = nullptr;       // "設定(&S)": confirms
    QPushButton* BitBtn2 = nullptr;       // "キャンセル(&C)": cancels

    // The browse dialog's title and filter.
    static QString browseTitle();
    static QString browseFilter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();

    bool placed_ = false;  // shown before: later openings keep the last place
    QPoint lastPlace_;
};

}  // namespace miramo::ui
