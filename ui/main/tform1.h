#pragma once

// The main window: the half-phrase box, the four candidate buttons, the
// variation lists, the random-input row, the menus and the status-bar clock.
// It owns the program's state: the options, the candidate clicked last and the
// random source. Its controls keep their numbered layout names, and its
// handlers are named after the control and the event that runs them.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "candidatebutton.h"
#include "engine.h"
#include "options.h"

class QAction;
class QCheckBox;
class QCloseEvent;
class QContextMenuEvent;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QProgressBar;
class QResizeEvent;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTimer;

namespace miramo::reading {
class Reader;
}

namespace miramo::ui {

class TForm2;
class TForm3;
class TForm4;
class TForm5;
class VariantListModel;
struct PartsCommandContext;
class ReadingService;
class UiYield;

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Tells the main window about the other four windows (created after it).
    void setWindows(TForm2* form2, TForm3* form3, TForm4* form4, TForm5* form5);

    // Returns the program's one random source (seeded from the clock at set-up).
    engine::RandomSource& random() { return random_; }

    // Returns the candidate button of kind 1 to 4 (its Tag); nullptr outside that range.
    CandidateButton* phraseButton(int kind) const;

    // Puts ListBox1 on its tab page (AutoFill on) or over the page control (off).
    void placeListBox1();

    // Returns the caption of GroupBox3 for a list of count items ("バリエーション N件").
    static QString countCaption(int count);
    // Returns the caption for a list that holds only count of the total items (a total
    // of more than 12 digits as a power of ten, 約1.7×10^38):
    // its best rows when ranked, else its first rows ("バリエーション 上位1000件／4782969件").
    static QString partCaption(int count, const QString& total, bool ranked);

    // How long ranking one voicing list may take, and how much memory the program may
    // hold meanwhile, before the list is shown in its own order.
    static constexpr qint64 kRankingMs = 8000;
    static constexpr std::size_t kRankingResidentBytes = std::size_t{300} * 1024 * 1024;
    // Sets those bounds (a machine with less memory; a check of what happens past them).
    void setRankingBudget(qint64 milliseconds, std::size_t residentBytes) {
        rankingMs_ = milliseconds;
        rankingResidentBytes_ = residentBytes;
    }

    // --- Handlers: set-up, window, clock (tform1.cpp) ---------------------------
    void FormCreate();
    // Decides whether the window may close; CanClose starts true.
    void FormCloseQuery(bool& CanClose);
    void FormResize();
    void Timer1Timer();
    void Exit1Click();
    void Iconize1Click();

    // --- Handlers: input, candidates and the random row (tform1_input.cpp) -------
    void Edit1Change();
    void Clear1Click();
    void Button5Click();
    void Button6Click();
    void UpDown1Click();

    // --- Handlers: variation lists and recording (tform1_variations.cpp) ---------
    // Sender is one of the four candidate buttons; its Tag names the candidate.
    void Button1Click(QObject* Sender);
    void ListBox0DblClick();
    // Key is the typed character; Enter arrives as QChar(13).
    void ListBox0KeyPress(QChar Key);
    void PageControl1Change();
    void ListBox1DblClick();
    void ListBox1KeyPress(QChar Key);
    // Asks, then records phrase in the palindrome file through the editor; the last
    // field gets writing (or, when it is empty, the reader's writing of phrase) when
    // the writing option is on.
    void recordPhrase(const QString& phrase, const QString& writing = QString());
    // Puts half into the input box (its candidates follow) and brings the window forward.
    void takeHalf(const QString& half);

    // Esc: stops the list being made; what it holds so far stays, with its count.
    void stopList();

    // --- Handlers: reading order (tform1_reading.cpp) ----------------------------
    // Shows both lists best first (よく読める順) or in their own order.
    void CheckBox1Click();
    // Turns the writing in recorded palindromes on or off.
    void RecordWriting1Click();

