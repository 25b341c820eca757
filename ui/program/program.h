#pragma once

// The program's six windows, made in the program's order and wired the way the
// program runs them. The main window comes first (its creation reads the
// settings), then the two parts windows, the palindrome-file editor over the main
// window's options, the options dialog and 回文さがし. Only the main window ends the program
// when it closes; the others are hidden and shown until the program ends.
//
// The program's entry builds one of these, and so does every test and benchmark
// that needs windows: there is no other way to put the windows together.

#include <QString>
#include <memory>

namespace miramo::platform {
class SingleInstance;
}

namespace miramo::ui {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class SessionEnd;
class FindWindow;

class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TForm1& form1() const { return *form1_; }
    TForm2& form2() const { return *form2_; }
    TForm3& form3() const { return *form3_; }
    TForm4& form4() const { return *form4_; }
    TForm5& form5() const { return *form5_; }
    FindWindow& findWindow() const { return *find_; }

    // Shows the main window, as the start does.
    void show();
    // Starts the session around the shown windows: the unsaved text a run that ended
    // without saving left in the recovery journal is offered back, and SIGTERM,
    // SIGHUP, SIGINT and the desktop session's end finish the program in order.
    void startSession();
    // Lets a later start of the program bring this one's windows forward.
    void listenForActivation(platform::SingleInstance& instance);
    // Restores the program's minimised windows and brings the main window to the
    // front; token is the desktop's activation token from the later start, if any.
    void bringForward(const QString& token);

    // Gives the process the program's icon and desktop identity; no display name, which
    // Qt would append to every window's title.
    static void setApplicationIdentity();

private:
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TForm5> form5_;
    std::unique_ptr<FindWindow> find_;
    std::unique_ptr<SessionEnd> session_;
};

}  // namespace miramo::ui
