#pragma once

// 回文さがし: a word box, the palindromes that hold the word as the search finds them
// (best first, each with the alternatives it stands for), and the words that read as
// words backwards; a pair of those starts a search with the two at the ends. The search runs on a
// worker thread with its own dictionary, opened at the first search and kept until
// the program ends; the window takes the results in small batches from a timer, so
// that no window ever waits for the search. Closing only hides the window; nothing
// of it is kept between runs of the program.

#include <QMainWindow>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class QCloseEvent;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;

namespace miramo::ui {

class PalindromeTree;

class FindWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit FindWindow(QWidget* parent = nullptr);
    ~FindWindow() override;

    // Makes the window visible and brings it to the front, centred over mainWindow
    // the first time.
    void showWindow(QWidget* mainWindow);
    // Searches the word in the box: palindromes and reversed words. With 言葉を両端に
    // the word stands at one end of each palindrome and its mirror at the other (the
    // box may name that word after a slash: さけ／けさ). The lists are emptied first;
    // a word that cannot be searched (not kana, over 40 letters) gets its reason in
    // the status line instead of a search. Esc and the program's end (EndRequested)
    // stop the search at whatever stage it is.
    void search();
    // Searches palindromes with the pair chosen on the 逆さ言葉 page at their ends:
    // the box shows the pair (さけ／けさ), 言葉を両端に is checked, the 回文 page shows.
    void searchPair();
    // Asks a running search to stop; it ends within a few milliseconds.
    void stop();
    // Returns whether a search is running.
    bool searching() const { return worker_.joinable() && !finished_; }

    // Returns the half of a palindrome that gives it back as a candidate: its first
    // letters up to and including the middle one, every letter kept as it is.
    static QString HalfOf(const QString& palindrome);

    // The most palindromes and reversed words one search lists, and its time limit.
    static constexpr int kMostResults = 1000;
    static constexpr int kMostReversed = 300;
    static constexpr int kSecondsPerSearch = 20;

    QLineEdit* WordEdit = nullptr;
    QPushButton* SearchButton = nullptr;
    QPushButton* StopButton = nullptr;
    QProgressBar* Progress = nullptr;
    QLabel* Status = nullptr;
    QTabWidget* Pages = nullptr;
    PalindromeTree* Results = nullptr;
    QTreeWidget* Reversed = nullptr;
    QPushButton* RecordButton = nullptr;
    QPushButton* PairButton = nullptr;
    QPushButton* SendButton = nullptr;
    QCheckBox* VulgarBox = nullptr;
    QCheckBox* EndsBox = nullptr;

Q_SIGNALS:
    // The user wants palindrome (kana) recorded in the palindrome file; writing is how
    // it is written with kanji.
    void recordRequested(const QString& palindrome, const QString& writing);
    // The user wants half in the main window's input box.
    void halfRequested(const QString& half);
    // A search ended (finished, stopped, or refused its word).
    void searchEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Shared;
    // Moves what the worker found into the lists.
    void takeResults();
    // 回文ファイルに記録 works on the 回文 page only, この組で回文をさがす on the 逆さ言葉
    // page only; 半分を入力欄へ sends the chosen palindrome's half there, and the
    // chosen word's reading on the 逆さ言葉 page.
    void updateCommands();
    void recordCurrent();
    void sendCurrent();
    // Waits for the worker to end after a stop.
    void joinWorker();
    void showMessage(const QString& text);

    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    std::atomic<bool> stopping_{false};
    bool finished_ = true;
    QTimer* drain_ = nullptr;
    bool placed_ = false;
    struct Dictionary;
    std::shared_ptr<Dictionary> dictionary_;  // the worker's reader and word table
};

}  // namespace miramo::ui