    // --- Handlers: settings (tform1_settings.cpp) --------------------------------
    // Reads the settings file into Options, the window placement and UpDown1.
    void loadSettings();
    // Writes the settings file as the exit does, without a question; returns false
    // with the reason in error when it could not be written.
    bool writeSettings(QString* error);
    // Says once which keys of the settings file the start could not read (their
    // defaults were used); nothing when every key was read.
    void reportUnreadSettings();
    void Setting1Click();

    // --- Handlers: menu commands (tform1_menus.cpp) ------------------------------
    // Returns what a parts build started here works with: this window, the status
    // bar's progress bar and every menu item that starts a build (all disabled while
    // one runs).
    PartsCommandContext partsContext();
    void Tool1Click();
    void Tool2Click();
    void Logfile1Click();
    void DeskTop1Click();
    void StartUp1Click();
    void Menu1Click();
    void Help2Click();
    void About1Click();
    void Site1Click();

    // --- State ----------------------------------------------------------------------
    ui::Options Options;
    QStringList UnreadSettings;  // "[SECTION] key" of each key the start could not read
    QString CurrentPhrase;       // the caption of the candidate clicked last
    int CurrentKind = 0;         // its Tag, 1 to 4 (0 before the first click)
    std::array<CandidateButton*, 4> PhraseButtons{};

    // The other windows (nullptr until setWindows).
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;

    // --- Controls -----------------------------------------------------------------
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel0 = nullptr;  // date and time
    QLabel* StatusPanel1 = nullptr;  // palindrome file
    QProgressBar* ProgressBar1 = nullptr;
    QWidget* GridPanel1 = nullptr;
    QWidget* Panel1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QWidget* Panel3 = nullptr;
    QSpinBox* UpDown1 = nullptr;          // the random length, 0 to 9
    QLineEdit* LabeledEdit1 = nullptr;    // the spinner's number field
    QLabel* LabeledEdit1Label = nullptr;  // "文字"
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    CandidateButton* Button1 = nullptr;
    CandidateButton* Button2 = nullptr;
    CandidateButton* Button3 = nullptr;
    CandidateButton* Button4 = nullptr;
    QWidget* Panel2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet0 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QListWidget* ListBox0 = nullptr;
    QListView* ListBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;             // "よく読める順": both lists best first
    VariantListModel* ListBox1Items = nullptr;  // ListBox1's model
    QTimer* Timer1 = nullptr;

    // Main menu.
    QMenu* File1 = nullptr;
    QMenu* ShortCut1 = nullptr;
    QAction* DeskTop1 = nullptr;
    QAction* StartUp1 = nullptr;
    QAction* Menu1 = nullptr;
    QAction* Iconize1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Option1 = nullptr;
    QAction* Setting1 = nullptr;
    QAction* RecordWriting1 = nullptr;  // "記録に書き方も入れる"
    QAction* N5 = nullptr;
    QAction* Logfile1 = nullptr;
    QMenu* ToolMenu1 = nullptr;
    QAction* Tool1 = nullptr;
    QAction* Tool2 = nullptr;
    QAction* Find1 = nullptr;  // "回文さがし": its window is wired in the assembly
    QMenu* Help1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* About1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Site1 = nullptr;

    // Context menu of the window and most controls.
    QMenu* PopupMenu1 = nullptr;
    QAction* Setting2 = nullptr;
    QAction* Edit2 = nullptr;
    QAction* N2 = nullptr;
    QMenu* tool21 = nullptr;
    QAction* Tomato2 = nullptr;
    QAction* Kesasake2 = nullptr;
    QMenu* Help3 = nullptr;
    QAction* Help4 = nullptr;
    QAction* About2 = nullptr;
    QAction* N4 = nullptr;
    QAction* Site2 = nullptr;
    QAction* N3 = nullptr;
    QMenu* ShortCut2 = nullptr;
    QAction* Desktop2 = nullptr;
    QAction* Startup2 = nullptr;
    QAction* StartMenu2 = nullptr;
    QAction* IconaizeP1 = nullptr;
    QAction* Exit2 = nullptr;

    // Context menu of Edit1.
    QMenu* PopupMenu2 = nullptr;
    QAction* Clear1 = nullptr;
    QAction* N7 = nullptr;
    QAction* Exit11 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Builds the control tree (tform1_layout.cpp).
    void buildLayout();
    // The parts of the layout: the status bar, the input side (the half and the
    // candidates), the variation side (its two lists), then the focus order and the
    // names a screen reader says.
    void buildStatusBar();
    void buildInputSide(QHBoxLayout* grid);
    void buildVariationSide(QHBoxLayout* grid);
    void orderFocusAndNameControls();
    // Builds the main menu and both context menus and binds their items (tform1_menus.cpp).
    void buildMenus();
    // The menu bar, the window's and Edit1's context menus, and each item's handler.
    void buildMainMenu();
    void buildContextMenus();
    void bindMenuItems();
    // Binds the controls' events to their handlers.
    void bindControls();
    // Puts ProgressBar1 over panel 0 of the status bar.
    void placeProgressBar();

    // Marks a list active (enabled, window background) or inactive (empty,
    // disabled, button-face background).
    void setListActive(QWidget* list, bool active);
    // Empties a list and marks it inactive.
    void resetList0();
    void resetList1();
    // Fills ListBox0 with the fillings of CurrentPhrase; returns false when a
    // newer action stopped it.
    bool fillBlankList();
    // Fills ListBox1 with the voicing variants of CurrentPhrase; returns false
    // when a newer action stopped it.
    bool fillVoicingList();
    // Applies the reading options to their controls and says when the dictionary is missing.
    void setUpReading();
    // Returns the reader when the lists are to be ranked (opening the dictionary at
    // its first use while yield runs); null for the lists' own order.
    const reading::Reader* rankingReader(UiYield& yield);
    // Fills ListBox1 best first; returns false when a newer action stopped it.
    bool rankVoicingList(const reading::Reader& reader, const std::function<bool()>& current,
                         UiYield& yield);
    // Returns GroupBox3's caption for ListBox1 as it stands.
    QString voicingCaption() const;
    // Opens a ranked ListBox1 at its best row and marks the typed candidate's row.
    void showBestRows();
    // Sorts ListBox0's fillings best first, each shown with its writing.
    void rankBlankList(const reading::Reader& reader);
    // Refills the active list in the order now chosen.
    void refillActiveList();
    // Returns phrase written with kanji, or an empty string without the dictionary.
    QString writingOf(const QString& phrase);
    // Marks a list being made for its lifetime, and starts it unstopped.
    class ListRun {
    public:
        explicit ListRun(TForm1& form);
        ~ListRun();
        ListRun(const ListRun&) = delete;
        ListRun& operator=(const ListRun&) = delete;

    private:
        TForm1& form_;
    };
    // Says in the status bar that the user stopped the list at count items.
    void showStopped(int count);
    // Makes page index the active one without running PageControl1Change.
    void showPage(int index);
    // Sets Edit1's text when it differs from the current one, as the box would take
    // it from the keyboard (ゔ as ヴ), or refuses it with the reason shown.
    void replaceInput(const QString& text);
    // Shows why Edit1 refused an edit: in the status bar and in a tip at the box.
    void refuseInput(const QString& why);
    // How long the status bar keeps a notice.
    static constexpr int kNoticeMs = 10000;
    // Shows a candidate's caption in bold (the one whose variations are listed) or normal.
    static void setBold(QPushButton* button, bool bold);

    engine::RandomSource random_;
    std::unique_ptr<ReadingService> reading_;
    // Counts the actions that own the lists (candidate clicks, input changes,
    // closing); a running expansion ends at its next yield once it changes.
    std::uint64_t listsGeneration_ = 0;
    // How many lists are being made (nested ones included), and whether Esc asked
    // the newest to stop.
    int listsRunning_ = 0;
    bool listStopped_ = false;
    qint64 rankingMs_ = kRankingMs;
    std::size_t rankingResidentBytes_ = kRankingResidentBytes;
    // How many variants ListBox1's candidate has (empty while none is listed), and
    // whether the list is ranked: the caption says when the list holds fewer.
    QString voicingTotal_;
    bool voicingRanked_ = false;
};

}  // namespace miramo::ui
